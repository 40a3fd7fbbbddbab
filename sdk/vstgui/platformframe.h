// What a frame needs from the window system: the window itself, repainting, resizing and
// the pointer's position. The X11 window is the one implementation; a frame without a
// parent window has none and is drawn only when asked to.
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
    // The native window (an X11 Window id).
    virtual void* getWindowHandle() const = 0;
};

// Opens a child window of parent (an X11 Window id) that shows frame. Null when no
// connection to the display could be opened.
IPlatformFrame* createX11PlatformFrame(CFrame* frame, void* parent, const CRect& size);

} // namespace VSTGUI
