// EditorWindow: a host's top-level X11 window into which a plug-in view is attached, on a
// connection of its own. It attaches and removes a view as hosts do, sends mouse events
// to the view's window, and reads back what is on screen.
#pragma once

#include "pluginterfaces/gui/iplugview.h"

#include <X11/Xlib.h>
#include <cairo.h>
#include <cstdint>
#include <string>

namespace offlinehost
{

class PlugFrame;

class EditorWindow
{
  public:
    /** Opens a window on displayName (the DISPLAY variable when null). */
    EditorWindow(int width, int height, const char* displayName = nullptr);
    ~EditorWindow();
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    bool isOpen() const { return window != 0; }
    ::Window handle() const { return window; }
    ::Display* connection() const { return display; }

    void resize(int width, int height);
    /** The window goes away, as when a host closes it before removing the view. */
    void destroy();

    /** As a host attaches a view: frame, platform check, size, attached. */
    Steinberg::tresult attach(Steinberg::IPlugView* view, PlugFrame* frame);
    /** removed, then no frame. */
    Steinberg::tresult detach(Steinberg::IPlugView* view);

    /** The first child window (the view's), 0 when none. */
    ::Window child() const;
    bool windowSize(::Window w, int& width, int& height) const;

    /** Mouse events at (x, y) of the view's window; button 1 left, 3 right. */
    void press(int x, int y, unsigned button = 1, unsigned modifiers = 0);
    void release(int x, int y, unsigned button = 1, unsigned modifiers = 0);
    void move(int x, int y, unsigned stateMask);
    void click(int x, int y, unsigned button = 1, unsigned modifiers = 0);
    /** Puts the real pointer at (x, y) of the view's window: the events above are sent,
        and leave it where it was, but a view that asks the server where the pointer is
        (to pop a menu up there) gets its place. */
    void warpPointer(int x, int y);

    /** What the window shows, children included; null when it cannot be read. */
    cairo_surface_t* screenshot() const;
    /** 0xRRGGBB of one pixel of the screen contents, or -1 when unreadable. */
    int64_t pixel(int x, int y) const;
    bool writeScreenshot(const std::string& pngPath) const;
    /** Round trip: everything sent so far has reached the server. */
    void sync() const;

  private:
    void sendButton(int type, int x, int y, unsigned button, unsigned state);

    ::Display* display = nullptr;
    ::Window window = 0;
    int width;
    int height;
};

} // namespace offlinehost
