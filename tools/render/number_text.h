// Numbers in command-line texts: the whole text must be the number.
#pragma once

#include <cmath>
#include <cstdlib>
#include <string>

namespace render
{

/** A finite number making up all of text; false for an empty text, trailing characters,
    an infinity or NaN. */
inline bool parseDouble(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end && *end == 0 && std::isfinite(value);
}

} // namespace render
