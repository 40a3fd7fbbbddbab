// The glyph table of a bitmap font (resource type "tab"), byte for byte as the font
// loader reads it. All numbers are little-endian:
//
//   bytes 0-9     not read (written as zeros)
//   bytes 10-11   uint16 glyphCount
//   bytes 12-19   not read (zeros)
//   byte 20 on    glyphCount records of 16 bytes, each eight uint16:
//                 charCode, (unused), srcX, srcY, width, height, overhang, advance
//
// A glyph's picture is the width x height rectangle at (srcX, srcY) of the font's PNG;
// it is drawn overhang pixels left of the pen, which then moves on by advance.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Veltrane
{
namespace Resources
{

struct GlyphEntry
{
    uint16_t charCode;
    uint16_t unused;
    uint16_t srcX;
    uint16_t srcY;
    uint16_t width;
    uint16_t height;
    uint16_t overhang;
    uint16_t advance;

    bool operator==(const GlyphEntry& o) const;
};

inline constexpr size_t kGlyphCountOffset = 10;
inline constexpr size_t kFirstGlyphOffset = 20;
inline constexpr size_t kGlyphEntrySize = 16;

std::vector<uint8_t> writeGlyphTable(const std::vector<GlyphEntry>& glyphs);

// The records the table holds; records that its glyphCount announces past the end of
// the data are left out. False for data too short to hold the header.
bool readGlyphTable(const std::vector<uint8_t>& data, std::vector<GlyphEntry>& glyphs);

} // namespace Resources
} // namespace Veltrane
