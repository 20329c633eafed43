/*
 * Holds a JSONList's elements. An array given to assignJSON is kept as shared JSON in m_pending
 * until a reader or editor calls convertLocked under m_lock. That call runs the factory once on
 * each element and counts those that give null in m_leftOut. Every accessor converts before it
 * looks at m_records, so count, at, records and sentCount agree. clear and assignJSON drop pending
 * JSON without converting it. A copy converts its source first and then shares its record
 * pointers, while a move carries the pending JSON across still unconverted.
 */
#include "model/JSONListStorage.h"

#include "model/JSONModel.h"

#include <nlohmann/json.hpp>

#include <utility>

JSONListStorage::JSONListStorage(Factory factory)
    : m_factory(factory)
{
}

JSONListStorage::JSONListStorage(const JSONListStorage& other)
    : m_factory(other.m_factory)
{
    // Only the source is locked: the new object cannot be reached by any other thread yet.
    std::lock_guard lock(other.m_lock);
    // The source is converted before copying, so both lists share the same record pointers and the
    // copy has no pending array of its own.
    other.convertLocked();
    m_records = other.m_records;
    m_leftOut = other.m_leftOut;
}

JSONListStorage& JSONListStorage::operator=(const JSONListStorage& other)
{
    if (this == &other)
        return *this;
    // scoped_lock takes both mutexes without deadlock, even when two threads assign two lists to
    // each other at once.
    std::scoped_lock lock(m_lock, other.m_lock);
    other.convertLocked();
    m_factory = other.m_factory;
    // Any pending array of this list must go, or a later convertLocked would append its old
    // elements after the copied records.
    m_pending.reset();
    m_records = other.m_records;
    m_leftOut = other.m_leftOut;
    return *this;
}

JSONListStorage::JSONListStorage(JSONListStorage&& other) noexcept
    : m_factory(other.m_factory)
{
    std::lock_guard lock(other.m_lock);
    // The unconverted array moves across as it is, and is converted later with the factory copied
    // above.
    m_pending = std::move(other.m_pending);
    m_records = std::move(other.m_records);
    m_leftOut = std::exchange(other.m_leftOut, 0);
    // A moved-from vector is only valid, not surely empty, so it is cleared; with m_leftOut
    // zeroed, the source reads as an empty list.
    other.m_records.clear();
}

JSONListStorage& JSONListStorage::operator=(JSONListStorage&& other) noexcept
{
    if (this == &other)
        return *this;
    std::scoped_lock lock(m_lock, other.m_lock);
    m_factory = other.m_factory;
    m_pending = std::move(other.m_pending);
    m_records = std::move(other.m_records);
    m_leftOut = std::exchange(other.m_leftOut, 0);
    other.m_records.clear();
    return *this;
}

JSONListStorage::~JSONListStorage() = default;

void JSONListStorage::convertLocked() const
{
    if (!m_pending)
        return;
    // The array is taken out before the factory check, so with a null factory its elements vanish
    // without being counted in m_leftOut.
    const auto pending = std::exchange(m_pending, nullptr);
    if (!m_factory)
        return;
    m_records.reserve(m_records.size() + pending->size());
    for (const auto& element : *pending) {
        // Example: for an array of three where the second element gives null, m_records gains two,
        // m_leftOut becomes 1, and sentCount answers 3.
        if (auto record = m_factory(element))
            m_records.push_back(std::move(record));
        else
            ++m_leftOut;
    }
}

std::size_t JSONListStorage::count() const
{
    std::lock_guard lock(m_lock);
    convertLocked();
    return m_records.size();
}

std::size_t JSONListStorage::sentCount() const
{
    std::lock_guard lock(m_lock);
    convertLocked();
    // Appended records count here too: three from JSON with one left out, then one append, gives a
    // count of 3 and a sentCount of 4.
    return m_records.size() + m_leftOut;
}

std::shared_ptr<JSONModel> JSONListStorage::at(std::size_t index) const
{
    std::lock_guard lock(m_lock);
    convertLocked();
    // The list's iterator relies on this null to stop at the end.
    return index < m_records.size() ? m_records[index] : nullptr;
}

std::vector<std::shared_ptr<JSONModel>> JSONListStorage::records() const
{
    std::lock_guard lock(m_lock);
    convertLocked();
    // Returns a copy of the pointers, so the caller walks them without holding the lock.
    return m_records;
}

void JSONListStorage::append(std::shared_ptr<JSONModel> record)
{
    // A null record returns before locking, so it triggers no conversion.
    if (!record)
        return;
    std::lock_guard lock(m_lock);
    convertLocked();
    m_records.push_back(std::move(record));
}

bool JSONListStorage::insert(std::size_t index, std::shared_ptr<JSONModel> record)
{
    if (!record)
        return false;
    std::lock_guard lock(m_lock);
    convertLocked();
    // An index equal to the size is allowed and inserts at the end.
    if (index > m_records.size())
        return false;
    m_records.insert(m_records.begin() + static_cast<std::ptrdiff_t>(index), std::move(record));
    return true;
}

bool JSONListStorage::replace(std::size_t index, std::shared_ptr<JSONModel> record)
{
    if (!record)
        return false;
    std::lock_guard lock(m_lock);
    convertLocked();
    if (index >= m_records.size())
        return false;
    m_records[index] = std::move(record);
    return true;
}

bool JSONListStorage::remove(std::size_t index)
{
    std::lock_guard lock(m_lock);
    convertLocked();
    if (index >= m_records.size())
        return false;
    m_records.erase(m_records.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

void JSONListStorage::clear()
{
    std::lock_guard lock(m_lock);
    m_pending.reset();
    m_records.clear();
    m_leftOut = 0;
}

void JSONListStorage::assignJSON(const Json& array)
{
    // The array is copied before the lock is taken; a non-array or an empty array leaves m_pending
    // null, so count and sentCount answer 0.
    auto pending = array.is_array() && !array.empty() ? std::make_shared<const Json>(array) : nullptr;
    std::lock_guard lock(m_lock);
    m_pending = std::move(pending);
    // Earlier content, appended records included, is dropped along with any earlier pending array.
    m_records.clear();
    m_leftOut = 0;
}
