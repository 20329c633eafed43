/*
 * Wraps one Xlib display connection, opened in the constructor from DISPLAY and closed in the
 * destructor, behind methods that read windows and inject input. Every method first checks that
 * the connection opened; if not, it does nothing or returns an empty result (0, 0 x 0, an empty
 * picture, vector or string). Reads go through XGetImage, XGetWindowProperty and tree queries.
 * Pointer, button and key events go through XTest, and each method that sends something flushes at
 * once so the request leaves the client buffer, while sync lets a caller wait until the server has
 * handled it.
 */
#include "support/XServer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <bit>
#include <cstring>
#include <functional>

namespace test {

XServer::XServer()
    : m_display(XOpenDisplay(nullptr))
{
}

XServer::~XServer()
{
    if (m_display)
        XCloseDisplay(m_display);
}

unsigned long XServer::findWindow(const std::string& title) const
{
    if (!m_display)
        return 0;
    // Depth-first search from the root over the whole tree, not only its direct children: a window
    // matches when its WM_NAME equals title exactly and it is viewable (mapped, with every
    // ancestor mapped). Children are tried in the order XQueryTree lists them, and the walk stops
    // at the first match.
    std::function<::Window(::Window)> search = [&](::Window at) -> ::Window {
        char* name = nullptr;
        if (XFetchName(m_display, at, &name) && name) {
            const bool match = title == name;
            // The name is freed before the attribute check so it is released on every path.
            XFree(name);
            XWindowAttributes attributes {};
            if (match && XGetWindowAttributes(m_display, at, &attributes) && attributes.map_state == IsViewable)
                return at;
        }
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        ::Window found = 0;
        // A window whose tree cannot be read counts as having no children.
        if (XQueryTree(m_display, at, &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count && !found; ++i)
                found = search(children[i]);
            if (children)
                XFree(children);
        }
        return found;
    };
    return search(DefaultRootWindow(m_display));
}

ScreenPicture XServer::capture(unsigned long window, int width, int height, int top) const
{
    ScreenPicture picture;
    // A non-positive size gives an empty picture without asking the server.
    if (!m_display || width <= 0 || height <= 0)
        return picture;
    XImage* image = XGetImage(m_display, window, 0, top, static_cast<unsigned>(width), static_cast<unsigned>(height),
        AllPlanes, ZPixmap);
    if (!image)
        return picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // The usual 24-bit visual is read row by row; anything else pixel by
    // pixel (quick reads keep up with a video on a busy machine).
    const bool direct = std::endian::native == std::endian::little && image->bits_per_pixel == 32
        && image->byte_order == LSBFirst && image->red_mask == 0xFF0000
        && image->green_mask == 0xFF00 && image->blue_mask == 0xFF;
    // Rows are copied one at a time because bytes_per_line may exceed width times four when the
    // server pads rows. With width 3, the direct path copies 12 bytes from offset y times
    // bytes_per_line and then masks off each pixel's top byte, leaving 0xRRGGBB.
    for (int y = 0; y < height; ++y) {
        // The picture has no padding: pixel (x, y) sits at y times width plus x.
        std::uint32_t* row = picture.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        if (direct) {
            std::memcpy(row, image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line,
                static_cast<std::size_t>(width) * sizeof(std::uint32_t));
            for (int x = 0; x < width; ++x)
                row[x] &= 0xFFFFFF;
        } else {
            for (int x = 0; x < width; ++x)
                row[x] = static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
        }
    }
    XDestroyImage(image);
    return picture;
}

std::uint32_t XServer::colourAt(unsigned long window, int x, int y) const
{
    if (!m_display)
        return 0;
    // A single-pixel read; a failed read and a black pixel both give 0.
    XImage* image = XGetImage(m_display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    const auto colour = static_cast<std::uint32_t>(XGetPixel(image, 0, 0) & 0xFFFFFF);
    XDestroyImage(image);
    return colour;
}

void XServer::windowSize(unsigned long window, int& width, int& height) const
{
    // Zeroed first so a failed query leaves 0 x 0.
    width = height = 0;
    XWindowAttributes attributes {};
    if (m_display && XGetWindowAttributes(m_display, window, &attributes)) {
        width = attributes.width;
        height = attributes.height;
    }
}

std::vector<int> XServer::iconWidths(unsigned long window) const
{
    std::vector<int> widths;
    if (!m_display)
        return widths;
    // The length argument counts 32-bit units, so up to 1 << 24 of them are read at once. Only
    // CARDINAL data is asked for.
    const Atom icon = XInternAtom(m_display, "_NET_WM_ICON", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(m_display, window, icon, 0, 1L << 24, False, XA_CARDINAL, &type, &format, &count, &left,
            &data) != Success || !data)
        return widths;
    // Each icon: its width, its height, then width x height pixels (longs on the client's side).
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    // With a 16 x 16 and a 32 x 32 icon, count is 2 + 256 + 2 + 1024 = 1284. The first step moves
    // at from 0 to 258, the second to 1284, giving widths 16 and 32. A zero side or more pixels
    // than remain ends the walk and keeps the widths already found.
    for (unsigned long at = 0; format == 32 && at + 2 <= count;) {
        const unsigned long width = values[at], height = values[at + 1];
        if (width == 0 || height == 0 || width * height > count - at - 2)
            break;
        widths.push_back(static_cast<int>(width));
        at += 2 + width * height;
    }
    XFree(data);
    return widths;
}

std::string XServer::windowClass(unsigned long window) const
{
    XClassHint hint {};
    if (!m_display || !XGetClassHint(m_display, window, &hint))
        return {};
    // Only the class half of the hint is returned, but both strings are freed.
    std::string name = hint.res_class ? hint.res_class : "";
    if (hint.res_name)
        XFree(hint.res_name);
    if (hint.res_class)
        XFree(hint.res_class);
    return name;
}

void XServer::movePointer(unsigned long window, int x, int y) const
{
    if (!m_display)
        return;
    int rootX = 0, rootY = 0;
    ::Window child = 0;
    // XTest moves the pointer in root coordinates, so the window point is translated first; screen
    // -1 means the current screen.
    XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(m_display, -1, rootX, rootY, CurrentTime);
    XFlush(m_display);
}

void XServer::button(unsigned number, bool down) const
{
    if (!m_display)
        return;
    XTestFakeButtonEvent(m_display, number, down ? True : False, CurrentTime);
    XFlush(m_display);
}

void XServer::key(unsigned long keysym) const
{
    if (!m_display)
        return;
    // Press and release go out together, so the key is tapped rather than held.
    const KeyCode code = XKeysymToKeycode(m_display, keysym);
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    XFlush(m_display);
}

void XServer::focus(unsigned long window) const
{
    if (!m_display)
        return;
    // Focus falls back to the parent if the window later stops being viewable.
    XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
    XFlush(m_display);
}

void XServer::iconify(unsigned long window) const
{
    if (!m_display)
        return;
    // XIconifyWindow only sends the ICCCM change-state request to the root window, which nothing
    // acts on without a window manager; hence the check below.
    XIconifyWindow(m_display, window, DefaultScreen(m_display));
    // A window manager announces itself on the root window.
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    const Atom check = XInternAtom(m_display, "_NET_SUPPORTING_WM_CHECK", False);
    // A manager counts as present when the root holds a _NET_SUPPORTING_WM_CHECK property with at
    // least one item. Any returned data is freed whether or not the call succeeded.
    const bool managed = XGetWindowProperty(m_display, DefaultRootWindow(m_display), check, 0, 1, False, AnyPropertyType,
                             &type, &format, &count, &left, &data) == Success
        && count > 0;
    if (data)
        XFree(data);
    if (!managed)
        XUnmapWindow(m_display, window);
    XFlush(m_display);
}

void XServer::restore(unsigned long window) const
{
    if (!m_display)
        return;
    XMapRaised(m_display, window);
    XFlush(m_display);
}

void XServer::askToClose(unsigned long window) const
{
    if (!m_display)
        return;
    // The WM_PROTOCOLS message carries WM_DELETE_WINDOW and a time. With an empty event mask,
    // XSendEvent delivers it only to the client that created the window.
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(m_display, window, False, NoEventMask, &event);
    XFlush(m_display);
}

void XServer::sync() const
{
    // False keeps events already queued on this connection instead of discarding them.
    if (m_display)
        XSync(m_display, False);
}

} // namespace test
