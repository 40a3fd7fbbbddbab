// The frame's X11 window: a child of the host's window, painted through an off-screen
// pixmap with cairo; its mouse events become the frame's, in frame coordinates, and so do
// its key presses while the frame asks for them. A button pressed here is released to the
// frame once: at its release, at the first event that shows it up when the release went
// elsewhere, or when the window stops being viewable during the drag.
#pragma once

#include "vstgui/cbuttonstate.h"
#include "vstgui/platformframe.h"

#include <X11/Xlib.h>
#include <cairo.h>

namespace VSTGUI
{
namespace X11
{

class Connection;

class X11Frame : public IPlatformFrame
{
  public:
    X11Frame(CFrame* frame, Connection* connection, ::Window parent, const CRect& size);
    ~X11Frame() override;

    void invalidRect(const CRect& rect) override;
    void update() override;
    bool setSize(const CRect& size) override;
    bool getCurrentMouseLocation(CPoint& where) const override;
    void setWantsKeyPresses(bool wanted) override;
    void* getWindowHandle() const override;

    ::Window getWindow() const { return window; }
    void handleEvent(XEvent& event);
    // Draws the invalidated area into the pixmap and shows it.
    void paint();

  private:
    void createBackBuffer();
    void destroyBackBuffer();
    // Reports the releases this window missed, from the buttons an event says are held.
    void releaseLostButtons(const CPoint& where, const CButtonState& state);
    // Mapped, and so are all its ancestors (asks the server).
    bool isViewable() const;

    CFrame* frame;
    Connection* connection;
    ::Display* display;
    ::Window window{0};
    Visual* visual{nullptr};
    int depth{0};
    Pixmap backBuffer{0};
    cairo_surface_t* backSurface{nullptr};
    GC gc{nullptr};
    int width;
    int height;
    CRect invalid;
    int32 heldButtons{0}; // pressed in this window and not yet released, as CButton bits
    bool wantsKeyPresses{false};
};

} // namespace X11
} // namespace VSTGUI
