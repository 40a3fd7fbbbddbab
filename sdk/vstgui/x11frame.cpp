#include "vstgui/x11frame.h"

#include "vstgui/cairodrawcontext.h"
#include "vstgui/cframe.h"
#include "vstgui/x11connection.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>

namespace VSTGUI
{

// The parent pointer carries a window ID, not an address. The frame takes over the connection
// reference acquired here and gives it back in its destructor; without a display the result is
// null.
IPlatformFrame* createX11PlatformFrame(CFrame* frame, void* parent, const CRect& size)
{
    X11::Connection* connection = X11::Connection::acquire();
    if (!connection)
        return nullptr;
    return new X11::X11Frame(frame, connection, reinterpret_cast<uintptr_t>(parent), size);
}

namespace X11
{
namespace
{

// Button 2 is the middle button in X and button 3 the right one. A state of Button1Mask and
// ShiftMask, for example, becomes kLButton | kShift.
CButtonState translateState(unsigned int state)
{
    int32 result = 0;
    if (state & Button1Mask)
        result |= kLButton;
    if (state & Button2Mask)
        result |= kMButton;
    if (state & Button3Mask)
        result |= kRButton;
    if (state & ShiftMask)
        result |= kShift;
    if (state & ControlMask)
        result |= kControl;
    if (state & Mod1Mask)
        result |= kAlt;
    if (state & Mod4Mask)
        result |= kApple;
    return result;
}

// Returns 0 for buttons the frame does not handle, which handleEvent() takes as the sign to skip
// the event.
int32 translateButton(unsigned int button)
{
    switch (button)
    {
    case Button1:
        return kLButton;
    case Button2:
        return kMButton;
    case Button3:
        return kRButton;
    default:
        return 0;
    }
}

constexpr unsigned int kButtonStateMask = Button1Mask | Button2Mask | Button3Mask;

// LeaveWindowMask for the drags that end with the window's pointer grab (see LeaveNotify).
constexpr long kWindowEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask |
                                  PointerMotionMask | LeaveWindowMask | StructureNotifyMask;

constexpr struct
{
    KeySym keySym;
    VstVirtualKey key;
} kVirtualKeys[] = {
    {XK_BackSpace, VKEY_BACK},   {XK_Tab, VKEY_TAB},
    {XK_ISO_Left_Tab, VKEY_TAB}, {XK_Return, VKEY_RETURN},
    {XK_Escape, VKEY_ESCAPE},    {XK_space, VKEY_SPACE},
    {XK_End, VKEY_END},          {XK_Home, VKEY_HOME},
    {XK_Left, VKEY_LEFT},        {XK_Up, VKEY_UP},
    {XK_Right, VKEY_RIGHT},      {XK_Down, VKEY_DOWN},
    {XK_Page_Up, VKEY_PAGEUP},   {XK_Page_Down, VKEY_PAGEDOWN},
    {XK_KP_Enter, VKEY_ENTER},   {XK_Delete, VKEY_DELETE},
};

VstKeyCode translateKey(XKeyEvent& event)
{
    VstKeyCode keyCode;
    char text[8];
    KeySym keySym = NoSymbol;
    // The key as the modifiers make it (Shift's capitals, the keypad's Num Lock).
    XLookupString(&event, text, sizeof(text), &keySym, nullptr);
    for (const auto& entry : kVirtualKeys)
        if (entry.keySym == keySym)
            keyCode.virt = static_cast<unsigned char>(entry.key);
    // Latin-1 key symbols are their characters' code points.
    if ((keySym >= 0x20 && keySym <= 0x7e) || (keySym >= 0xa0 && keySym <= 0xff))
        keyCode.character = static_cast<int32>(keySym);
    if (event.state & ShiftMask)
        keyCode.modifier |= MODIFIER_SHIFT;
    if (event.state & Mod1Mask)
        keyCode.modifier |= MODIFIER_ALTERNATE;
    if (event.state & Mod4Mask)
        keyCode.modifier |= MODIFIER_COMMAND;
    if (event.state & ControlMask)
        keyCode.modifier |= MODIFIER_CONTROL;
    return keyCode;
}

} // namespace

X11Frame::X11Frame(CFrame* frame, Connection* connection, ::Window parent, const CRect& size)
    : frame(frame), connection(connection), display(connection->getDisplay()),
      width(std::max(1, static_cast<int>(size.getWidth()))),
      height(std::max(1, static_cast<int>(size.getHeight())))
{
    XSetWindowAttributes attributes{};
    attributes.event_mask = kWindowEventMask;
    attributes.background_pixmap = None; // the pixmap covers it: no flash of a background
    window = XCreateWindow(display, parent, 0, 0, static_cast<unsigned>(width),
                           static_cast<unsigned>(height), 0, CopyFromParent, InputOutput,
                           CopyFromParent, CWEventMask | CWBackPixmap, &attributes);
    XWindowAttributes actual{};
    if (!window || !XGetWindowAttributes(display, window, &actual))
    {
        // No such parent window (the error is trapped): the frame stays without a window.
        window = 0;
        return;
    }
    visual = actual.visual;
    depth = actual.depth;
    // XEmbed: protocol version 0, mapped.
    const Atom xembedInfo = XInternAtom(display, "_XEMBED_INFO", False);
    const long info[2] = {0, 1};
    XChangeProperty(display, window, xembedInfo, xembedInfo, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(info), 2);
    gc = XCreateGC(display, window, 0, nullptr);
    createBackBuffer();
    connection->addFrame(this);
    XMapWindow(display, window);
    invalidRect(CRect(0, 0, width, height));
    XFlush(display);
}

X11Frame::~X11Frame()
{
    // The frame leaves the connection's list first, so no further event or paint reaches it. The
    // connection is released last, because that may close the display the other steps use.
    connection->removeFrame(this);
    destroyBackBuffer();
    if (gc)
        XFreeGC(display, gc);
    if (window)
        XDestroyWindow(display, window); // trapped if the host destroyed it already
    XFlush(display);
    connection->release();
}

void X11Frame::createBackBuffer()
{
    // The pixmap takes the window's depth, which XCopyArea requires of source and target.
    backBuffer = XCreatePixmap(display, window, static_cast<unsigned>(width),
                               static_cast<unsigned>(height), static_cast<unsigned>(depth));
    backSurface = cairo_xlib_surface_create(display, backBuffer, visual, width, height);
}

void X11Frame::destroyBackBuffer()
{
    // The surface goes before the pixmap it draws on. Clearing both fields makes a second call
    // harmless.
    if (backSurface)
        cairo_surface_destroy(backSurface);
    if (backBuffer)
        XFreePixmap(display, backBuffer);
    backSurface = nullptr;
    backBuffer = 0;
}

void X11Frame::invalidRect(const CRect& rect)
{
    invalid.unite(rect);
}

void X11Frame::update()
{
    // Handles the waiting events and paints for all frames on the connection, not just this one.
    // Called during dispatch it does nothing, and the area is painted when that dispatch ends.
    connection->processEvents();
}

void X11Frame::paint()
{
    CRect area(invalid);
    area.bound(CRect(0, 0, width, height));
    // Cleared before drawing, so that an area invalidated by the drawing itself is kept for the
    // next paint.
    invalid = CRect();
    if (area.isEmpty() || !window || !backSurface)
        return;
    {
        // The inner block ends the context before the copy below, as the drawing has to be in the
        // pixmap by then.
        CCairoDrawContext context(backSurface, CRect(0, 0, width, height));
        context.setClipRect(area);
        frame->drawRect(&context, area);
    }
    XCopyArea(display, backBuffer, window, gc, static_cast<int>(area.left),
              static_cast<int>(area.top), static_cast<unsigned>(area.getWidth()),
              static_cast<unsigned>(area.getHeight()), static_cast<int>(area.left),
              static_cast<int>(area.top));
    XFlush(display);
}

bool X11Frame::setSize(const CRect& size)
{
    const int newWidth = std::max(1, static_cast<int>(size.getWidth()));
    const int newHeight = std::max(1, static_cast<int>(size.getHeight()));
    if (!window)
        return false;
    XResizeWindow(display, window, static_cast<unsigned>(newWidth),
                  static_cast<unsigned>(newHeight));
    // A new pixmap is made only for a new size. Since width and height are updated here, the
    // ConfigureNotify that follows finds them equal and does not repeat the work.
    if (newWidth != width || newHeight != height)
    {
        width = newWidth;
        height = newHeight;
        destroyBackBuffer();
        createBackBuffer();
    }
    invalidRect(CRect(0, 0, width, height));
    XFlush(display);
    return true;
}

bool X11Frame::getCurrentMouseLocation(CPoint& where) const
{
    if (!window)
        return false;
    ::Window root, child;
    int rootX, rootY, x, y;
    unsigned int mask;
    // XQueryPointer gives False when the pointer is on another screen; where is then left
    // unchanged.
    if (!XQueryPointer(display, window, &root, &child, &rootX, &rootY, &x, &y, &mask))
        return false;
    where = CPoint(x, y);
    return true;
}

void X11Frame::setWantsKeyPresses(bool wanted)
{
    if (wanted == wantsKeyPresses)
        return;
    wantsKeyPresses = wanted;
    if (!window)
        return;
    XSelectInput(display, window, kWindowEventMask | (wanted ? KeyPressMask : 0));
    // Sent at once: a key typed from now on is to stop here, or from now on to pass on.
    XFlush(display);
}

void* X11Frame::getWindowHandle() const
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(window));
}

void X11Frame::releaseLostButtons(const CPoint& where, const CButtonState& state)
{
    // A button pressed here that the server's state (the buttons held before this event)
    // shows up was released where this window did not hear it, another client having
    // taken the pointer meanwhile: its release comes first, so that no drag outlives its
    // button.
    const int32 lost = heldButtons & ~state.getButtonState();
    if (!lost)
        return;
    heldButtons &= ~lost;
    for (const int32 button : {kLButton, kMButton, kRButton})
        if (lost & button)
        {
            CPoint releasedAt(where);
            frame->onMouseUp(releasedAt, CButtonState(button | state.getModifierState()));
        }
}

bool X11Frame::isViewable() const
{
    XWindowAttributes attributes{};
    return window && XGetWindowAttributes(display, window, &attributes) &&
           attributes.map_state == IsViewable;
}

void X11Frame::handleEvent(XEvent& event)
{
    switch (event.type)
    {
    case Expose:
        invalidRect(CRect(event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                          event.xexpose.y + event.xexpose.height));
        break;
    case ButtonPress:
    case ButtonRelease:
    {
        const int32 button = translateButton(event.xbutton.button);
        if (!button)
            break; // the wheel's buttons
        CPoint where(event.xbutton.x, event.xbutton.y);
        const CButtonState buttons(translateState(event.xbutton.state & ~kButtonStateMask) |
                                   button);
        releaseLostButtons(where, translateState(event.xbutton.state));
        if (event.type == ButtonPress)
        {
            heldButtons |= button;
            frame->onMouseDown(where, buttons);
        }
        else
        {
            heldButtons &= ~button;
            frame->onMouseUp(where, buttons);
        }
        break;
    }
    case MotionNotify:
    {
        CPoint where(event.xmotion.x, event.xmotion.y);
        const CButtonState buttons = translateState(event.xmotion.state);
        releaseLostButtons(where, buttons);
        frame->onMouseMoved(where, buttons);
        break;
    }
    case LeaveNotify:
        // A drag goes on outside the window: its press grabbed the pointer for this window,
        // which gets the moves and the release wherever they are. When the window stops
        // being viewable (the host hides its window and keeps ours in it) the server ends
        // that grab, and the release goes elsewhere or nowhere. The pointer leaves the window
        // then: through the grab's end (NotifyUngrab) when it was outside, which holds even
        // if the window is shown again before this event is read, else as it leaves a window
        // no longer viewable. The drag ends there, as released.
        if (heldButtons && (event.xcrossing.mode == NotifyUngrab || !isViewable()))
        {
            CPoint where(event.xcrossing.x, event.xcrossing.y);
            releaseLostButtons(where, translateState(event.xcrossing.state & ~kButtonStateMask));
        }
        break;
    case KeyPress:
    {
        VstKeyCode keyCode = translateKey(event.xkey);
        frame->onKeyDown(keyCode);
        break;
    }
    case ConfigureNotify:
        if (event.xconfigure.width != width || event.xconfigure.height != height)
        {
            width = std::max(1, event.xconfigure.width);
            height = std::max(1, event.xconfigure.height);
            destroyBackBuffer();
            createBackBuffer();
            invalidRect(CRect(0, 0, width, height));
        }
        break;
    case DestroyNotify:
        if (event.xdestroywindow.window == window)
        {
            // Gone with the host's window: nothing of ours to destroy or draw into.
            destroyBackBuffer();
            window = 0;
        }
        break;
    default:
        break;
    }
}

} // namespace X11
} // namespace VSTGUI
