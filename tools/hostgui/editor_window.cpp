/*
 * Runs the host's side of a plug-in editor over Xlib. The constructor opens a connection and a
 * window, attach embeds a view in it, and the mouse methods then address the first child window,
 * looked up afresh on each call. The window id doubles as the open flag: when it is 0, after a
 * failed connection or destroy, resizing, input and screenshots do nothing or report failure. The
 * stored width and height follow resize and set the area that screenshots read.
 */
#include "editor_window.h"

#include "plug_frame.h"

#include <X11/Xutil.h>

using namespace Steinberg;

namespace offlinehost
{

EditorWindow::EditorWindow(int width, int height, const char* displayName)
    : width(width), height(height)
{
    display = XOpenDisplay(displayName);
    // Leaves window at 0, so isOpen reports the failure.
    if (!display)
        return;
    const int screen = DefaultScreen(display);
    window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0,
                                 static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                 BlackPixel(display, screen), BlackPixel(display, screen));
    XMapWindow(display, window);
    XSync(display, False);
}

EditorWindow::~EditorWindow()
{
    // The window belongs to the connection, so it goes first.
    destroy();
    if (display)
        XCloseDisplay(display);
}

void EditorWindow::resize(int newWidth, int newHeight)
{
    if (!window)
        return;
    width = newWidth;
    height = newHeight;
    XResizeWindow(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display, False);
}

void EditorWindow::destroy()
{
    if (!window)
        return;
    // The server destroys the child windows along with this one, including an embedded view's. The
    // connection stays open until the destructor.
    XDestroyWindow(display, window);
    XSync(display, False);
    // Makes a second destroy, such as the destructor's, a no-op.
    window = 0;
}

tresult EditorWindow::attach(IPlugView* view, PlugFrame* frame)
{
    if (!view || !window)
        return kInvalidArgument;
    // The frame comes before attached so that the view can already reach it, and through it the
    // run loop, while it sets itself up.
    view->setFrame(frame);
    if (view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) != kResultTrue)
        return kResultFalse;
    ViewRect size;
    // The window takes the view's size before embedding; an empty or negative size is ignored and
    // the current one kept.
    if (view->getSize(&size) == kResultTrue && size.getWidth() > 0 && size.getHeight() > 0)
        resize(size.getWidth(), size.getHeight());
    // The window id itself travels in the pointer argument, not the address of a variable holding
    // it.
    return view->attached(reinterpret_cast<void*>(window), kPlatformTypeX11EmbedWindowID);
}

tresult EditorWindow::detach(IPlugView* view)
{
    if (!view)
        return kInvalidArgument;
    // The frame is withdrawn only after removed, so the view can still use it while it shuts down.
    const tresult result = view->removed();
    view->setFrame(nullptr);
    return result;
}

::Window EditorWindow::child() const
{
    if (!window)
        return 0;
    ::Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return 0;
    // XQueryTree lists children from the bottom of the stacking order up, so with several children
    // this is the lowest one.
    const ::Window first = count > 0 ? children[0] : 0;
    if (children)
        XFree(children);
    return first;
}

bool EditorWindow::windowSize(::Window w, int& outWidth, int& outHeight) const
{
    XWindowAttributes attributes;
    if (!w || !XGetWindowAttributes(display, w, &attributes))
        return false;
    outWidth = attributes.width;
    outHeight = attributes.height;
    return true;
}

// Builds the event by hand and sends it to the child, then waits until the server has processed
// it. Without a child nothing is sent.
void EditorWindow::sendButton(int type, int x, int y, unsigned button, unsigned state)
{
    const ::Window target = child();
    if (!target)
        return;
    XEvent event{};
    event.xbutton.type = type;
    event.xbutton.display = display;
    event.xbutton.window = target;
    event.xbutton.root = DefaultRootWindow(display);
    event.xbutton.x = x;
    event.xbutton.y = y;
    event.xbutton.state = state;
    event.xbutton.button = button;
    event.xbutton.same_screen = True;
    // The mask selects the clients that get the event, so it must match the type. With propagation
    // on, the event moves up to an ancestor if no client selected it on the target.
    XSendEvent(display, target, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
               &event);
    XSync(display, False);
}

void EditorWindow::press(int x, int y, unsigned button, unsigned modifiers)
{
    sendButton(ButtonPress, x, y, button, modifiers);
}

// Shifting Button1Mask finds the button's own state bit: for button 3, 256 << 2 is 1024, which is
// Button3Mask.
void EditorWindow::release(int x, int y, unsigned button, unsigned modifiers)
{
    // The state of a release still holds the button being released.
    sendButton(ButtonRelease, x, y, button, modifiers | (Button1Mask << (button - 1)));
}

// A drag needs the held button in stateMask, such as Button1Mask, since no press is remembered
// here.
void EditorWindow::move(int x, int y, unsigned stateMask)
{
    const ::Window target = child();
    if (!target)
        return;
    XEvent event{};
    event.xmotion.type = MotionNotify;
    event.xmotion.display = display;
    event.xmotion.window = target;
    event.xmotion.root = DefaultRootWindow(display);
    event.xmotion.x = x;
    event.xmotion.y = y;
    event.xmotion.state = stateMask;
    event.xmotion.same_screen = True;
    XSendEvent(display, target, True, PointerMotionMask, &event);
    XSync(display, False);
}

void EditorWindow::click(int x, int y, unsigned button, unsigned modifiers)
{
    press(x, y, button, modifiers);
    release(x, y, button, modifiers);
}

void EditorWindow::warpPointer(int x, int y)
{
    const ::Window target = child();
    if (!target)
        return;
    // With None as the source window the move is unconditional, and x and y count from the
    // target's corner.
    XWarpPointer(display, None, target, 0, 0, 0, 0, x, y);
    XSync(display, False);
}

// The caller owns the returned surface and must release it with cairo_surface_destroy.
cairo_surface_t* EditorWindow::screenshot() const
{
    if (!window)
        return nullptr;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image)
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    auto* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Each channel is scaled by its own mask. For a red mask of 0xF800 the shift is 11 and
            // the mask becomes 31, so a raw 16 turns into 16 * 255 / 31 = 131 and 31 into 255.
            const unsigned long p = XGetPixel(image, x, y);
            // TrueColor: spread each channel's mask onto 8 bits.
            auto channel = [p](unsigned long mask)
            {
                int shift = 0;
                while (mask && !(mask & 1))
                {
                    mask >>= 1;
                    ++shift;
                }
                return mask ? static_cast<uint32_t>(((p >> shift) & mask) * 255 / mask) : 0u;
            };
            *reinterpret_cast<uint32_t*>(data + y * stride + 4 * x) =
                (channel(image->red_mask) << 16) | (channel(image->green_mask) << 8) |
                channel(image->blue_mask);
        }
    // Cairo must be told that the pixels were written behind its back.
    cairo_surface_mark_dirty(surface);
    XDestroyImage(image);
    return surface;
}

int64_t EditorWindow::pixel(int x, int y) const
{
    cairo_surface_t* surface = screenshot();
    if (!surface)
        return -1;
    int64_t value = -1;
    // The bounds are checked before the address is formed, and the mask drops the unused top byte
    // of an RGB24 pixel.
    if (x >= 0 && y >= 0 && x < width && y < height)
        value = *reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                                   y * cairo_image_surface_get_stride(surface) +
                                                   4 * x) &
                0xffffff;
    cairo_surface_destroy(surface);
    return value;
}

bool EditorWindow::writeScreenshot(const std::string& pngPath) const
{
    cairo_surface_t* surface = screenshot();
    if (!surface)
        return false;
    const bool written =
        cairo_surface_write_to_png(surface, pngPath.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

void EditorWindow::sync() const
{
    if (display)
        XSync(display, False);
}

} // namespace offlinehost
