#pragma once

#include "model/JSONListStorage.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <vector>

// A list of records of class T, as a record field holds it. An element that
// does not map is no element of the list: count(), at(), records() and
// iterating all leave it out, so that whatever shows, counts or sends the
// list sees the same elements (JSONListStorage).
template <class T>
class JSONList {
public:
    JSONList() : m_storage(&JSONList::make) { }
    JSONList(std::initializer_list<std::shared_ptr<T>> records) : JSONList()
    {
        for (const auto& record : records)
            append(record);
    }

    std::size_t count() const { return m_storage.count(); }
    // What the reply held, the elements left out included: a page is full
    // by what the server sent, not by what could be read of it.
    std::size_t sentCount() const { return m_storage.sentCount(); }
    bool isEmpty() const { return count() == 0; }
    std::shared_ptr<T> at(std::size_t index) const { return std::static_pointer_cast<T>(m_storage.at(index)); }
    std::shared_ptr<T> first() const { return at(0); }

    std::vector<std::shared_ptr<T>> records() const
    {
        std::vector<std::shared_ptr<T>> result;
        for (auto& record : m_storage.records())
            result.push_back(std::static_pointer_cast<T>(record));
        return result;
    }

    void append(std::shared_ptr<T> record) { m_storage.append(std::move(record)); }
    bool insert(std::size_t index, std::shared_ptr<T> record) { return m_storage.insert(index, std::move(record)); }
    bool replace(std::size_t index, std::shared_ptr<T> record) { return m_storage.replace(index, std::move(record)); }
    bool remove(std::size_t index) { return m_storage.remove(index); }
    void clear() { m_storage.clear(); }

    // Walks the elements in order.
    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = std::shared_ptr<T>;
        using difference_type = std::ptrdiff_t;
        using pointer = const value_type*;
        using reference = const value_type&;

        const_iterator() = default;
        const_iterator(const JSONList* list, std::size_t index) : m_list(list), m_index(index) { settle(); }

        reference operator*() const { return m_current; }
        pointer operator->() const { return &m_current; }
        const_iterator& operator++()
        {
            ++m_index;
            settle();
            return *this;
        }
        const_iterator operator++(int)
        {
            auto before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const { return m_index == other.m_index; }

    private:
        // The element at m_index, or the end past the last.
        void settle()
        {
            m_current = m_list ? m_list->at(m_index) : nullptr;
            if (!m_current)
                m_index = SIZE_MAX;
        }

        const JSONList* m_list { nullptr };
        std::size_t m_index { SIZE_MAX };
        std::shared_ptr<T> m_current;
    };

    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(); }

    // For the mapper.
    JSONListStorage& storage() { return m_storage; }
    const JSONListStorage& storage() const { return m_storage; }

private:
    static std::shared_ptr<JSONModel> make(const Json& json) { return T::fromJSON(json); }

    JSONListStorage m_storage;
};
