#pragma once

#include <nlohmann/json_fwd.hpp>

// The JSON value of the system (objects, arrays, texts, int64 / uint64 /
// double numbers, booleans, null). Headers name it through this alias;
// only .cpp files include <nlohmann/json.hpp>.
using Json = nlohmann::json;
