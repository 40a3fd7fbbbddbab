/*
 * Renders the characters of a recipe into one packed ARGB32 sheet plus a table that locates each
 * glyph. Every glyph is drawn twice: first alone on a scratch surface, where its ink is measured
 * and checked against the row, then into the cell that the packing step gave it. Both passes must
 * use the same face, size and options, or the ink would no longer match the measured cell. On
 * success the caller owns the sheet and gives it back through releaseBitmapFont.
 */
#include "BitmapFont.h"

#include "FontFace.h"

#include "controls/GuiResources.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace Veltrane
{
namespace Resources
{
namespace
{

// Runs from the space to the tilde, 95 characters; stopping before 0x7f also keeps a signed char
// from overflowing.
std::string printableAscii()
{
    std::string text;
    for (char c = 0x20; c < 0x7f; ++c)
        text += c;
    return text;
}

std::string lettersAndDigits()
{
    std::string text;
    for (char c = 'A'; c <= 'Z'; ++c)
        text += c;
    for (char c = 'a'; c <= 'z'; ++c)
        text += c;
    for (char c = '0'; c <= '9'; ++c)
        text += c;
    return text;
}

// Glyph sheets are packed into rows no wider than this.
constexpr int kSheetWidth = 512;
// Empty pixels between two cells, so that no glyph's edge can bleed into its neighbour.
constexpr int kCellGap = 1;

// The box around the visible pixels of a surface. When any is false, as for a space, the four
// edges are 0 and mean nothing.
struct InkBounds
{
    bool any = false;
    int left = 0, right = 0, top = 0, bottom = 0; // right and bottom exclusive
};

InkBounds findInk(cairo_surface_t* surface)
{
    // cairo requires a flush before its pixels are read directly.
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    InkBounds ink;
    for (int y = 0; y < height; ++y)
    {
        // The stride counts bytes and may exceed width * 4, so rows are found through it. ARGB32
        // pixels are native-endian 32-bit words with alpha in the top byte, so the shift works on
        // either byte order; even the faintest anti-aliased edge counts as ink.
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x)
            if ((row[x] >> 24) != 0)
            {
                if (!ink.any)
                    ink = {true, x, x + 1, y, y + 1};
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x + 1);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y + 1);
            }
    }
    return ink;
}

void setColour(cairo_t* context, const VSTGUI::CColor& c)
{
    cairo_set_source_rgba(context, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
}

// The table stores character codes, but cairo draws by the face's own glyph index, so that index
// is kept here for the second pass.
struct PlacedGlyph
{
    GlyphEntry entry;
    unsigned long index; // the face's glyph index
};

} // namespace

// The list is built on the first call and lives until the program ends, so the reference stays
// valid.
const std::vector<BitmapFontRecipe>& windowFonts()
{
    using namespace Gui;
    // The numeric displays show frequencies (20.0, 2.00k), signed depths (+050, -100) and
    // note values (1/16T, 1/4.); the labels and popup menus the type and shape names
    // ("'pod LP", "-bypassed-", "33% pulse"); a preset name may be any printable text.
    static const std::vector<BitmapFontRecipe> fonts = {
        {kValueFontId, kValueFontName, "DejaVu Sans", "Bold", 24.0, 32, 24, kColorOrange,
         " +-./0123456789Tk"},
        {kLabelFontId, kLabelFontName, "DejaVu Sans", "Bold", 12.0, 20, 14, VSTGUI::kWhiteCColor,
         " %'-." + lettersAndDigits()},
        {kPresetFontId, kPresetFontName, "DejaVu Sans", "Book", 13.0, 20, 14, VSTGUI::kWhiteCColor,
         printableAscii()},
    };
    return fonts;
}

bool renderBitmapFont(const BitmapFontRecipe& recipe, BitmapFont& font, std::string& error)
{
    // This overwrites the sheet pointer without destroying it, so a font that was rendered before
    // must be released first.
    font = BitmapFont();
    FontFace face(recipe.family, recipe.style);
    if (!face.isValid())
    {
        error = face.error();
        return false;
    }
    // The set drops duplicates and sorts by unsigned code, which is what leaves font.glyphs sorted
    // by charCode.
    const std::set<unsigned char> characters(recipe.characters.begin(), recipe.characters.end());

    // Measure every glyph on a scratch surface with a margin all round, so that ink
    // reaching past the row or the advance is seen rather than cut off.
    const int margin = static_cast<int>(std::ceil(recipe.pixelSize));
    // With 24 pixels and a row of 32 the margin is 24 and the scratch surface 96 by 80.
    const int scratchWidth = 4 * margin;
    const int scratchHeight = recipe.rowHeight + 2 * margin;
    cairo_surface_t* scratch =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, scratchWidth, scratchHeight);
    cairo_t* context = cairo_create(scratch);
    face.select(context, recipe.pixelSize);
    // Borrowed from the context, so it is not destroyed here and must not be used after the
    // context is gone.
    cairo_scaled_font_t* scaled = cairo_get_scaled_font(context);

    std::vector<PlacedGlyph> placed;
    for (unsigned char c : characters)
    {
        const char utf8[2] = {static_cast<char>(c), 0};
        cairo_glyph_t* glyphs = nullptr;
        int count = 0;
        // Index 0 is the face's missing-glyph box, so it counts as a failure. Errors leave the
        // loop with break, not return, so that the scratch context and surface are still destroyed
        // below.
        if (cairo_scaled_font_text_to_glyphs(scaled, 0, 0, utf8, 1, &glyphs, &count, nullptr,
                                             nullptr, nullptr) != CAIRO_STATUS_SUCCESS ||
            count != 1 || glyphs[0].index == 0)
        {
            cairo_glyph_free(glyphs);
            error = std::string("\"") + utf8 + "\" is missing from " + recipe.family;
            break;
        }
        cairo_glyph_t glyph = glyphs[0];
        cairo_glyph_free(glyphs);
        cairo_text_extents_t extents;
        cairo_scaled_font_glyph_extents(scaled, &glyph, 1, &extents);
        const int advance = static_cast<int>(std::lround(extents.x_advance));

        // Erases the previous glyph, whose ink would otherwise be measured again; the restore
        // brings back the normal drawing operator.
        cairo_save(context);
        cairo_set_operator(context, CAIRO_OPERATOR_CLEAR);
        cairo_paint(context);
        cairo_restore(context);
        glyph.x = margin;
        glyph.y = margin + recipe.baseline;
        setColour(context, recipe.colour);
        cairo_show_glyphs(context, &glyph, 1);
        const InkBounds ink = findInk(scratch);
        // Ink above or below the row is an error, since cells are exactly one row high. Sideways
        // it may pass the advance, but touching the scratch edge means that it may have been cut
        // off.
        if (ink.any && (ink.top < margin || ink.bottom > margin + recipe.rowHeight || ink.left == 0 ||
                        ink.right == scratchWidth))
        {
            error = std::string("\"") + utf8 + "\" does not fit a row of " +
                    std::to_string(recipe.rowHeight) + " pixels in " + recipe.baseName;
            break;
        }
        // From here on, positions are relative to the pen origin. With ink from -1 to 9 and an
        // advance of 8, overhang is 1, right is 9 and the cell is 10 wide. A glyph without ink
        // gets a cell as wide as its advance.
        const int inkLeft = ink.any ? ink.left - margin : 0;
        const int inkRight = ink.any ? ink.right - margin : 0;
        const int overhang = std::max(0, -inkLeft);
        const int right = std::max(advance, inkRight);
        GlyphEntry entry{};
        entry.charCode = c;
        entry.width = static_cast<uint16_t>(overhang + right);
        entry.height = static_cast<uint16_t>(recipe.rowHeight);
        entry.overhang = static_cast<uint16_t>(overhang);
        entry.advance = static_cast<uint16_t>(advance);
        placed.push_back({entry, glyph.index});
    }
    cairo_destroy(context);
    cairo_surface_destroy(scratch);
    // The message doubles as the failure flag, so error must be empty when the function is called.
    if (!error.empty())
        return false;

    // Pack the cells row by row.
    int x = 0;
    int y = 0;
    for (PlacedGlyph& p : placed)
    {
        // At x = 500 a cell 12 wide still fits and one 13 wide starts a new row. Testing x > 0
        // keeps an oversized cell from leaving an empty row before it.
        if (x > 0 && x + p.entry.width > kSheetWidth)
        {
            x = 0;
            y += recipe.rowHeight + kCellGap;
        }
        p.entry.srcX = static_cast<uint16_t>(x);
        p.entry.srcY = static_cast<uint16_t>(y);
        x += p.entry.width + kCellGap;
    }
    // A single row is trimmed to its last cell without the gap; the minimum of 1 covers a recipe
    // without characters, where x is still 0.
    const int sheetWidth = y > 0 ? kSheetWidth : std::max(x - kCellGap, 1);
    const int sheetHeight = y + recipe.rowHeight;

    font.sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sheetWidth, sheetHeight);
    context = cairo_create(font.sheet);
    face.select(context, recipe.pixelSize);
    setColour(context, recipe.colour);
    for (const PlacedGlyph& p : placed)
    {
        const GlyphEntry& e = p.entry;
        cairo_save(context);
        // The clip holds the ink inside its cell. Starting the pen at srcX + overhang puts ink
        // that reaches left of the origin at the cell's left edge.
        cairo_rectangle(context, e.srcX, e.srcY, e.width, e.height);
        cairo_clip(context);
        const cairo_glyph_t glyph{p.index, static_cast<double>(e.srcX + e.overhang),
                                  static_cast<double>(e.srcY + recipe.baseline)};
        cairo_show_glyphs(context, &glyph, 1);
        cairo_restore(context);
        font.glyphs.push_back(e);
    }
    cairo_destroy(context);
    cairo_surface_flush(font.sheet);
    return true;
}

// Resetting the font clears the pointer, so a second call does nothing.
void releaseBitmapFont(BitmapFont& font)
{
    if (font.sheet)
        cairo_surface_destroy(font.sheet);
    font = BitmapFont();
}

} // namespace Resources
} // namespace Veltrane
