#pragma once

#include "additions/Json.h"

#include <string>

// The pretty-printed JSON text of a dictionary or an array (one member per
// line), as UTF-8. Builds every request text and every cached reply text.
std::string toString(const Json& container);
