// Helpers shared by the view-layer tests: a draw context that records its calls, a run
// loop driven by hand, a listener that records what it hears, and pictures written to a
// temporary resource folder.
#pragma once

#include "vstgui/vstgui.h"

#include "../temp_folder.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <poll.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace vstgui_test
{

using namespace VSTGUI;

inline std::string describe(const CRect& r)
{
    std::ostringstream s;
    s << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    return s.str();
}

// Records every primitive with the clip it was drawn under, in surface coordinates.
class RecordingContext : public CDrawContext
{
  public:
    explicit RecordingContext(const CRect& surface = CRect(0, 0, 500, 500)) : CDrawContext(surface)
    {
    }

    void lineTo(const CPoint& p) override
    {
        record("line " + describe(CRect(penLocation.x, penLocation.y, p.x, p.y)));
        penLocation = p;
    }
    void drawRect(const CRect& r, const CDrawStyle style) override
    {
        record("rect " + describe(moved(r)) + " style " + std::to_string(style));
    }
    void drawEllipse(const CRect& r, const CDrawStyle style) override
    {
        record("ellipse " + describe(moved(r)) + " style " + std::to_string(style));
    }
    void drawBitmap(CBitmap*, const CRect& dest, const CPoint& offset, float alpha) override
    {
        std::ostringstream s;
        s << "bitmap " << describe(moved(dest)) << " from " << offset.x << "," << offset.y
          << " alpha " << alpha;
        record(s.str());
    }
    using CDrawContext::drawString;
    void drawString(UTF8StringPtr string, const CPoint& p, bool) override
    {
        std::ostringstream s;
        s << "text " << string << " at " << (p.x + state.offset.x) << "," << (p.y + state.offset.y);
        record(s.str());
    }
    CCoord getStringWidth(UTF8StringPtr string) override
    {
        return 6.0 * static_cast<CCoord>(std::strlen(string));
    }

    std::vector<std::string> calls;
    std::vector<CRect> clips; // the clip of each call

  private:
    CRect moved(CRect r) const { return r.offset(state.offset); }
    void record(const std::string& call)
    {
        calls.push_back(call);
        clips.push_back(state.clip);
    }
};

// A run loop driven by the test: fireTimers calls every registered timer once, pump waits
// up to timeoutMs for a watched descriptor and calls the handlers of those ready.
class TestRunLoop : public X11::IRunLoop
{
  public:
    struct Timer
    {
        X11::ITimerHandler* handler;
        uint64 interval;
    };
    struct Event
    {
        X11::IEventHandler* handler;
        int fd;
    };

    bool registerEventHandler(int fd, X11::IEventHandler* handler) override
    {
        events.push_back({handler, fd});
        return true;
    }
    void unregisterEventHandler(X11::IEventHandler* handler) override
    {
        for (auto it = events.begin(); it != events.end(); ++it)
            if (it->handler == handler)
            {
                events.erase(it);
                return;
            }
    }
    bool registerTimer(uint64 interval, X11::ITimerHandler* handler) override
    {
        timers.push_back({handler, interval});
        return true;
    }
    void unregisterTimer(X11::ITimerHandler* handler) override
    {
        for (auto it = timers.begin(); it != timers.end(); ++it)
            if (it->handler == handler)
            {
                timers.erase(it);
                return;
            }
    }

    void fireTimers()
    {
        const auto current = timers;
        for (const Timer& t : current)
            if (isTimer(t.handler))
                t.handler->onTimer();
    }
    bool isTimer(X11::ITimerHandler* handler) const
    {
        for (const Timer& t : timers)
            if (t.handler == handler)
                return true;
        return false;
    }
    // True when some handler was called.
    bool pump(int timeoutMs)
    {
        std::vector<pollfd> fds;
        for (const Event& e : events)
            fds.push_back({e.fd, POLLIN, 0});
        if (fds.empty() || poll(fds.data(), fds.size(), timeoutMs) <= 0)
            return false;
        const auto current = events;
        for (size_t i = 0; i < fds.size(); ++i)
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR))
                for (const Event& e : events)
                    if (e.handler == current[i].handler)
                    {
                        e.handler->onEvent();
                        break;
                    }
        return true;
    }

    std::vector<Timer> timers;
    std::vector<Event> events;
};

class RecordingListener : public CControlListener
{
  public:
    void valueChanged(CControl* control) override
    {
        values.push_back(control->getValue());
        log.push_back("value " + std::to_string(control->getTag()));
    }
    int32 controlModifierClicked(CControl* control, CButtonState) override
    {
        log.push_back("modifier " + std::to_string(control->getTag()));
        return takeModifierClicks ? 1 : 0;
    }
    void controlBeginEdit(CControl* control) override
    {
        log.push_back("begin " + std::to_string(control->getTag()));
    }
    void controlEndEdit(CControl* control) override
    {
        log.push_back("end " + std::to_string(control->getTag()));
    }

    bool takeModifierClicks{false};
    std::vector<float> values;
    std::vector<std::string> log;
};

// Writes a PNG of width x height to path whose pixels color(x, y) gives (ARGB,
// premultiplied alpha).
template <typename Color>
void writePixels(const std::string& path, int width, int height, Color color)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    auto* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            *reinterpret_cast<uint32_t*>(data + y * stride + 4 * x) = color(x, y);
    cairo_surface_mark_dirty(s);
    cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
}

// A temporary resource folder for the layer, removed with the object.
class ResourceFolder : public TempFolder
{
  public:
    ResourceFolder() : TempFolder("vstgui-resources") { setResourceFolder(path); }
    ~ResourceFolder() { setResourceFolder(""); }
    // Writes a PNG whose rows are painted by rowColor (ARGB, premultiplied alpha).
    template <typename RowColor>
    void writePng(const std::string& name, int width, int height, RowColor rowColor)
    {
        writePixels(file(name), width, height, rowColor);
    }
};

// An image surface to draw into and read back.
class Canvas
{
  public:
    Canvas(int width, int height)
        : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height))
    {
    }
    ~Canvas() { cairo_surface_destroy(surface); }
    // ARGB of a pixel, premultiplied as cairo keeps it.
    uint32_t pixel(int x, int y)
    {
        cairo_surface_flush(surface);
        const auto* data = cairo_image_surface_get_data(surface);
        return *reinterpret_cast<const uint32_t*>(
            data + y * cairo_image_surface_get_stride(surface) + 4 * x);
    }
    cairo_surface_t* surface;
};

// Mouse events to a frame, as its window sends them.
inline CMouseEventResult mouseDown(CFrame* frame, CCoord x, CCoord y, int32 buttons = kLButton)
{
    CPoint where(x, y);
    return frame->onMouseDown(where, buttons);
}
inline void mouseMoved(CFrame* frame, CCoord x, CCoord y, int32 buttons = kLButton)
{
    CPoint where(x, y);
    frame->onMouseMoved(where, buttons);
}
inline void mouseUp(CFrame* frame, CCoord x, CCoord y, int32 buttons = kLButton)
{
    CPoint where(x, y);
    frame->onMouseUp(where, buttons);
}

constexpr uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

} // namespace vstgui_test
