#include "additions/NSStringAdditions.h"

#include <algorithm>

std::string substringFromIndex(std::string_view text, std::size_t start, std::size_t end)
{
    end = std::min(end, text.size());
    if (start >= end)
        return {};
    return std::string(text.substr(start, end - start));
}
