// Bounded string helpers for the VST 2 interface's caller-owned text buffers.
#pragma once

#include <cstddef>
#include <cstring>

namespace vst2 {

/** Copies at most maxChars characters of text into dest and always terminates it, so
    that dest never receives more than maxChars + 1 bytes (the interface's limits count
    characters without the terminator). A null text gives the empty string. */
inline void copyString(char* dest, const char* text, size_t maxChars)
{
    if (!dest)
        return;
    size_t length = 0;
    if (text)
        while (length < maxChars && text[length] != '\0')
            ++length;
    if (length > 0)
        std::memcpy(dest, text, length);
    dest[length] = '\0';
}

} // namespace vst2
