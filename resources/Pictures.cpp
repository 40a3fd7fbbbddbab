#include "Pictures.h"

#include "FontFace.h"
#include "WindowLayout.h"

#include "controls/GuiResources.h"
#include "engine/CVeltraneFrequencyScale.h"

#include <cmath>

namespace Veltrane
{
namespace Resources
{
namespace
{

using VSTGUI::CColor;
using namespace Gui;

enum class Align
{
    kLeft,
    kCentre,
    kRight
};

// The two faces every caption is set in.
struct Faces
{
    FontFace book{"DejaVu Sans", "Book"};
    FontFace bold{"DejaVu Sans", "Bold"};
};

// A cairo context on a new transparent picture, with the few shapes the pictures need.
class Painter
{
  public:
    Painter(int width, int height)
        : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
          context(cairo_create(surface))
    {
    }
    ~Painter() { cairo_destroy(context); }

    cairo_surface_t* finish()
    {
        cairo_surface_flush(surface);
        return surface;
    }

    void colour(const CColor& c, double opacity = 1.0)
    {
        cairo_set_source_rgba(context, c.red / 255.0, c.green / 255.0, c.blue / 255.0,
                              c.alpha / 255.0 * opacity);
    }

    void rectangle(double left, double top, double right, double bottom)
    {
        cairo_new_path(context);
        cairo_rectangle(context, left, top, right - left, bottom - top);
    }

    void roundedRectangle(double left, double top, double right, double bottom, double r)
    {
        cairo_new_path(context);
        cairo_arc(context, right - r, top + r, r, -M_PI / 2, 0);
        cairo_arc(context, right - r, bottom - r, r, 0, M_PI / 2);
        cairo_arc(context, left + r, bottom - r, r, M_PI / 2, M_PI);
        cairo_arc(context, left + r, top + r, r, M_PI, 3 * M_PI / 2);
        cairo_close_path(context);
    }

    // A filled shape with a one-pixel outline on whole pixels.
    void panel(const Box& b, double r, const CColor& fill, const CColor& edge)
    {
        roundedRectangle(b.left + 0.5, b.top + 0.5, b.right - 0.5, b.bottom - 0.5, r);
        colour(fill);
        cairo_fill_preserve(context);
        colour(edge);
        cairo_set_line_width(context, 1.0);
        cairo_stroke(context);
    }

    void fill(const CColor& c, double opacity = 1.0)
    {
        colour(c, opacity);
        cairo_fill(context);
    }

    void stroke(const CColor& c, double width, double opacity = 1.0)
    {
        colour(c, opacity);
        cairo_set_line_width(context, width);
        cairo_stroke(context);
    }

    void line(double x0, double y0, double x1, double y1, const CColor& c, double width = 1.0,
              double opacity = 1.0)
    {
        cairo_new_path(context);
        cairo_move_to(context, x0, y0);
        cairo_line_to(context, x1, y1);
        stroke(c, width, opacity);
    }

    // Sets text with its baseline at y; returns its advance.
    double text(const FontFace& face, double size, const std::string& text, double x, double y,
                Align align, const CColor& c)
    {
        face.select(context, size);
        cairo_text_extents_t extents;
        cairo_text_extents(context, text.c_str(), &extents);
        const double width = extents.x_advance;
        if (align == Align::kCentre)
            x -= std::round(width / 2);
        else if (align == Align::kRight)
            x -= width;
        cairo_new_path(context);
        cairo_move_to(context, std::round(x), y);
        colour(c);
        cairo_show_text(context, text.c_str());
        return width;
    }

    cairo_t* get() { return context; }

  private:
    cairo_surface_t* surface;
    cairo_t* context;
};

// Caption sizes, in pixels.
constexpr double kCaptionSize = 10.0;
constexpr double kTitleSize = 10.0;
constexpr double kMarkSize = 9.0;
constexpr double kRoutingNameSize = 9.0; // "Parallel" fits a third of the switch

// The panels behind the controls: the two filter columns above, LFO and envelope below.
constexpr Box kFilter1Panel{36, 220, 247, 381};
constexpr Box kFilter2Panel{252, 220, 463, 381};
constexpr Box kLfoPanel{36, 386, 247, 492};
constexpr Box kEnvelopePanel{252, 386, 463, 492};

// What each numeric display shows, set just above it, and how wide its value's well is:
// room for the widest text the display shows ("20.0k", "1/16T", "+100", "360").
struct Caption
{
    Steinberg::Vst::ParamID tag;
    const char* text;
    int wellWidth;
};
constexpr int kWideWell = 96;
constexpr int kNarrowWell = 88;
constexpr Caption kNumericCaptions[] = {
    {Steinberg::Vst::kFrequency1Id, "frequency", kWideWell},
    {Steinberg::Vst::kResonance1Id, "resonance", kNarrowWell},
    {Steinberg::Vst::kFrequency2Id, "frequency", kWideWell},
    {Steinberg::Vst::kResonance2Id, "resonance", kNarrowWell},
    {Steinberg::Vst::kLfoAmount1Id, "LFO amount", kWideWell},
    {Steinberg::Vst::kEnvAmount1Id, "env amount", kNarrowWell},
    {Steinberg::Vst::kLfoAmount2Id, "LFO amount", kWideWell},
    {Steinberg::Vst::kEnvAmount2Id, "env amount", kNarrowWell},
    {Steinberg::Vst::kLfoRateId, "LFO rate", kWideWell},
    {Steinberg::Vst::kLfoPhaseId, "LFO phase", kNarrowWell},
    {Steinberg::Vst::kEnvAttackId, "env attack", kWideWell},
    {Steinberg::Vst::kEnvDecayId, "env decay", kNarrowWell},
};

struct Title
{
    const Box& panel;
    const char* text;
};
const Title kPanelTitles[] = {
    {kFilter1Panel, "FILTER 1"},
    {kFilter2Panel, "FILTER 2"},
    {kLfoPanel, "LFO"},
    {kEnvelopePanel, "ENVELOPE"},
};

constexpr const char* kRoutingNames[kRoutingPositions] = {"Series", "Parallel", "Stereo"};

// The pad's frequency marks and their texts.
struct Mark
{
    double hz;
    const char* text;
};
constexpr Mark kFrequencyMarks[] = {
    {20, "20"},   {50, "50"},   {100, "100"}, {200, "200"},   {500, "500"},
    {1000, "1k"}, {2000, "2k"}, {5000, "5k"}, {10000, "10k"}, {20000, "20k"},
};

// Where the pad puts a handle's centre for a frequency: the handle's x is the Frequency
// parameter's normalised value and it travels the pad's width less its own size.
double padX(double hz)
{
    const double v = frequencyScale.to_normalized(hz);
    const double travel = kXYPad.width() - kXYHandleSize;
    return kXYPad.left + v * travel + kXYHandleSize / 2.0;
}

void paintPadFrame(Painter& p, const Faces& faces)
{
    p.panel(kXYPad, 0, kColorWell, kColorEdge);
    const double bottom = kXYPad.bottom;
    for (const Mark& mark : kFrequencyMarks)
    {
        const double x = std::floor(padX(mark.hz)) + 0.5;
        // A faint line through the pad that shows between the meter squares, a tick under it.
        p.line(x, kXYPad.top + 1, x, bottom - 1, kColorEdge, 1.0, 0.6);
        p.line(x, bottom, x, bottom + 4, kColorDimCaption);
        p.text(faces.book, kMarkSize, mark.text, x + 0.5, bottom + 13, Align::kCentre,
               kColorDimCaption);
    }
    p.text(faces.book, kMarkSize, "Hz", kXYPad.left - 4, bottom + 13, Align::kRight,
           kColorDimCaption);
    // The meters behind the pad: inputs in the upper half, outputs in the lower, each
    // caption level with the middle of its half.
    const double middle = (kXYPad.top + kXYPad.bottom) / 2.0;
    p.text(faces.book, kMarkSize, "in", kXYPad.left - 4, middle - 30, Align::kRight,
           kColorDimCaption);
    p.text(faces.book, kMarkSize, "out", kXYPad.left - 4, middle + 40, Align::kRight,
           kColorDimCaption);
    p.text(faces.book, kMarkSize, "res", kXYPad.left - 4, kXYPad.top + 9, Align::kRight,
           kColorDimCaption);
}

void paintHeader(Painter& p, const Faces& faces)
{
    // The routing switch's picture only marks the chosen position; the names lie here.
    const Box& s = kRoutingSwitch;
    p.panel(s, 3, kColorWell, kColorEdge);
    const double third = s.width() / static_cast<double>(kRoutingPositions);
    for (int i = 1; i < kRoutingPositions; ++i)
    {
        const double x = std::floor(s.left + i * third) + 0.5;
        p.line(x, s.top + 4, x, s.bottom - 4, kColorEdge);
    }
    const double baseline = s.top + s.height() / 2.0 + 4;
    for (int i = 0; i < kRoutingPositions; ++i)
        p.text(faces.book, kRoutingNameSize, kRoutingNames[i], s.left + (i + 0.5) * third, baseline,
               Align::kCentre, kColorCaption);
    p.text(faces.book, kCaptionSize, "routing", s.left - 7, baseline, Align::kRight, kColorCaption);

    // The preset name is drawn in a well between its two buttons.
    p.panel(kPresetName, 3, kColorWell, kColorEdge);
    p.text(faces.book, kCaptionSize, "preset", kPresetPrevious.left - 5,
           (kPresetPrevious.top + kPresetPrevious.bottom) / 2.0 + 4, Align::kRight, kColorCaption);

    // Name and maker under the splash screen's click area.
    const double centre = (kSplashArea.left + kSplashArea.right) / 2.0;
    p.text(faces.bold, 22, kProductName, centre, 32, Align::kCentre, kColorOrange);
    p.text(faces.book, 11, kMakerName, centre, 49, Align::kCentre, kColorDimCaption);
}

void paintSections(Painter& p, const Faces& faces)
{
    for (const Title& t : kPanelTitles)
    {
        p.panel(t.panel, 4, kColorSection, kColorEdge);
        const double x = t.panel.left + 8;
        const double baseline = t.panel.top + 12;
        const double width =
            p.text(faces.bold, kTitleSize, t.text, x, baseline, Align::kLeft, kColorOrange);
        const double y = baseline - 3.5;
        p.line(std::round(x + width + 6), y, t.panel.right - 8, y, kColorEdge);
    }
    for (const Caption& c : kNumericCaptions)
    {
        const Box display = viewWithTag(c.tag);
        p.text(faces.book, kCaptionSize, c.text, display.left, display.top - 4, Align::kLeft,
               kColorCaption);
        const Box well{display.left - 3, display.top, display.left + c.wellWidth, display.bottom};
        p.panel(well, 3, kColorWell, kColorEdge);
    }
    // On the caption row of the LFO Rate display, just left of the button.
    p.text(faces.book, kCaptionSize, "sync", kSyncButton.left - 4,
           viewWithTag(Steinberg::Vst::kLfoRateId).top - 4, Align::kRight, kColorCaption);
    // The saturation slider's scale ends.
    const double y = kSaturationSlider.bottom + 10;
    p.text(faces.book, kMarkSize, "0", kSaturationSlider.left, y, Align::kLeft, kColorDimCaption);
    p.text(faces.book, kMarkSize, "max", kSaturationSlider.right, y, Align::kRight,
           kColorDimCaption);
}

cairo_surface_t* paintBackground(const Faces& faces)
{
    Painter p(kWindowWidth, kWindowHeight);
    cairo_pattern_t* ground = cairo_pattern_create_linear(0, 0, 0, kWindowHeight);
    cairo_pattern_add_color_stop_rgb(ground, 0, kColorSection.red / 255.0,
                                     kColorSection.green / 255.0, kColorSection.blue / 255.0);
    cairo_pattern_add_color_stop_rgb(ground, 1, kColorPanel.red / 255.0, kColorPanel.green / 255.0,
                                     kColorPanel.blue / 255.0);
    cairo_set_source(p.get(), ground);
    cairo_paint(p.get());
    cairo_pattern_destroy(ground);
    p.line(0, 63.5, kWindowWidth, 63.5, kColorEdge);

    paintHeader(p, faces);
    paintPadFrame(p, faces);
    paintSections(p, faces);
    return p.finish();
}

cairo_surface_t* paintSplash(const Faces& faces, const std::string& version)
{
    const int width = kSplashDisplay.width();
    const int height = kSplashDisplay.height();
    Painter p(width, height);
    p.panel({0, 0, width, height}, 0, kColorWell, kColorOrange);
    const double centre = width / 2.0;
    p.text(faces.bold, 52, kProductName, centre, 112, Align::kCentre, kColorOrange);
    p.text(faces.book, 16, std::string("dual filter by ") + kMakerName, centre, 146, Align::kCentre,
           kColorCaption);
    p.text(faces.book, 12, "version " + version, centre, 206, Align::kCentre, kColorDimCaption);
    return p.finish();
}

// Two pictures of the sync button, off above on.
cairo_surface_t* paintSyncSwitch()
{
    const int width = kSyncButton.width();
    const int height = kSyncButton.height();
    Painter p(width, 2 * height);
    for (int on = 0; on < 2; ++on)
    {
        const int top = on * height;
        p.panel({0, top, width, top + height}, 3, on ? kColorOrange : kColorWell,
                on ? kColorOrange : kColorEdge);
        // The lamp: lit white when on, a dark dot when off.
        p.roundedRectangle(width / 2.0 - 4, top + 3, width / 2.0 + 4, top + height - 3, 2);
        p.fill(on ? VSTGUI::kWhiteCColor : kColorEdge);
    }
    return p.finish();
}

// Three pictures of the routing switch, one per position: each marks its third and lets
// the names of the background show through.
cairo_surface_t* paintModeSwitch()
{
    const int width = kRoutingSwitch.width();
    const int height = kRoutingSwitch.height();
    Painter p(width, kRoutingPositions * height);
    const double third = width / static_cast<double>(kRoutingPositions);
    for (int i = 0; i < kRoutingPositions; ++i)
    {
        const double top = i * height;
        const double left = std::floor(i * third) + 1.5;
        const double right = std::floor((i + 1) * third) - 0.5;
        p.roundedRectangle(left, top + 1.5, right, top + height - 1.5, 3);
        p.fill(kColorOrange, 0.4);
        p.roundedRectangle(left, top + 1.5, right, top + height - 1.5, 3);
        p.stroke(kColorOrange, 1.5);
    }
    return p.finish();
}

// A preset button: released above, pressed below; an arrow pointing left or right.
cairo_surface_t* paintPresetButton(const Box& box, bool pointsLeft)
{
    const int width = box.width();
    const int height = box.height();
    Painter p(width, 2 * height);
    for (int pressed = 0; pressed < 2; ++pressed)
    {
        const int top = pressed * height;
        p.panel({0, top, width, top + height}, 2, pressed ? kColorOrange : kColorWell,
                pressed ? kColorOrange : kColorEdge);
        const double tip = pointsLeft ? 2.5 : width - 2.5;
        const double back = pointsLeft ? width - 3.5 : 3.5;
        cairo_t* c = p.get();
        cairo_new_path(c);
        cairo_move_to(c, tip, top + height / 2.0);
        cairo_line_to(c, back, top + 2.5);
        cairo_line_to(c, back, top + height - 2.5);
        cairo_close_path(c);
        p.fill(pressed ? VSTGUI::kWhiteCColor : kColorCaption);
    }
    return p.finish();
}

// The slider's groove, as wide as the slider.
cairo_surface_t* paintSliderBackground()
{
    const int width = kSaturationSlider.width();
    const int height = kSaturationSlider.height();
    Painter p(width, height);
    p.panel({0, 0, width, height}, height / 2.0, kColorWell, kColorEdge);
    p.line(4, height / 2.0, width - 4, height / 2.0, kColorEdge);
    return p.finish();
}

constexpr int kSliderHandleWidth = 9;

cairo_surface_t* paintSliderHandle()
{
    const int height = kSaturationSlider.height();
    Painter p(kSliderHandleWidth, height);
    p.roundedRectangle(0.5, 0.5, kSliderHandleWidth - 0.5, height - 0.5, 2);
    p.fill(kColorOrange);
    p.line(kSliderHandleWidth / 2.0, 2.5, kSliderHandleWidth / 2.0, height - 2.5, kColorBrown);
    return p.finish();
}

} // namespace

bool paintPictures(const std::string& version, std::vector<Picture>& pictures, std::string& error)
{
    pictures.clear();
    Faces faces;
    for (const FontFace* face : {&faces.book, &faces.bold})
        if (!face->isValid())
        {
            error = face->error();
            return false;
        }
    pictures = {
        {kBackgroundPicture, paintBackground(faces)},
        {kSplashPicture, paintSplash(faces, version)},
        {kSyncSwitchPicture, paintSyncSwitch()},
        {kModeSwitchPicture, paintModeSwitch()},
        {kPresetPreviousPicture, paintPresetButton(kPresetPrevious, true)},
        {kPresetNextPicture, paintPresetButton(kPresetNext, false)},
        {kSliderBackgroundPicture, paintSliderBackground()},
        {kSliderHandlePicture, paintSliderHandle()},
    };
    return true;
}

} // namespace Resources
} // namespace Veltrane
