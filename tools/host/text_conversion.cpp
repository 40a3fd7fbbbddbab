/*
 * Translates text between the UTF-16 of the plug-in interfaces and UTF-8, one code point at a
 * time. Malformed input does not stop either direction: U+FFFD takes the place of what cannot be
 * decoded.
 */
#include "text_conversion.h"

namespace offlinehost
{

std::string toUtf8(const Steinberg::char16* text, size_t maxUnits)
{
    std::string out;
    if (!text)
        return out;
    for (size_t i = 0; i < maxUnits && text[i] != 0; ++i)
    {
        uint32_t c = text[i];
        // A pair is joined only when both halves lie within maxUnits. For example 0xD83D 0xDE00
        // gives 0x10000 + 0xF400 + 0x200 = 0x1F600, which leaves below as F0 9F 98 80.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < maxUnits && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000)
        {
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint32_t>(text[i + 1]) - 0xDC00);
            ++i;
        }
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD; // a lone surrogate
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0x800)
        {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

void toUtf16(const std::string& text, Steinberg::char16* buffer, size_t capacity)
{
    if (!buffer || capacity == 0)
        return;
    size_t n = 0;
    // The n + 1 keeps one unit free for the terminator written after the loop.
    for (size_t i = 0; i < text.size() && n + 1 < capacity;)
    {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Stays in force for a byte that cannot start a sequence, which is then skipped alone.
        uint32_t c = 0xFFFD;
        size_t length = 1;
        if (byte < 0x80)
            c = byte;
        else if ((byte & 0xE0) == 0xC0)
            c = byte & 0x1F, length = 2;
        else if ((byte & 0xF0) == 0xE0)
            c = byte & 0x0F, length = 3;
        else if ((byte & 0xF8) == 0xF0)
            c = byte & 0x07, length = 4;
        if (length > 1)
        {
            // A sequence cut off by the end of the text becomes one U+FFFD and consumes the rest.
            if (i + length > text.size())
                length = text.size() - i, c = 0xFFFD;
            else
                for (size_t k = 1; k < length; ++k)
                    c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        i += length;
        if (c >= 0x10000)
        {
            // Both halves and the terminator must fit, so a pair is never split. With capacity 4,
            // a pair fits at n = 1 but not at n = 2.
            if (n + 2 >= capacity)
                break;
            c -= 0x10000;
            buffer[n++] = static_cast<Steinberg::char16>(0xD800 + (c >> 10));
            buffer[n++] = static_cast<Steinberg::char16>(0xDC00 + (c & 0x3FF));
        }
        else
            buffer[n++] = static_cast<Steinberg::char16>(c);
    }
    buffer[n] = 0;
}

} // namespace offlinehost
