// Helpers shared by the control tests: the real controller behind a small VSTGUI editor
// (a host context that makes messages, a component handler that records the edits), a draw
// context that keeps every picture call as numbers, and the view layer's own test helpers
// (recording context and listener, canvases, mouse events, resource folders).
#pragma once

#include "../vstgui/support.h"

#include "controls/CGlyphrackResource.h"

#include "plugin/VeltraneController.h"

#include "vstgui/vstguieditor.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace controls_test
{

using namespace VSTGUI;
using namespace vstgui_test;
namespace Vst = Steinberg::Vst;

// Records the host side of every edit: "begin 5", "perform 5 0.25", "end 5".
class RecordingHandler : public Vst::IComponentHandler
{
  public:
    Steinberg::tresult PLUGIN_API beginEdit(Vst::ParamID id) override
    {
        log.push_back("begin " + std::to_string(id));
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API performEdit(Vst::ParamID id, Vst::ParamValue value) override
    {
        log.push_back("perform " + std::to_string(id));
        values.push_back(value);
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API endEdit(Vst::ParamID id) override
    {
        log.push_back("end " + std::to_string(id));
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32) override
    {
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        QUERY_INTERFACE(iid, obj, Steinberg::FUnknown::iid, Vst::IComponentHandler)
        QUERY_INTERFACE(iid, obj, Vst::IComponentHandler::iid, Vst::IComponentHandler)
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    // Lives on the test's stack, longer than the controller that holds it.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    std::vector<std::string> log;
    std::vector<double> values;
};

// A host that answers IHostApplication but makes no messages.
class HostWithoutMessages : public Vst::HostApplication
{
  public:
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID, Steinberg::TUID,
                                                 void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kResultFalse;
    }
};

// The real controller, keeping a copy of every control value-changed message it is given.
class ObservedController : public Vst::VeltraneController
{
  public:
    struct Received
    {
        std::string id;
        std::vector<unsigned char> bytes;
    };
    Steinberg::tresult PLUGIN_API notify(Vst::IMessage* message) override
    {
        Received r;
        r.id = message->getMessageID() ? message->getMessageID() : "";
        const void* data = nullptr;
        Steinberg::uint32 size = 0;
        if (message->getAttributes() &&
            message->getAttributes()->getBinary(Vst::kControlValueChangedAttribute, data, size) ==
                Steinberg::kResultOk)
        {
            const auto* begin = static_cast<const unsigned char*>(data);
            r.bytes.assign(begin, begin + size);
        }
        received.push_back(r);
        return VeltraneController::notify(message);
    }
    std::vector<Received> received;
};

// Every (tag, value) the controller was sent as the control value-changed message.
using Sent = std::vector<std::pair<int32, float>>;
inline Sent sentValues(const ObservedController& controller)
{
    Sent sent;
    for (const auto& message : controller.received)
    {
        int32 tag = 0;
        float value = 0;
        if (message.bytes.size() != 8)
            continue;
        std::memcpy(&tag, message.bytes.data(), 4);
        std::memcpy(&value, message.bytes.data() + 4, 4);
        sent.emplace_back(tag, value);
    }
    return sent;
}

// The editor of the tests: open builds an off-screen frame of 500 x 500 with this editor as
// its owner, as the plug-in's editor view does with its window.
class TestEditor : public Vst::VSTGUIEditor
{
  public:
    explicit TestEditor(Vst::EditController* controller) : VSTGUIEditor(controller) {}
    bool PLUGIN_API open(void*) override
    {
        frame = new CFrame(CRect(0, 0, 500, 500), nullptr, this);
        return true;
    }
    void PLUGIN_API close() override
    {
        if (frame)
            frame->forget();
        frame = nullptr;
    }
};

// A controller initialised with a host context, its component handler and an open editor.
class ControllerWithEditor
{
  public:
    explicit ControllerWithEditor(Steinberg::FUnknown* host = nullptr)
    {
        controller->initialize(host ? host : &defaultHost);
        controller->setComponentHandler(&handler);
        editor = new TestEditor(controller);
        editor->open(nullptr);
    }
    ~ControllerWithEditor()
    {
        editor->close();
        editor->release();
        controller->terminate();
        controller->release();
    }
    ControllerWithEditor(const ControllerWithEditor&) = delete;
    ControllerWithEditor& operator=(const ControllerWithEditor&) = delete;

    CFrame* frame() const { return editor->getFrame(); }

    Vst::HostApplication defaultHost;
    RecordingHandler handler;
    ObservedController* controller{new ObservedController};
    TestEditor* editor{nullptr};
};

// Turns value changes into parameter edits as the plug-in's editor does: the controller's
// value, then the host's perform edit, for the parameter whose id is the control's tag.
class ParameterListener : public CControlListener
{
  public:
    explicit ParameterListener(Vst::EditController* controller) : controller(controller) {}
    void valueChanged(CControl* control) override
    {
        const auto id = static_cast<Vst::ParamID>(control->getTag());
        const Vst::ParamValue value = control->getValueNormalized();
        controller->setParamNormalized(id, value);
        controller->performEdit(id, value);
    }
    Vst::EditController* controller;
};

// Every picture drawn, as numbers: destination in surface coordinates, source offset,
// opacity and the context's frame colour at the time. Other primitives are recorded by the
// layer's RecordingContext.
class PictureRecorder : public RecordingContext
{
  public:
    struct Picture
    {
        CRect dest;
        CPoint offset;
        float alpha;
        CColor frameColor;
    };
    explicit PictureRecorder(const CRect& surface = CRect(0, 0, 500, 500))
        : RecordingContext(surface)
    {
    }
    void drawBitmap(CBitmap* bitmap, const CRect& dest, const CPoint& offset, float alpha) override
    {
        CRect moved(dest);
        moved.offset(getOffset());
        pictures.push_back({moved, offset, alpha, getFrameColor()});
        RecordingContext::drawBitmap(bitmap, dest, offset, alpha);
    }
    std::vector<Picture> pictures;
};

// Writes what a test drew to $VELTRANE_RENDER_DIR/<name>.png when that is set, so that a
// change to a control's drawing can be looked at.
inline void keepRender(Canvas& canvas, const std::string& name)
{
    if (const char* folder = std::getenv("VELTRANE_RENDER_DIR"))
        cairo_surface_write_to_png(canvas.surface,
                                   (std::string(folder) + "/" + name + ".png").c_str());
}

// The bytes of a glyph table holding glyphs; glyphCount is what the header announces (the
// number of glyphs unless given).
inline std::vector<uint8_t> glyphTableBytes(const std::vector<GlyphRecord>& glyphs,
                                            int glyphCount = -1)
{
    std::vector<uint8_t> bytes(20, 0);
    const auto count = static_cast<uint16_t>(glyphCount < 0 ? glyphs.size() : glyphCount);
    bytes[10] = static_cast<uint8_t>(count & 0xFF);
    bytes[11] = static_cast<uint8_t>(count >> 8);
    for (const GlyphRecord& g : glyphs)
        for (uint16_t v :
             {g.charCode, g.unused, g.srcX, g.srcY, g.width, g.height, g.overhang, g.advance})
        {
            bytes.push_back(static_cast<uint8_t>(v & 0xFF));
            bytes.push_back(static_cast<uint8_t>(v >> 8));
        }
    return bytes;
}

// A plug-in bundle in a temporary folder (Contents/Info.plist and Contents/Resources) that
// the layer's resource lookups use while the object lives.
class TestBundle
{
  public:
    TestBundle()
    {
        mkdir((folder.path + "/Contents").c_str(), 0755);
        mkdir(resources.c_str(), 0755);
        setResourceFolder(resources);
    }
    ~TestBundle() { setResourceFolder(""); }
    TestBundle(const TestBundle&) = delete;
    TestBundle& operator=(const TestBundle&) = delete;

    void setPlistString(const std::string& key, const std::string& value)
    {
        plist[key] = value;
        std::ofstream file(folder.path + "/Contents/Info.plist");
        file << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
        for (const auto& entry : plist)
            file << "  <key>" << entry.first << "</key>\n  <string>" << entry.second
                 << "</string>\n";
        file << "</dict>\n</plist>\n";
    }
    void writeResource(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        std::ofstream(resources + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    // A PNG whose pixels color(x, y) gives (ARGB, premultiplied alpha).
    template <typename Color>
    void writePng(const std::string& name, int width, int height, Color color)
    {
        writePixels(resources + "/" + name, width, height, color);
    }
    // The Info.plist entry of font id naming baseName, and its table.
    void addFontTable(long id, const std::string& baseName, const std::vector<uint8_t>& table)
    {
        setPlistString("GlyphrackInfo_" + std::to_string(id), baseName);
        writeResource(baseName + ".tab", table);
    }

    TempFolder folder{"controls-bundle"};
    const std::string resources = folder.path + "/Contents/Resources";

  private:
    std::map<std::string, std::string> plist;
};

// The font most tests draw with (id 20001, base name "labels"): three glyphs side by side in
// a 32 x 16 picture, A red, B green, C blue, each in its own 8-pixel column, opaque.
//   char  srcX  width  height  overhang  advance
//   A        0      7      11         1       10
//   B        8      8      14         0        9
//   C       16      6       9         0        6
inline const std::vector<GlyphRecord>& testGlyphs()
{
    static const std::vector<GlyphRecord> glyphs = {
        {'A', 0, 0, 0, 7, 11, 1, 10}, {'B', 0, 8, 0, 8, 14, 0, 9}, {'C', 0, 16, 0, 6, 9, 0, 6}};
    return glyphs;
}
constexpr uint32_t kGlyphColors[] = {argb(255, 255, 0, 0), argb(255, 0, 255, 0),
                                     argb(255, 0, 0, 255), argb(255, 255, 255, 255)};

class FontBundle : public TestBundle
{
  public:
    static constexpr long kFontId = 20001;
    FontBundle()
    {
        addFontTable(kFontId, "labels", glyphTableBytes(testGlyphs()));
        writePng("labels.png", 32, 16, [](int x, int) { return kGlyphColors[x / 8]; });
    }
    // A new font with one reference, for the caller to forget.
    CGlyphrackResource* font(int32 verticalOffset = 0) const
    {
        return new CGlyphrackResource(kFontId, verticalOffset);
    }
};

// The value font (id 20000, base name "values"): the characters of the numeric displays,
// each in its own 10-pixel column of a 170 x 20 picture, a dark cell with the character
// in white so that a render can be read. Character i of kValueChars:
//   srcX 10 i, height 20; "." width 4, overhang 0, advance 4; every other character
//   width 9, overhang 1, advance 10 (so it measures 9).
constexpr const char* kValueChars = "0123456789.k+- /T";
constexpr uint32_t kValueCellColor = argb(255, 30, 40, 90);

inline std::vector<GlyphRecord> valueGlyphs()
{
    std::vector<GlyphRecord> glyphs;
    for (uint16_t i = 0; kValueChars[i]; ++i)
    {
        const bool point = kValueChars[i] == '.';
        glyphs.push_back({static_cast<uint16_t>(kValueChars[i]), 0, static_cast<uint16_t>(10 * i),
                          0, static_cast<uint16_t>(point ? 4 : 9), 20,
                          static_cast<uint16_t>(point ? 0 : 1),
                          static_cast<uint16_t>(point ? 4 : 10)});
    }
    return glyphs;
}

class ValueFontBundle : public TestBundle
{
  public:
    static constexpr long kFontId = 20000;
    ValueFontBundle()
    {
        addFontTable(kFontId, "values", glyphTableBytes(valueGlyphs()));
        const auto glyphs = valueGlyphs();
        cairo_surface_t* s =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 10 * int(glyphs.size()), 20);
        cairo_t* cr = cairo_create(s);
        cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL,
                               CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 15);
        for (const GlyphRecord& g : glyphs)
        {
            cairo_set_source_rgb(cr, 30 / 255.0, 40 / 255.0, 90 / 255.0);
            cairo_rectangle(cr, g.srcX, 0, g.width, g.height);
            cairo_fill(cr);
            const char character[2] = {static_cast<char>(g.charCode), 0};
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_move_to(cr, g.srcX + (g.width > 4 ? 0 : -2), 15);
            cairo_show_text(cr, character);
        }
        cairo_destroy(cr);
        cairo_surface_write_to_png(s, (resources + "/values.png").c_str());
        cairo_surface_destroy(s);
    }
    // A new font with one reference, for the caller to forget.
    CGlyphrackResource* font() const { return new CGlyphrackResource(kFontId, 0); }
};

// The numeric displays' fixture: the value font, and displays in the editor's frame,
// listened to as the editor does (each change a perform edit).
class ValueDisplayTest : public testing::Test
{
  protected:
    void TearDown() override { font->forget(); }
    template <class Display, class... Args> Display* add(Args... args)
    {
        auto* display = new Display(args...);
        setup.frame()->addView(display);
        return display;
    }
    // A display as the editor makes the resonance and depth ones (left-aligned, in the
    // value font), at the left column's first row.
    template <class Display>
    Display* addAtFirstRow(int32 tag, int32 digits, int32 decimals, float min, float max)
    {
        auto* display = add<Display>(CRect(44, 256, 284, 288), &listener, tag, font, digits,
                                     decimals, "", 0, false);
        display->setMin(min);
        display->setMax(max);
        return display;
    }
    CFrame* frame() { return setup.frame(); }
    std::vector<std::string>& hostLog() { return setup.handler.log; }

    ValueFontBundle bundle;
    CGlyphrackResource* font = bundle.font();
    ControllerWithEditor setup;
    ParameterListener listener{setup.controller};
};

inline std::string describe(const PictureRecorder::Picture& p)
{
    std::ostringstream s;
    s << vstgui_test::describe(p.dest) << " from " << p.offset.x << "," << p.offset.y;
    return s.str();
}

// The glyph rectangles a text draws, as "left,top,right,bottom from srcX,srcY".
inline std::vector<std::string> glyphsDrawn(const PictureRecorder& context)
{
    std::vector<std::string> result;
    for (const auto& p : context.pictures)
        result.push_back(describe(p));
    return result;
}

} // namespace controls_test
