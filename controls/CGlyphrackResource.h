// A bitmap font: a picture holding every glyph and a table saying where each glyph lies in
// it and how far the pen moves after it. Loaded once from the bundle and shared by the
// controls that draw text, by reference count.
//
// A font with id N is found through the Info.plist entry "GlyphrackInfo_N", whose string is
// the font's base name: the glyph table is the resource "<base name>.tab", the picture
// "<base name>.png". The table, all numbers little-endian:
//
//   bytes 10-11          glyphCount
//   bytes 20 + 16 i ...  glyph record i (i < glyphCount): eight uint16, in GlyphRecord's order
//
// Records are read in place from the bytes as loaded. Only the records that lie wholly
// inside the file count, whatever glyphCount says; a font without any (no entry, no table,
// a short table) measures 0 and draws nothing.
#pragma once

#include "controls/CQMBitmap.h"

#include "vstgui/cdrawcontext.h"

#include <map>
#include <string>
#include <vector>

// One glyph. Only the low byte of charCode is matched against the text's bytes; overhang is
// how far the glyph's picture begins left of the pen, advance how far the pen then moves.
struct GlyphRecord
{
    VSTGUI::uint16 charCode;
    VSTGUI::uint16 unused;
    VSTGUI::uint16 srcX;
    VSTGUI::uint16 srcY;
    VSTGUI::uint16 width;
    VSTGUI::uint16 height;
    VSTGUI::uint16 overhang;
    VSTGUI::uint16 advance;
};

class CGlyphrackResource : public VSTGUI::CBaseObject
{
  public:
    static constexpr size_t kGlyphCountAt = 10;
    static constexpr size_t kRecordsAt = 20;
    static constexpr size_t kRecordSize = 16;

    // Loads the font; verticalOffset is added to every glyph's source y. The caller holds
    // the one reference.
    CGlyphrackResource(long fontId, VSTGUI::int32 verticalOffset);
    ~CGlyphrackResource() override;

    // The record for c; a character the table lacks gets the first record (an empty font a
    // record of zeros).
    virtual GlyphRecord getGlyph(char c);
    // The glyph picture; no reference is added.
    virtual CQMBitmap* getBitmap() const { return glyphImage; }
    // The tallest glyph's height; 0 for a font without glyphs.
    virtual VSTGUI::int32 getFontHeight() const { return fontHeight; }
    // Draws text with its top at y. align 0 starts the pen at x, 1 centres the glyphs'
    // widths on x, 2 ends them at x; other values act as 0.
    virtual void drawString(VSTGUI::CDrawContext* context, std::string text, VSTGUI::int32 align,
                            VSTGUI::CCoord x, VSTGUI::CCoord y);
    // The opacity of every later drawing with this font, whoever set it.
    virtual void setAlpha(VSTGUI::uint8 alpha) { glyphImage->setAlpha(alpha); }
    virtual VSTGUI::uint8 getAlpha() const { return glyphImage->getAlpha(); }
    // The sum of (advance - overhang) over the text.
    virtual double getStringWidth(std::string text);
    // How many leading characters fit into limit pixels, measured as getStringWidth does.
    virtual VSTGUI::uint16 countFittingChars(std::string text, double limit);

    // The number of records that lie wholly inside the table as loaded.
    VSTGUI::uint16 getRecordCount() const { return recordCount; }

  private:
    GlyphRecord readRecord(VSTGUI::uint16 index) const;
    void loadTable(const std::string& baseName);
    void loadPicture(const std::string& baseName, bool found);

    CQMBitmap* glyphImage{nullptr};
    std::vector<VSTGUI::uint8> glyphTable;
    const VSTGUI::uint8* records{nullptr};
    VSTGUI::uint16 recordCount{0};
    std::map<char, VSTGUI::uint16> characterMap;
    VSTGUI::int32 fontHeight{0};
    VSTGUI::int32 verticalOffset;
};
