// The resources the build puts into the bundle: Info.plist names every font and its
// files, the pictures have the sizes the editor lays out, each glyph table reads back by
// its byte layout and points at ink in its sheet, every text the window draws finds its
// glyphs in its font, and the pad's frequency marks lie where the pad puts a handle.
#include "controls/CGlyphrackResource.h"
#include "controls/GuiResources.h"
#include "editor/VeltraneEditorLayout.h"
#include "plugin/VeltraneController.h"
#include "plugin/VeltraneListEntries.h"
#include "resources/GlyphTable.h"

#include "pluginterfaces/base/ustring.h"
#include "vstgui/bundleresources.h"
#include "vstgui/cairodrawcontext.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace Veltrane;

namespace
{

const std::string kContents = VELTRANE_BUNDLE_CONTENTS;
const std::string kResources = kContents + "/Resources";

std::vector<uint8_t> readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
}

// A picture read from a PNG file, or a blank one to draw on.
struct Image
{
    explicit Image(const std::string& pngPath)
        : surface(cairo_image_surface_create_from_png(pngPath.c_str()))
    {
    }
    Image(int width, int height)
        : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height))
    {
    }
    ~Image() { cairo_surface_destroy(surface); }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    bool loaded() const { return cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(surface); }
    int height() const { return cairo_image_surface_get_height(surface); }
    bool hasAlpha() const { return cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32; }
    uint32_t pixelAt(int x, int y) const
    {
        cairo_surface_flush(surface);
        const unsigned char* row =
            cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        return reinterpret_cast<const uint32_t*>(row)[x];
    }
    uint8_t alphaAt(int x, int y) const { return pixelAt(x, y) >> 24; }
    cairo_surface_t* surface;
};

// One glyph record as the table's byte layout defines it, read independently of the
// generator: eight little-endian uint16 from byte 20 + 16 i.
struct Record
{
    uint16_t field[8];
    uint16_t charCode() const { return field[0]; }
    uint16_t srcX() const { return field[2]; }
    uint16_t srcY() const { return field[3]; }
    uint16_t width() const { return field[4]; }
    uint16_t height() const { return field[5]; }
    uint16_t overhang() const { return field[6]; }
    uint16_t advance() const { return field[7]; }
};

uint16_t littleEndian16(const std::vector<uint8_t>& data, size_t at)
{
    return static_cast<uint16_t>(data[at] | data[at + 1] << 8);
}

struct FontFiles
{
    long id;
    int rowLimit; // the rows the font's texts are drawn in
};
constexpr FontFiles kFonts[] = {
    {Gui::kValueFontId, 32}, {Gui::kLabelFontId, 20}, {Gui::kPresetFontId, 20}};

// A font read back from the bundle through its Info.plist entry, as the editor finds it.
struct LoadedFont
{
    std::string baseName;
    std::vector<uint8_t> table;
    std::vector<Record> records;
    std::map<char, Record> byChar;

    bool holds(char c) const { return byChar.count(c) > 0; }
    double stringWidth(const std::string& text) const
    {
        double sum = 0;
        for (char c : text)
            sum += byChar.at(c).advance() - byChar.at(c).overhang();
        return sum;
    }
};

class BundleResources : public ::testing::Test
{
  protected:
    void SetUp() override { VSTGUI::setResourceFolder(kResources); }
    void TearDown() override { VSTGUI::setResourceFolder(""); }

    LoadedFont load(long id)
    {
        LoadedFont font;
        const std::string key = "GlyphrackInfo_" + std::to_string(id);
        EXPECT_TRUE(VSTGUI::getInfoPlistString(key.c_str(), font.baseName)) << key;
        font.table = readFile(VSTGUI::getResourcePath(font.baseName.c_str(), "tab"));
        if (font.table.size() < 20)
            return font;
        const size_t count = littleEndian16(font.table, 10);
        for (size_t i = 0; i < count && 20 + 16 * (i + 1) <= font.table.size(); ++i)
        {
            Record r{};
            for (int f = 0; f < 8; ++f)
                r.field[f] = littleEndian16(font.table, 20 + 16 * i + 2 * f);
            font.records.push_back(r);
            font.byChar[static_cast<char>(r.charCode() & 0xff)] = r;
        }
        return font;
    }
};

std::string narrow(const Steinberg::Vst::String128 text)
{
    char ascii[129] = {};
    Steinberg::UString(const_cast<Steinberg::char16*>(text), 128).toAscii(ascii, sizeof(ascii));
    return ascii;
}

// Every text the controller gives parameter id over its whole range, at steps of 1/1000
// (a list's every entry among them).
std::set<std::string> displayTexts(Steinberg::Vst::VeltraneController& controller,
                                   Steinberg::Vst::ParamID id)
{
    std::set<std::string> texts;
    for (int i = 0; i <= 1000; ++i)
    {
        Steinberg::Vst::String128 text{};
        EXPECT_EQ(controller.getParamStringByValue(id, i / 1000.0, text), Steinberg::kResultOk);
        texts.insert(narrow(text));
    }
    return texts;
}

std::string missingGlyphs(const LoadedFont& font, const std::set<std::string>& texts)
{
    std::string missing;
    for (const std::string& text : texts)
        for (char c : text)
            if (!font.holds(c) && missing.find(c) == std::string::npos)
                missing += c;
    return missing;
}

} // namespace

TEST_F(BundleResources, InfoPlistNamesEachFontWhoseTableAndPictureExist)
{
    const std::vector<uint8_t> plist = readFile(VSTGUI::getInfoPlistPath());
    const std::string text(plist.begin(), plist.end());
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">", 0),
              0u);
    for (const FontFiles& f : kFonts)
    {
        SCOPED_TRACE(f.id);
        std::string name;
        ASSERT_TRUE(
            VSTGUI::getInfoPlistString(("GlyphrackInfo_" + std::to_string(f.id)).c_str(), name));
        // The loader copies the name with ".png" into 40 bytes.
        EXPECT_FALSE(name.empty());
        EXPECT_LE(name.size(), 35u);
        EXPECT_TRUE(
            std::all_of(name.begin(), name.end(), [](char c) { return c > 0x20 && c < 0x7f; }));
        EXPECT_TRUE(std::filesystem::is_regular_file(VSTGUI::getResourcePath(name.c_str(), "tab")));
        EXPECT_TRUE(
            std::filesystem::is_regular_file(VSTGUI::getResourcePath((name + ".png").c_str())));
    }
    std::string executable;
    ASSERT_TRUE(VSTGUI::getInfoPlistString("CFBundleExecutable", executable));
    EXPECT_TRUE(
        std::filesystem::is_regular_file(kContents + "/x86_64-linux/" + executable + ".so"));
}

TEST_F(BundleResources, PicturesHaveTheSizesTheEditorLaysOut)
{
    struct Size
    {
        const char* name;
        int width;
        int height;
    };
    // The window; the splash's display rectangle; two 11-pixel sync pictures; three 28-pixel
    // routing pictures; released and pressed halves of the 11 x 12 preset buttons; the slider.
    const Size sizes[] = {
        {Gui::kBackgroundPicture, 500, 500},      {Gui::kSplashPicture, 500, 246},
        {Gui::kSyncSwitchPicture, 24, 22},        {Gui::kModeSwitchPicture, 124, 84},
        {Gui::kPresetPreviousPicture, 11, 24},    {Gui::kPresetNextPicture, 11, 24},
        {Gui::kSliderBackgroundPicture, 118, 11},
    };
    for (const Size& s : sizes)
    {
        SCOPED_TRACE(s.name);
        const Image png(VSTGUI::getResourcePath(s.name));
        ASSERT_TRUE(png.loaded());
        EXPECT_EQ(png.width(), s.width);
        EXPECT_EQ(png.height(), s.height);
    }
    // The handle slides along the 118-pixel slider and is as high as it.
    const Image handle(VSTGUI::getResourcePath(Gui::kSliderHandlePicture));
    ASSERT_TRUE(handle.loaded());
    EXPECT_GT(handle.width(), 0);
    EXPECT_LT(handle.width(), 118 / 4);
    EXPECT_EQ(handle.height(), 11);
}

TEST_F(BundleResources, GlyphTablesReadBackByTheirByteLayout)
{
    for (const FontFiles& f : kFonts)
    {
        SCOPED_TRACE(f.id);
        const LoadedFont font = load(f.id);
        ASSERT_GE(font.table.size(), 20u);
        const size_t count = littleEndian16(font.table, 10);
        ASSERT_GT(count, 0u);
        EXPECT_EQ(font.table.size(), 20 + 16 * count); // no record announced past the end
        ASSERT_EQ(font.records.size(), count);
        // Record 0 is what a character the font lacks draws: a blank.
        EXPECT_EQ(font.records[0].charCode(), ' ');

        // The generator's own reader and writer agree with the layout byte for byte.
        std::vector<Resources::GlyphEntry> entries;
        ASSERT_TRUE(Resources::readGlyphTable(font.table, entries));
        ASSERT_EQ(entries.size(), count);
        for (size_t i = 0; i < count; ++i)
            EXPECT_EQ(entries[i].srcX, font.records[i].srcX()) << i;
        EXPECT_EQ(Resources::writeGlyphTable(entries), font.table);

        const Image sheet(kResources + "/" + font.baseName + ".png");
        ASSERT_TRUE(sheet.loaded());
        EXPECT_TRUE(sheet.hasAlpha());
        std::set<uint16_t> codes;
        int fontHeight = 0;
        for (size_t i = 0; i < count; ++i)
        {
            const Record& r = font.records[i];
            SCOPED_TRACE(std::string("glyph '") + static_cast<char>(r.charCode()) + "'");
            EXPECT_TRUE(codes.insert(r.charCode()).second);
            EXPECT_LT(r.charCode(), 0x80); // one plain byte: no high byte to ignore
            EXPECT_GT(r.advance(), 0);
            EXPECT_GE(r.width(), r.advance());
            EXPECT_LE(r.overhang(), r.width());
            EXPECT_LE(r.height(), f.rowLimit);
            fontHeight = std::max<int>(fontHeight, r.height());
            ASSERT_LE(r.srcX() + r.width(), sheet.width());
            ASSERT_LE(r.srcY() + r.height(), sheet.height());
            // No two cells share a pixel, and each holds its glyph's ink (a blank none).
            for (size_t j = 0; j < i; ++j)
            {
                const Record& o = font.records[j];
                const bool apart =
                    r.srcX() + r.width() <= o.srcX() || o.srcX() + o.width() <= r.srcX() ||
                    r.srcY() + r.height() <= o.srcY() || o.srcY() + o.height() <= r.srcY();
                EXPECT_TRUE(apart) << "overlaps glyph " << j;
            }
            int inked = 0;
            for (int y = r.srcY(); y < r.srcY() + r.height(); ++y)
                for (int x = r.srcX(); x < r.srcX() + r.width(); ++x)
                    inked += sheet.alphaAt(x, y) > 0;
            if (r.charCode() == ' ')
                EXPECT_EQ(inked, 0);
            else
                EXPECT_GT(inked, 0);
        }
        // Texts are drawn with their tops at a row's top: a font fills its rows.
        EXPECT_GE(fontHeight, f.rowLimit * 3 / 4);
    }
}

TEST_F(BundleResources, EveryTextTheWindowDrawsFindsItsGlyphs)
{
    using namespace Steinberg::Vst;
    VeltraneController controller;
    ASSERT_EQ(controller.initialize(nullptr), Steinberg::kResultOk);

    // The numeric displays show the controller's texts: frequencies, resonances, depths,
    // the LFO rate in Hz and as a note value, the phase and the envelope times.
    std::set<std::string> values;
    for (ParamID id :
         {kFrequency1Id, kResonance1Id, kLfoAmount1Id, kEnvAmount1Id, kFrequency2Id, kResonance2Id,
          kLfoAmount2Id, kEnvAmount2Id, kLfoRateId, kLfoPhaseId, kEnvAttackId, kEnvDecayId})
        values.merge(displayTexts(controller, id));
    controller.setParamNormalized(kLfoSyncId, 1.0);
    const std::set<std::string> noteValues = displayTexts(controller, kLfoRateId);
    EXPECT_TRUE(noteValues.count("1/16T"));
    values.insert(noteValues.begin(), noteValues.end());

    // The labels and the popup menus: the window's captions, the filter-type and LFO-shape
    // names as the popups list them and as the controller names the entries.
    std::set<std::string> labels;
    for (const EditorLayoutRow& row : kEditorLayout)
        if (row.kind == EditorViewKind::kCaption)
            labels.insert(row.text);
    EXPECT_EQ(labels.size(), 3u);
    labels.insert(std::begin(Steinberg::Vst::kFilterTypeNames),
                  std::end(Steinberg::Vst::kFilterTypeNames));
    labels.insert(std::begin(Steinberg::Vst::kLfoShapeNames),
                  std::end(Steinberg::Vst::kLfoShapeNames));
    for (ParamID id : {kType1Id, kType2Id, kLfoShapeId})
        labels.merge(displayTexts(controller, id));
    EXPECT_TRUE(labels.count("-bypassed-") && labels.count("'pod LP") && labels.count("33% pulse"));

    // A preset name may be any printable text, marked "*" when modified.
    std::string printable;
    for (char c = 0x20; c < 0x7f; ++c)
        printable += c;
    const std::set<std::string> presetNames = {printable, "(no presets found)"};

    const LoadedFont valueFont = load(Gui::kValueFontId);
    const LoadedFont labelFont = load(Gui::kLabelFontId);
    const LoadedFont presetFont = load(Gui::kPresetFontId);
    EXPECT_EQ(missingGlyphs(valueFont, values), "");
    EXPECT_EQ(missingGlyphs(labelFont, labels), "");
    EXPECT_EQ(missingGlyphs(presetFont, presetNames), "");
    controller.terminate();

    // Each text fits where it is drawn: a value before the next display's text 111 pixels
    // on, a name inside its 120-pixel popup, a caption before the control beside it.
    for (const std::string& text : values)
    {
        if (!missingGlyphs(valueFont, {text}).empty())
            continue; // reported above
        EXPECT_LE(valueFont.stringWidth(text), 105) << text;
    }
    for (const std::string& text : labels)
    {
        if (!missingGlyphs(labelFont, {text}).empty())
            continue; // reported above
        EXPECT_LE(labelFont.stringWidth(text), 112) << text;
    }
    for (const EditorLayoutRow& caption : kEditorLayout)
    {
        if (caption.kind != EditorViewKind::kCaption)
            continue;
        // The control that follows the caption on its row.
        double room = 500 - caption.rect.left;
        for (const EditorLayoutRow& row : kEditorLayout)
            if (row.rect.left > caption.rect.left && row.rect.top < caption.rect.bottom &&
                row.rect.bottom > caption.rect.top)
                room = std::min(room, row.rect.left - caption.rect.left);
        if (!missingGlyphs(labelFont, {caption.text}).empty())
            continue; // reported above
        EXPECT_LE(labelFont.stringWidth(caption.text), room - 2) << caption.text;
    }
}

TEST_F(BundleResources, TheControlLibraryDrawsEachGlyphAsItsSheetHoldsIt)
{
    for (const FontFiles& f : kFonts)
    {
        SCOPED_TRACE(f.id);
        const LoadedFont expected = load(f.id);
        const Image sheet(kResources + "/" + expected.baseName + ".png");
        ASSERT_TRUE(sheet.loaded());
        CGlyphrackResource font(f.id, 0);
        ASSERT_EQ(font.getRecordCount(), expected.records.size());
        int height = 0;
        for (const Record& r : expected.records)
            height = std::max<int>(height, r.height());
        EXPECT_EQ(font.getFontHeight(), height);

        // Two glyphs side by side: each lands overhang pixels left of its pen, unscaled and
        // untinted, so the canvas holds the sheet's own pixels.
        const std::string text = f.id == Gui::kValueFontId ? "7k" : "Ag";
        const int x = 10;
        const int y = 3;
        Image canvas(80, 40);
        {
            VSTGUI::CCairoDrawContext context(canvas.surface);
            font.drawString(&context, text, 0, x, y);
        }
        int pen = x;
        int compared = 0;
        for (char c : text)
        {
            const Record& r = expected.byChar.at(c);
            for (int row = 0; row < r.height(); ++row)
                for (int column = 0; column < r.width(); ++column)
                {
                    const uint32_t source = sheet.pixelAt(r.srcX() + column, r.srcY() + row);
                    if (source >> 24 == 0)
                        continue; // a neighbour's cell may reach over a transparent part
                    ASSERT_EQ(canvas.pixelAt(pen - r.overhang() + column, y + row), source)
                        << c << " at " << column << "," << row;
                    ++compared;
                }
            pen += r.advance();
        }
        EXPECT_GT(compared, 20);
    }
}

TEST_F(BundleResources, FrequencyMarksSitWhereThePadCentresAHandleForThatFrequency)
{
    // The pad's 13-pixel handles travel its width less their own: a frequency f puts the
    // handle's centre at left + 6.5 + v (width - 13), with v = ((f - 20) / 19980)^(1/k) and
    // 20 Hz, 2 kHz and 20 kHz at v = 0, 0.5 and 1 by the scale's construction.
    VSTGUI::CRect pad;
    for (const EditorLayoutRow& row : kEditorLayout)
        if (row.kind == EditorViewKind::kXYPad)
            pad = row.rect;
    ASSERT_GT(pad.getWidth(), 13);
    const Image background(VSTGUI::getResourcePath(Gui::kBackgroundPicture));
    ASSERT_TRUE(background.loaded());
    const auto brightness = [&](int x, int y)
    {
        const uint32_t p = background.pixelAt(x, y);
        return ((p >> 16 & 0xff) + (p >> 8 & 0xff) + (p & 0xff)) / 3;
    };
    const int tickY = static_cast<int>(pad.bottom) + 2; // the ticks hang under the pad
    for (const double v : {0.0, 0.5, 1.0})
    {
        SCOPED_TRACE(v);
        const int x = static_cast<int>(pad.left + 6.5 + v * (pad.getWidth() - 13));
        EXPECT_GT(brightness(x, tickY), 80);
        EXPECT_LT(brightness(x - 3, tickY), 60);
        EXPECT_LT(brightness(x + 3, tickY), 60);
    }
}
