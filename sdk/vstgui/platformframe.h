// What a frame needs from the window system: the window itself, repainting, resizing, the
// pointer's position and, on request, the keyboard. The X11 window is the one
// implementation; a frame without a parent window has none and is drawn only when asked to.
#pragma once

#include "vstgui/crect.h"

namespace VSTGUI
{

class CFrame;

class IPlatformFrame
{
  public:
    virtual ~IPlatformFrame() = default;
    // rect in frame coordinates; painted at the next update().
    virtual void invalidRect(const CRect& rect) = 0;
    // Paints what was invalidated since the last update.
    virtual void update() = 0;
    virtual bool setSize(const CRect& size) = 0;
    virtual bool getCurrentMouseLocation(CPoint& where) const = 0;
    // Whether the window takes the key presses typed over it. While it does they stop there
    // and never reach the host's window, whose shortcuts they would otherwise be.
    virtual void setWantsKeyPresses(bool wanted) = 0;
    // The native window (an X11 Window id).
    virtual void* getWindowHandle() const = 0;
};

// Opens a child window of parent (an X11 Window id) that shows frame. Null when no
// connection to the display could be opened.
IPlatformFrame* createX11PlatformFrame(CFrame* frame, void* parent, const CRect& size);

} // namespace VSTGUI
