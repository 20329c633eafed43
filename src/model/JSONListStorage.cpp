#include "model/JSONListStorage.h"

#include "model/JSONModel.h"

#include <nlohmann/json.hpp>

JSONListStorage::JSONListStorage(Factory factory)
    : m_factory(factory)
{
}

JSONListStorage::JSONListStorage(const JSONListStorage& other)
    : m_factory(other.m_factory)
{
    std::lock_guard lock(other.m_lock);
    other.convertAllLocked();
    m_slots = other.m_slots;
}

JSONListStorage& JSONListStorage::operator=(const JSONListStorage& other)
{
    if (this == &other)
        return *this;
    std::scoped_lock lock(m_lock, other.m_lock);
    other.convertAllLocked();
    m_factory = other.m_factory;
    m_slots = other.m_slots;
    return *this;
}

JSONListStorage::JSONListStorage(JSONListStorage&& other) noexcept
    : m_factory(other.m_factory)
{
    std::lock_guard lock(other.m_lock);
    m_slots = std::move(other.m_slots);
    other.m_slots.clear();
}

JSONListStorage& JSONListStorage::operator=(JSONListStorage&& other) noexcept
{
    if (this == &other)
        return *this;
    std::scoped_lock lock(m_lock, other.m_lock);
    m_factory = other.m_factory;
    m_slots = std::move(other.m_slots);
    other.m_slots.clear();
    return *this;
}

JSONListStorage::~JSONListStorage() = default;

std::size_t JSONListStorage::count() const
{
    std::lock_guard lock(m_lock);
    return m_slots.size();
}

std::shared_ptr<JSONModel> JSONListStorage::convertLocked(Slot& slot) const
{
    if (slot.json) {
        // Converted once: an element that does not map stays absent.
        if (m_factory)
            slot.record = m_factory(*slot.json);
        slot.json.reset();
    }
    return slot.record;
}

void JSONListStorage::convertAllLocked() const
{
    for (auto& slot : m_slots)
        convertLocked(slot);
}

std::shared_ptr<JSONModel> JSONListStorage::at(std::size_t index) const
{
    std::lock_guard lock(m_lock);
    if (index >= m_slots.size())
        return nullptr;
    return convertLocked(m_slots[index]);
}

std::vector<std::shared_ptr<JSONModel>> JSONListStorage::records() const
{
    std::lock_guard lock(m_lock);
    std::vector<std::shared_ptr<JSONModel>> result;
    result.reserve(m_slots.size());
    for (auto& slot : m_slots) {
        if (auto record = convertLocked(slot))
            result.push_back(std::move(record));
    }
    return result;
}

void JSONListStorage::append(std::shared_ptr<JSONModel> record)
{
    std::lock_guard lock(m_lock);
    m_slots.push_back(Slot { nullptr, std::move(record) });
}

bool JSONListStorage::insert(std::size_t index, std::shared_ptr<JSONModel> record)
{
    std::lock_guard lock(m_lock);
    if (index > m_slots.size())
        return false;
    m_slots.insert(m_slots.begin() + static_cast<std::ptrdiff_t>(index), Slot { nullptr, std::move(record) });
    return true;
}

bool JSONListStorage::replace(std::size_t index, std::shared_ptr<JSONModel> record)
{
    std::lock_guard lock(m_lock);
    if (index >= m_slots.size())
        return false;
    m_slots[index] = Slot { nullptr, std::move(record) };
    return true;
}

bool JSONListStorage::remove(std::size_t index)
{
    std::lock_guard lock(m_lock);
    if (index >= m_slots.size())
        return false;
    m_slots.erase(m_slots.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

void JSONListStorage::clear()
{
    std::lock_guard lock(m_lock);
    m_slots.clear();
}

void JSONListStorage::assignJSON(const Json& array)
{
    std::vector<Slot> slots;
    if (array.is_array()) {
        slots.reserve(array.size());
        for (const auto& element : array)
            slots.push_back(Slot { std::make_shared<const Json>(element), nullptr });
    }
    std::lock_guard lock(m_lock);
    m_slots = std::move(slots);
}
