#pragma once

#include <vector>

// The first element of an array, or none (null) when it is empty.
template <typename T>
const T* firstObject(const std::vector<T>& array)
{
    return array.empty() ? nullptr : &array.front();
}
