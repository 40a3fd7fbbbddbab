// The window's three bitmap fonts: each a PNG glyph sheet with alpha and its glyph table
// (GlyphTable.h), rendered from a DejaVu face. Every glyph cell is one text row high
// with the baseline at the same height, so a text's top is the top of its row; the
// glyphs carry their colour, since the fonts are drawn untinted.
#pragma once

#include "GlyphTable.h"

#include "vstgui/ccolor.h"

#include <cairo.h>

#include <string>
#include <vector>

namespace Veltrane
{
namespace Resources
{

struct BitmapFontRecipe
{
    long id;              // the "GlyphrackInfo_<id>" key
    const char* baseName; // <baseName>.tab and <baseName>.png
    const char* family;
    const char* style;
    double pixelSize;
    int rowHeight; // every glyph's height: the font height
    int baseline;  // from the row's top
    VSTGUI::CColor colour;
    std::string characters; // what the font holds; record 0 is the first of them in code order
};

// The fonts 20000 (numeric values), 20001 (labels and popup menus), 20002 (preset name).
const std::vector<BitmapFontRecipe>& windowFonts();

struct BitmapFont
{
    std::vector<GlyphEntry> glyphs;  // sorted by charCode
    cairo_surface_t* sheet{nullptr}; // ARGB32, owned
};

// Renders a font from its recipe; false with a message when the face is missing or a glyph
// leaves its row.
bool renderBitmapFont(const BitmapFontRecipe& recipe, BitmapFont& font, std::string& error);
void releaseBitmapFont(BitmapFont& font);

} // namespace Resources
} // namespace Veltrane
