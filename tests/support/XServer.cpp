#include "support/XServer.h"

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
    std::function<::Window(::Window)> search = [&](::Window at) -> ::Window {
        char* name = nullptr;
        if (XFetchName(m_display, at, &name) && name) {
            const bool match = title == name;
            XFree(name);
            XWindowAttributes attributes {};
            if (match && XGetWindowAttributes(m_display, at, &attributes) && attributes.map_state == IsViewable)
                return at;
        }
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        ::Window found = 0;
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
    for (int y = 0; y < height; ++y) {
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
    XImage* image = XGetImage(m_display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    const auto colour = static_cast<std::uint32_t>(XGetPixel(image, 0, 0) & 0xFFFFFF);
    XDestroyImage(image);
    return colour;
}

void XServer::windowSize(unsigned long window, int& width, int& height) const
{
    width = height = 0;
    XWindowAttributes attributes {};
    if (m_display && XGetWindowAttributes(m_display, window, &attributes)) {
        width = attributes.width;
        height = attributes.height;
    }
}

void XServer::movePointer(unsigned long window, int x, int y) const
{
    if (!m_display)
        return;
    int rootX = 0, rootY = 0;
    ::Window child = 0;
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
    const KeyCode code = XKeysymToKeycode(m_display, keysym);
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    XFlush(m_display);
}

void XServer::focus(unsigned long window) const
{
    if (!m_display)
        return;
    XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
    XFlush(m_display);
}

void XServer::sync() const
{
    if (m_display)
        XSync(m_display, False);
}

} // namespace test
