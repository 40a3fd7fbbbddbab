/*
 * Converts a glyph list to and from a byte table: a 16-bit count at a fixed offset, then eight
 * 16-bit fields for each glyph. Writer and reader each spell out the field order, so they must
 * change together.
 */
#include "GlyphTable.h"

namespace Veltrane
{
namespace Resources
{
namespace
{

// Stores the low byte first whatever the host's byte order: 0x0102 becomes 02 01. The caller must
// have sized data for both bytes.
void putUint16(std::vector<uint8_t>& data, size_t at, uint16_t value)
{
    data[at] = static_cast<uint8_t>(value & 0xff);
    data[at + 1] = static_cast<uint8_t>(value >> 8);
}

uint16_t getUint16(const std::vector<uint8_t>& data, size_t at)
{
    return static_cast<uint16_t>(data[at] | (data[at + 1] << 8));
}

} // namespace

bool GlyphEntry::operator==(const GlyphEntry& o) const
{
    return charCode == o.charCode && unused == o.unused && srcX == o.srcX && srcY == o.srcY &&
           width == o.width && height == o.height && overhang == o.overhang && advance == o.advance;
}

std::vector<uint8_t> writeGlyphTable(const std::vector<GlyphEntry>& glyphs)
{
    // Zero-filled, so header bytes other than the count are 0.
    std::vector<uint8_t> data(kFirstGlyphOffset + kGlyphEntrySize * glyphs.size(), 0);
    putUint16(data, kGlyphCountOffset, static_cast<uint16_t>(glyphs.size()));
    size_t at = kFirstGlyphOffset;
    for (const GlyphEntry& g : glyphs)
    {
        // Eight fields of two bytes advance the offset by 16, which has to agree with
        // kGlyphEntrySize.
        const uint16_t fields[] = {g.charCode, g.unused, g.srcX,     g.srcY,
                                   g.width,    g.height, g.overhang, g.advance};
        for (uint16_t field : fields)
        {
            putUint16(data, at, field);
            at += 2;
        }
    }
    return data;
}

bool readGlyphTable(const std::vector<uint8_t>& data, std::vector<GlyphEntry>& glyphs)
{
    glyphs.clear();
    if (data.size() < kFirstGlyphOffset)
        return false;
    const size_t announced = getUint16(data, kGlyphCountOffset);
    const size_t present = (data.size() - kFirstGlyphOffset) / kGlyphEntrySize;
    // Trusts neither number alone: a table announcing 95 glyphs but holding 10 whole entries
    // yields 10. The division drops a partial entry at the end.
    const size_t count = announced < present ? announced : present;
    for (size_t i = 0; i < count; ++i)
    {
        const size_t at = kFirstGlyphOffset + i * kGlyphEntrySize;
        glyphs.push_back({getUint16(data, at), getUint16(data, at + 2), getUint16(data, at + 4),
                          getUint16(data, at + 6), getUint16(data, at + 8),
                          getUint16(data, at + 10), getUint16(data, at + 12),
                          getUint16(data, at + 14)});
    }
    return true;
}

} // namespace Resources
} // namespace Veltrane
