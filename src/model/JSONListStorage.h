#pragma once

#include "additions/Json.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

class JSONModel;

// The untyped body of a JSONList. Elements that came from JSON stay
// unconverted until first read; one that does not map then reads as absent
// (null) for good. Reading converts under a lock, so a list may be read from
// more than one thread. A copy shares the elements (records) of its source.
class JSONListStorage {
public:
    using Factory = std::shared_ptr<JSONModel> (*)(const Json&);

    explicit JSONListStorage(Factory factory);
    JSONListStorage(const JSONListStorage& other);
    JSONListStorage& operator=(const JSONListStorage& other);
    JSONListStorage(JSONListStorage&& other) noexcept;
    JSONListStorage& operator=(JSONListStorage&& other) noexcept;
    ~JSONListStorage();

    // Every element, the absent ones included.
    std::size_t count() const;
    // The element at index; null when it does not map or index is out of range.
    std::shared_ptr<JSONModel> at(std::size_t index) const;
    // The elements that map, in order.
    std::vector<std::shared_ptr<JSONModel>> records() const;

    void append(std::shared_ptr<JSONModel> record);
    // false (and no change) when index is past the end.
    bool insert(std::size_t index, std::shared_ptr<JSONModel> record);
    bool replace(std::size_t index, std::shared_ptr<JSONModel> record);
    bool remove(std::size_t index);
    void clear();

    // Takes the elements of a JSON array, unconverted. Anything but an array
    // leaves the list empty.
    void assignJSON(const Json& array);

private:
    struct Slot {
        std::shared_ptr<const Json> json;  // not yet converted
        std::shared_ptr<JSONModel> record; // converted; null when absent
    };

    std::shared_ptr<JSONModel> convertLocked(Slot& slot) const;
    // A copy shares the source's elements, so they are converted first.
    void convertAllLocked() const;

    Factory m_factory { nullptr };
    mutable std::mutex m_lock;
    mutable std::vector<Slot> m_slots;
};
