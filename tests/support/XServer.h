#pragma once

#include "support/ScreenPicture.h"

#include <cstdint>
#include <string>
#include <vector>

struct _XDisplay;

namespace test {

// A connection of the test's own to the X server that DISPLAY names: it
// finds windows by title, asks the server what they show (XGetImage, as a
// screenshot tool does) and gives it mouse and key events (XTest), which
// reach the windows as a user's would. X's own headers stay in XServer.cpp.
class XServer {
public:
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool isOpen() const { return m_display != nullptr; }

    // The top-level window titled `title` that is shown, or 0.
    unsigned long findWindow(const std::string& title) const;
    // What the server shows of the window, from its top left corner, or of
    // the part of it that starts `top` pixels down.
    ScreenPicture capture(unsigned long window, int width, int height, int top = 0) const;
    std::uint32_t colourAt(unsigned long window, int x, int y) const;
    // The window's size in pixels (0 x 0 when it is gone).
    void windowSize(unsigned long window, int& width, int& height) const;
    // The widths of the icons the window gives the desktop (_NET_WM_ICON).
    std::vector<int> iconWidths(unsigned long window) const;
    // The window's class as a desktop matches it to its entry (WM_CLASS).
    std::string windowClass(unsigned long window) const;

    // The pointer to a pixel of the window; buttons 1 (left), 4 and 5 (the wheel).
    void movePointer(unsigned long window, int x, int y) const;
    void button(unsigned number, bool down) const;
    // Presses and releases the key of an X key symbol (XK_a, XK_Return...).
    void key(unsigned long keysym) const;
    void focus(unsigned long window) const;
    // Minimises the window as the user would through the window manager
    // (ICCCM's request to it); where none runs, as on Xvfb, the window is
    // then unmapped as a manager would, which the toolkit takes for minimised.
    void iconify(unsigned long window) const;
    // Shows a minimised window again (mapped and raised).
    void restore(unsigned long window) const;
    // Asks the window to close, as a window manager's close button does
    // (WM_DELETE_WINDOW).
    void askToClose(unsigned long window) const;
    // Until the server has handled every request sent so far.
    void sync() const;

private:
    _XDisplay* m_display { nullptr };
};

} // namespace test
