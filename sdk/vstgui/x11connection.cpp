/*
 * Shares one display connection among all frames and counts its users. The run loop reports the
 * descriptor as readable, processEvents() gives each event to the frame that owns the window, and
 * then the frames paint. While the connection is open an error handler sorts its errors from those
 * of other connections. A frame pairs acquire() with release(), and addFrame() with removeFrame().
 */
#include "vstgui/x11connection.h"

#include "vstgui/x11frame.h"

#include <algorithm>

namespace VSTGUI
{
namespace X11
{
namespace
{

Connection* shared = nullptr;
::Display* trappedDisplay = nullptr;
XErrorHandler previousHandler = nullptr;
uint64 errorCount = 0;

// Xlib has one error handler for the whole process, so the display decides whether an error is
// ours to count or is passed on.
int trapErrors(::Display* display, XErrorEvent* event)
{
    if (display == trappedDisplay)
    {
        ++errorCount;
        return 0;
    }
    return previousHandler ? previousHandler(display, event) : 0;
}

} // namespace

Connection* Connection::acquire()
{
    // A new connection starts with users at 1, so only later callers raise the count.
    if (shared)
    {
        shared->users++;
        return shared;
    }
    ::Display* display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    shared = new Connection(display);
    return shared;
}

Connection::Connection(::Display* d) : display(d)
{
    // Set before the handler is installed, so the handler recognises this connection from its
    // first error on.
    trappedDisplay = display;
    previousHandler = XSetErrorHandler(trapErrors);
    RunLoop::addEventHandler(ConnectionNumber(display), this);
}

Connection::~Connection()
{
    // The descriptor is unwatched before it is closed. XSync then waits for the server to answer
    // the last requests, so their errors arrive while trapErrors is still in place.
    RunLoop::removeEventHandler(this);
    XSync(display, False);
    XCloseDisplay(display);
    // Give back the handler we replaced, unless someone has put another one in since.
    XErrorHandler current = XSetErrorHandler(previousHandler);
    if (current != trapErrors)
        XSetErrorHandler(current);
    trappedDisplay = nullptr;
}

void Connection::release()
{
    if (--users > 0)
        return;
    shared = nullptr;
    delete this;
}

void Connection::addFrame(X11Frame* frame)
{
    frames.push_back(frame);
}

void Connection::removeFrame(X11Frame* frame)
{
    frames.erase(std::remove(frames.begin(), frames.end(), frame), frames.end());
}

void Connection::processEvents()
{
    // A call from inside a handler, for instance through X11Frame::update(), returns at once; the
    // outer loop picks up the waiting events.
    if (dispatching)
        return;
    dispatching = true;
    // The queue is emptied completely, because events Xlib has already read into memory do not
    // make the descriptor readable again.
    while (XPending(display) > 0)
    {
        XEvent event;
        XNextEvent(display, &event);
        const std::vector<X11Frame*> current(frames);
        for (X11Frame* frame : current)
        {
            // A handler may close a frame: look it up again before each delivery.
            if (std::find(frames.begin(), frames.end(), frame) == frames.end())
                continue;
            if (frame->getWindow() == event.xany.window)
            {
                frame->handleEvent(event);
                break;
            }
        }
    }
    // Painting waits until all events are handled, so several exposures of a frame cost one paint.
    const std::vector<X11Frame*> current(frames);
    for (X11Frame* frame : current)
        frame->paint();
    dispatching = false;
}

uint64 Connection::getErrorCount()
{
    return errorCount;
}

} // namespace X11
} // namespace VSTGUI
