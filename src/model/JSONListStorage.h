#pragma once

#include "additions/Json.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

class JSONModel;

// The untyped body of a JSONList. Elements that came from JSON stay
// unconverted until the list is first used; they are then converted together,
// and those that do not map are left out for good, so that counting,
// indexing and walking the list all see the same elements. Use converts
// under a lock, so a list may be read from more than one thread. A copy
// shares the elements (records) of its source.
class JSONListStorage {
public:
    using Factory = std::shared_ptr<JSONModel> (*)(const Json&);

    explicit JSONListStorage(Factory factory);
    JSONListStorage(const JSONListStorage& other);
    JSONListStorage& operator=(const JSONListStorage& other);
    JSONListStorage(JSONListStorage&& other) noexcept;
    JSONListStorage& operator=(JSONListStorage&& other) noexcept;
    ~JSONListStorage();

    std::size_t count() const;
    // How many elements the JSON had, those left out included, with those
    // appended since: what a reply's page held, for telling whether another
    // page may follow.
    std::size_t sentCount() const;
    // The element at index; null when index is out of range.
    std::shared_ptr<JSONModel> at(std::size_t index) const;
    // Every element, in order.
    std::vector<std::shared_ptr<JSONModel>> records() const;

    // A null record is no element: append ignores it, insert and replace
    // answer false.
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
    // Converts the elements still held as JSON, after those converted
    // already, leaving out the ones that do not map.
    void convertLocked() const;

    Factory m_factory { nullptr };
    mutable std::mutex m_lock;
    // The array taken by assignJSON, until the list is first used.
    mutable std::shared_ptr<const Json> m_pending;
    mutable std::vector<std::shared_ptr<JSONModel>> m_records;
    // The elements of the JSON that did not map.
    mutable std::size_t m_leftOut { 0 };
};
