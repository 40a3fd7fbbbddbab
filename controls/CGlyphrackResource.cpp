#include "controls/CGlyphrackResource.h"

#include "vstgui/bundleresources.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

using namespace VSTGUI;

namespace
{

uint16 readLittleEndian16(const uint8* bytes)
{
    return static_cast<uint16>(bytes[0] | (bytes[1] << 8));
}

// How far a glyph takes a measured text on.
double measuredWidth(const GlyphRecord& g)
{
    return static_cast<double>(g.advance) - static_cast<double>(g.overhang);
}

// Base names are at most 35 characters, so that the name and ".png" fit this buffer.
constexpr size_t kPictureNameSize = 40;

} // namespace

CGlyphrackResource::CGlyphrackResource(long fontId, int32 verticalOffset)
    : verticalOffset(verticalOffset)
{
    char key[32];
    std::snprintf(key, sizeof(key), "GlyphrackInfo_%ld", fontId);
    std::string baseName;
    const bool found = getInfoPlistString(key, baseName);
    if (found)
        loadTable(baseName);
    loadPicture(baseName, found);

    for (uint16 i = 0; i < recordCount; ++i)
    {
        const GlyphRecord record = readRecord(i);
        // A later record with the same low byte replaces an earlier one.
        characterMap[static_cast<char>(record.charCode & 0xFF)] = i;
        fontHeight = std::max<int32>(fontHeight, record.height);
    }
}

CGlyphrackResource::~CGlyphrackResource()
{
    glyphImage->forget();
}

void CGlyphrackResource::loadTable(const std::string& baseName)
{
    std::ifstream file(getResourcePath(baseName.c_str(), "tab"), std::ios::binary | std::ios::ate);
    if (!file)
        return;
    const std::streamoff size = file.tellg();
    if (size <= 0)
        return;
    glyphTable.resize(static_cast<size_t>(size));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(glyphTable.data()), size))
    {
        glyphTable.clear();
        return;
    }
    if (glyphTable.size() < kRecordsAt)
        return;
    // Records announced beyond the end of the file do not exist.
    const size_t inFile = (glyphTable.size() - kRecordsAt) / kRecordSize;
    const uint16 announced = readLittleEndian16(&glyphTable[kGlyphCountAt]);
    recordCount = static_cast<uint16>(std::min<size_t>(announced, inFile));
    records = recordCount > 0 ? &glyphTable[kRecordsAt] : nullptr;
}

void CGlyphrackResource::loadPicture(const std::string& baseName, bool found)
{
    // A name too long for the buffer names no picture (as a failed conversion would): the
    // font then measures as its table says and draws nothing.
    char pictureName[kPictureNameSize];
    const int length = std::snprintf(pictureName, sizeof(pictureName), "%s.png", baseName.c_str());
    if (found && length > 0 && static_cast<size_t>(length) < sizeof(pictureName))
        glyphImage = new CQMBitmap(CResourceDescription(pictureName), 255);
    else
        glyphImage = new CQMBitmap(CResourceDescription(), 255);
}

GlyphRecord CGlyphrackResource::readRecord(uint16 index) const
{
    GlyphRecord record{};
    if (index >= recordCount)
        return record;
    const uint8* at = records + static_cast<size_t>(index) * kRecordSize;
    record.charCode = readLittleEndian16(at);
    record.unused = readLittleEndian16(at + 2);
    record.srcX = readLittleEndian16(at + 4);
    record.srcY = readLittleEndian16(at + 6);
    record.width = readLittleEndian16(at + 8);
    record.height = readLittleEndian16(at + 10);
    record.overhang = readLittleEndian16(at + 12);
    record.advance = readLittleEndian16(at + 14);
    return record;
}

GlyphRecord CGlyphrackResource::getGlyph(char c)
{
    if (recordCount == 0)
        return GlyphRecord{};
    // A character the table lacks is entered with the first record.
    return readRecord(characterMap.emplace(c, 0).first->second);
}

void CGlyphrackResource::drawString(CDrawContext* context, std::string text, int32 align, CCoord x,
                                    CCoord y)
{
    const int16 n = static_cast<int16>(text.size());
    if (n <= 0 || !context || recordCount == 0)
        return;
    CCoord pen = x;
    if (align == 1 || align == 2)
    {
        // Aligned by the glyphs' widths, not by their advances.
        int32 widths = 0;
        for (int16 i = 0; i < n; ++i)
            widths += getGlyph(text[static_cast<size_t>(i)]).width;
        pen = x - (align == 1 ? widths / 2 : widths);
    }
    for (int16 i = 0; i < n; ++i)
    {
        const GlyphRecord g = getGlyph(text[static_cast<size_t>(i)]);
        const CCoord left = pen - g.overhang;
        const CRect destination(left, y, left + g.width, y + g.height);
        glyphImage->drawWithOffset(context, destination,
                                   CPoint(g.srcX, static_cast<CCoord>(g.srcY) + verticalOffset));
        pen += g.advance;
    }
}

double CGlyphrackResource::getStringWidth(std::string text)
{
    double width = 0;
    for (char c : text)
        width += measuredWidth(getGlyph(c));
    return width;
}

uint16 CGlyphrackResource::countFittingChars(std::string text, double limit)
{
    double width = 0;
    // The count is a uint16: a longer text that fits still answers the largest count.
    const size_t length = std::min<size_t>(text.size(), 0xFFFF);
    for (size_t i = 0; i < length; ++i)
    {
        width += measuredWidth(getGlyph(text[i]));
        if (width > limit)
            return static_cast<uint16>(i);
    }
    return static_cast<uint16>(length);
}
