/*
 * Draws a still picture of the editor window from the contents of a bundle on disk.
 * writeWindowPreview first loads what it needs: Info.plist names the three bitmap fonts, loadFont
 * reads the glyph table and sheet of each, and loadPng fetches the pictures. Once all are loaded
 * it paints the background, then the controls and texts over it at the places given by the
 * editor's layout table. A failed step ends the run with false and a message in error.
 */
#include "WindowPreview.h"

#include "GlyphTable.h"
#include "WindowLayout.h"

#include "controls/GuiResources.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

namespace Veltrane
{
namespace Resources
{
namespace
{

using namespace Gui;

struct SurfaceDeleter
{
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// Cairo reports a missing or unreadable file through the status of the surface it returns, not by
// a null pointer; a bad status becomes a null Surface that callers can test.
Surface loadPng(const std::string& path)
{
    Surface s(cairo_image_surface_create_from_png(path.c_str()));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    return s;
}

// The value of key in a plist written by writePlist (one string per key).
std::string plistString(const std::string& plist, const std::string& key)
{
    const std::string element = "<key>" + key + "</key>";
    const size_t at = plist.find(element);
    if (at == std::string::npos)
        return {};
    // Takes the first string element after the key, so each key needs its own: with another kind
    // of value, the next key's string would be returned.
    const size_t open = plist.find("<string>", at + element.size());
    const size_t close = plist.find("</string>", open);
    if (open == std::string::npos || close == std::string::npos)
        return {};
    // The 8 is the length of the opening tag: with open at 100 and close at 113, five characters
    // from 108 are returned, entities still escaped.
    return plist.substr(open + 8, close - open - 8);
}

// A bitmap font read back from the bundle, drawing as the font classes draw.
struct Font
{
    Surface sheet;
    std::map<unsigned char, GlyphEntry> glyphs;
    GlyphEntry first{};
    int height = 0;

    const GlyphEntry& glyph(char c) const
    {
        const auto found = glyphs.find(static_cast<unsigned char>(c));
        // A character the font lacks is shown as the table's first record.
        return found == glyphs.end() ? first : found->second;
    }

    // Sums advance less overhang, not the glyph widths that draw aligns by: two glyphs of width 8,
    // advance 7 and overhang 1 give 12 here and 16 there.
    double stringWidth(const std::string& text) const
    {
        double sum = 0;
        for (char c : text)
            sum += glyph(c).advance - glyph(c).overhang;
        return sum;
    }

    // align 0 starts at x, 1 centres on x by the glyph widths, 2 ends at x; the top is y.
    void draw(cairo_t* context, const std::string& text, int align, double x, double y) const
    {
        int widths = 0;
        for (char c : text)
            widths += glyph(c).width;
        double pen = align == 1 ? x - widths / 2 : align == 2 ? x - widths : x;
        for (char c : text)
        {
            const GlyphEntry& g = glyph(c);
            const double left = pen - g.overhang;
            cairo_save(context);
            cairo_rectangle(context, left, y, g.width, g.height);
            cairo_clip(context);
            // Places the sheet so that the glyph's rectangle lands on (left, y): with left 100 and
            // srcX 40 the sheet starts at 60. The clip hides the neighbouring glyphs and must be
            // undone after each one, because further clips can only shrink it.
            cairo_set_source_surface(context, sheet.get(), left - g.srcX, y - g.srcY);
            cairo_paint(context);
            cairo_restore(context);
            pen += g.advance;
        }
    }
};

bool loadFont(const std::string& resources, const std::string& plist, long id, Font& font,
              std::string& error)
{
    const std::string name = plistString(plist, "GlyphrackInfo_" + std::to_string(id));
    std::ifstream file(resources + "/" + name + ".tab", std::ios::binary);
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(file)),
                                    std::istreambuf_iterator<char>());
    std::vector<GlyphEntry> entries;
    font.sheet = loadPng(resources + "/" + name + ".png");
    // An absent key gives an empty name, and a table file that cannot be opened gives no data,
    // which readGlyphTable refuses. An empty table must fail too, since front() needs a record.
    if (name.empty() || !readGlyphTable(data, entries) || entries.empty() || !font.sheet)
    {
        error = "bitmap font " + std::to_string(id) + " is missing from " + resources;
        return false;
    }
    font.first = entries.front();
    for (const GlyphEntry& e : entries)
    {
        // Text is looked up by single bytes, so only the low byte of the code counts: 0x0141 would
        // share the entry of 0x41, and the later record wins.
        font.glyphs[static_cast<unsigned char>(e.charCode & 0xff)] = e;
        font.height = std::max<int>(font.height, e.height);
    }
    return true;
}

// Shows the part of a picture that starts offsetY rows down, for pictures that stack several
// states. With height and offsetY both 14, the picture moves up by 14 and its rows 14 to 27 fill
// the clip.
void paintPicture(cairo_t* context, const Surface& picture, double x, double y, double offsetY,
                  double width, double height)
{
    cairo_save(context);
    cairo_rectangle(context, x, y, width, height);
    cairo_clip(context);
    cairo_set_source_surface(context, picture.get(), x, y - offsetY);
    cairo_paint(context);
    cairo_restore(context);
}

// A closed popup menu: an orange box with the chosen entry centred in it.
void paintPopup(cairo_t* context, const Font& font, const Box& box, const std::string& entry)
{
    // The half-pixel inset puts the one-pixel outline on whole pixels, inside the box.
    cairo_rectangle(context, box.left + 0.5, box.top + 0.5, box.width() - 1, box.height() - 1);
    cairo_set_source_rgba(context, kColorOrange.red / 255.0, kColorOrange.green / 255.0,
                          kColorOrange.blue / 255.0, 1.0);
    cairo_fill_preserve(context);
    cairo_set_line_width(context, 1);
    cairo_stroke(context);
    const double x = box.left + (box.width() - font.stringWidth(entry)) * 0.5;
    const double y = box.top + (box.height() - font.height) * 0.5;
    font.draw(context, entry, 0, x, y);
}

// Plausible texts of the parameters, one per display (LFO Rate as a synced note value).
struct Value
{
    Steinberg::Vst::ParamID tag;
    const char* text;
};
constexpr Value kValues[] = {
    {Steinberg::Vst::kFrequency1Id, "440"},   {Steinberg::Vst::kResonance1Id, "035"},
    {Steinberg::Vst::kFrequency2Id, "2.00k"}, {Steinberg::Vst::kResonance2Id, "060"},
    {Steinberg::Vst::kLfoAmount1Id, "+025"},  {Steinberg::Vst::kEnvAmount1Id, "-040"},
    {Steinberg::Vst::kLfoAmount2Id, "+000"},  {Steinberg::Vst::kEnvAmount2Id, "+075"},
    {Steinberg::Vst::kLfoRateId, "1/8 T"},    {Steinberg::Vst::kLfoPhaseId, "090"},
    {Steinberg::Vst::kEnvAttackId, "012"},    {Steinberg::Vst::kEnvDecayId, "045"},
};

// The entry each popup shows.
struct Choice
{
    Steinberg::Vst::ParamID tag;
    const char* entry;
};
// The indices count from zero in the editor's own name tables, so reordering those changes what
// the preview shows.
const Choice kChoices[] = {
    {Steinberg::Vst::kType1Id, kEditorFilterTypeNames[2]},
    {Steinberg::Vst::kType2Id, kEditorFilterTypeNames[10]},
    {Steinberg::Vst::kLfoShapeId, kEditorLfoShapeNames[5]},
};

} // namespace

bool writeWindowPreview(const std::string& contents, const std::string& pngPath, std::string& error)
{
    const std::string resources = contents + "/Resources";
    // If this file cannot be opened the text stays empty, and the first loadFont fails.
    std::ifstream plistFile(contents + "/Info.plist");
    const std::string plist((std::istreambuf_iterator<char>(plistFile)),
                            std::istreambuf_iterator<char>());
    Font values, labels, preset;
    if (!loadFont(resources, plist, kValueFontId, values, error) ||
        !loadFont(resources, plist, kLabelFontId, labels, error) ||
        !loadFont(resources, plist, kPresetFontId, preset, error))
        return false;
    const char* names[] = {kBackgroundPicture,     kModeSwitchPicture, kSyncSwitchPicture,
                           kPresetPreviousPicture, kPresetNextPicture, kSliderBackgroundPicture,
                           kSliderHandlePicture};
    std::map<std::string, Surface> pictures;
    for (const char* name : names)
    {
        pictures[name] = loadPng(resources + "/" + name);
        if (!pictures[name])
        {
            error = std::string("picture ") + name + " is missing from " + resources;
            return false;
        }
    }

    const Surface& background = pictures[kBackgroundPicture];
    const int width = cairo_image_surface_get_width(background.get());
    const int height = cairo_image_surface_get_height(background.get());
    Surface window(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    cairo_t* c = cairo_create(window.get());
    paintPicture(c, background, 0, 0, 0, width, height);

    // Routing on "Parallel", sync on, saturation at a third, preset buttons released.
    const Box& s = kRoutingSwitch;
    // An offset of one height picks the second of the three stacked positions. Its fill is
    // translucent and the name belongs to the background, which must therefore be painted first.
    paintPicture(c, pictures[kModeSwitchPicture], s.left, s.top, s.height(), s.width(), s.height());
    const Box& b = kSyncButton;
    paintPicture(c, pictures[kSyncSwitchPicture], b.left, b.top, b.height(), b.width(), b.height());
    for (const auto& [box, name] : {std::make_pair(kPresetPrevious, kPresetPreviousPicture),
                                    std::make_pair(kPresetNext, kPresetNextPicture)})
        paintPicture(c, pictures[name], box.left, box.top, 0, box.width(), box.height());
    const Box& slider = kSaturationSlider;
    paintPicture(c, pictures[kSliderBackgroundPicture], slider.left, slider.top, 0, slider.width(),
                 slider.height());
    const Surface& handle = pictures[kSliderHandlePicture];
    const int handleWidth = cairo_image_surface_get_width(handle.get());
    // The handle travels the slider's width less its own: a slider 100 wide with a handle 9 wide
    // leaves 91, and a third of that, rounded down, is 30.
    const double handleX = slider.left + std::floor((slider.width() - handleWidth) / 3.0);
    paintPicture(c, handle, handleX, slider.top, 0, handleWidth, slider.height());

    for (const Value& v : kValues)
    {
        const Box display = viewWithTag(v.tag);
        // Values stand on the display's lower edge, placed by the height of the font's tallest
        // glyph.
        values.draw(c, v.text, 0, display.left, display.bottom - values.height);
    }
    for (const EditorLayoutRow& row : kEditorLayout)
        if (row.kind == EditorViewKind::kCaption)
            labels.draw(c, row.text, 0, row.rect.left, row.rect.top);
    for (const Choice& choice : kChoices)
        paintPopup(c, labels, viewWithTag(choice.tag), choice.entry);
    preset.draw(c, "Default", 1, (kPresetName.left + kPresetName.right) / 2, kPresetName.top);

    // Releases only the context's hold on the surface; window still owns it for the write below.
    // The earlier failure returns all come before the context is created, so they have none to
    // destroy.
    cairo_destroy(c);
    if (cairo_surface_write_to_png(window.get(), pngPath.c_str()) != CAIRO_STATUS_SUCCESS)
    {
        error = "cannot write " + pngPath;
        return false;
    }
    return true;
}

} // namespace Resources
} // namespace Veltrane
