#pragma once

#include <cstddef>
#include <iterator>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pictures {

// Values by key within a budget of bytes, each costing what its owner says
// when it keeps it: past the budget the least recently used go first, and a
// value that costs more than the whole budget is not kept (nothing else goes
// for it). It holds no lock: its owner says on which threads it is used.
//
// What a cache of pictures needs on top (what a value stands for, what it
// costs, when to empty it) is its owner's rule; this keeps the order and the
// count.
template <typename Value>
class ByteBudgetCache {
public:
    explicit ByteBudgetCache(std::size_t budgetBytes)
        : m_budget(budgetBytes)
    {
    }
    ByteBudgetCache(const ByteBudgetCache&) = delete;
    ByteBudgetCache& operator=(const ByteBudgetCache&) = delete;

    // The value kept under `key`, made the most recently used; null when
    // none is kept. Valid until the cache next changes.
    Value* find(const std::string& key)
    {
        auto found = m_index.find(key);
        if (found == m_index.end())
            return nullptr;
        m_entries.splice(m_entries.begin(), m_entries, found->second);
        return &found->second->value;
    }
    // The same without counting as a use.
    const Value* peek(const std::string& key) const
    {
        auto found = m_index.find(key);
        return found == m_index.end() ? nullptr : &found->second->value;
    }
    bool contains(const std::string& key) const { return m_index.contains(key); }

    // Keeps `value` under `key` in place of what it had, the most recently
    // used, letting the least recently used go until it fits (their keys
    // added to `letGo` when given). False when it alone costs more than the
    // budget (then `key` has nothing kept).
    bool keep(const std::string& key, Value value, std::size_t bytes, std::vector<std::string>* letGo = nullptr)
    {
        remove(key);
        if (bytes > m_budget)
            return false;
        while (m_bytes + bytes > m_budget && !m_entries.empty()) {
            auto oldest = std::prev(m_entries.end());
            if (letGo)
                letGo->push_back(oldest->key);
            drop(oldest);
        }
        m_entries.push_front({ key, std::move(value), bytes });
        m_index.emplace(key, m_entries.begin());
        m_bytes += bytes;
        return true;
    }
    void remove(const std::string& key)
    {
        if (auto found = m_index.find(key); found != m_index.end())
            drop(found->second);
    }
    // A new budget, letting the least recently used go until they fit
    // (their keys added to `letGo` when given).
    void setBudget(std::size_t budgetBytes, std::vector<std::string>* letGo = nullptr)
    {
        m_budget = budgetBytes;
        while (m_bytes > m_budget && !m_entries.empty()) {
            auto oldest = std::prev(m_entries.end());
            if (letGo)
                letGo->push_back(oldest->key);
            drop(oldest);
        }
    }
    void clear()
    {
        m_index.clear();
        m_entries.clear();
        m_bytes = 0;
    }

    std::size_t budget() const { return m_budget; }
    std::size_t bytes() const { return m_bytes; }
    std::size_t count() const { return m_entries.size(); }

private:
    struct Entry {
        std::string key;
        Value value;
        std::size_t bytes { 0 };
    };
    using Entries = std::list<Entry>; // the most recently used first

    void drop(typename Entries::iterator entry)
    {
        m_bytes -= entry->bytes;
        m_index.erase(entry->key);
        m_entries.erase(entry);
    }

    std::size_t m_budget;
    std::size_t m_bytes { 0 };
    Entries m_entries;
    std::unordered_map<std::string, typename Entries::iterator> m_index;
};

} // namespace pictures
