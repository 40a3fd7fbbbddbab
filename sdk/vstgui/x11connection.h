// The layer's own connection to the X server, shared by all frames of the process. Its
// descriptor is watched through the run loop; errors on it are counted and dropped (a host
// may destroy its window before it removes the view, and Xlib's default handler would end
// the host), while errors on other connections go to the handler that was in place.
#pragma once

#include "vstgui/x11runloop.h"

#include <X11/Xlib.h>

#include <vector>

namespace VSTGUI
{
namespace X11
{

class X11Frame;

class Connection final : public IEventHandler
{
  public:
    // Opens the connection on the first use; null when the display cannot be opened.
    static Connection* acquire();
    void release();

    ::Display* getDisplay() const { return display; }

    void addFrame(X11Frame* frame);
    void removeFrame(X11Frame* frame);

    // Reads and dispatches every waiting event, then paints what they invalidated.
    void processEvents();
    void onEvent() override { processEvents(); }

    // Errors trapped on this connection since it was opened.
    static uint64 getErrorCount();

  private:
    explicit Connection(::Display* display);
    ~Connection();

    ::Display* display;
    int32 users{1};
    bool dispatching{false};
    std::vector<X11Frame*> frames;
};

} // namespace X11
} // namespace VSTGUI
