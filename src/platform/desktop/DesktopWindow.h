#pragma once

#include "platform/desktop/FrameStats.h"
#include "platform/desktop/FrameTimer.h"
#include "platform/ui/DisplayLink.h"
#include "platform/ui/Geometry.h"

#include <functional>
#include <memory>
#include <string>

struct _GtkWidget;
struct _GtkIMContext;
struct _cairo;
struct _cairo_surface;

namespace render {
class Repainter;
} // namespace render

namespace ui {
class Image;
class View;
class Window;
} // namespace ui

namespace desktop {

class KeyboardInput;
class NativeWidgetLayer;
class PointerInput;
class WindowPresenter;

// Shows a ui::Window in a window of the desktop (GTK 3), at the screen's
// size in points times the display scale: the device profile's scale, less
// where the monitor is too small for it. Needs an open DesktopSession.
//
// Painting: nothing is painted until the window's views change
// (ui::Window::on_needsDisplay); a change asks for one frame at the display's
// next frame, where the renderer brings the kept picture of the window's size
// to the clock's time, painting only where the look changed
// (render::Repainter), and only those rectangles go to the screen: straight
// to the X window (WindowPresenter), or through GTK's painting while a
// widget lies over the picture. The frames come from the window's own
// FrameTimer. While something on it moves by itself (an animation, a
// transition, a turning spinner) a frame follows each of the display's
// frames. A transition starts from what the picture showed.
//
// Input: the left mouse button is a finger (PointerInput), the wheel scrolls
// lists, keys reach the first responder through GTK's input method
// (KeyboardInput), so Chinese text can be typed. Widgets of views (web pages)
// are laid over their frames (NativeWidgetLayer). A change of the window's
// size (a landscape screen turning it) resizes the desktop window.
class DesktopWindow : public std::enable_shared_from_this<DesktopWindow>, public ui::DisplayLink::Source {
public:
    static std::shared_ptr<DesktopWindow> create(std::shared_ptr<ui::Window> window, const std::string& title);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    void show();
    // Takes the window off the desktop for good (also done when destroyed).
    void close();
    bool isOpen() const { return m_toplevel != nullptr; }
    // The user asked to close it (the title bar's button). Without a
    // handler the window just closes.
    std::function<void()> on_close;

    const std::shared_ptr<ui::Window>& window() const { return m_window; }
    // Device pixels per point.
    double displayScale() const { return m_scale; }
    // The window's point at a place of the canvas widget (its logical pixels).
    ui::Point pointAt(double x, double y) const;
    // Whether the window's views changed since the last frame was painted.
    bool framePending() const;
    // The display link's frames come from this window while it is on screen.
    bool requestFrame() override;
    // Paint times of the frames so far: bringing the picture up to date and
    // handing what changed to the display.
    const FrameStats& frameStats() const { return m_stats; }
    void resetFrameStats() { m_stats = {}; }
    // The last picture painted (null before the first), device pixels.
    _cairo_surface* picture() const { return m_picture; }

    // The GTK pieces, for tests that act as the desktop does.
    _GtkWidget* toplevel() const { return m_toplevel; }
    _GtkWidget* canvas() const { return m_canvas; }
    _GtkIMContext* inputMethod() const { return m_inputMethod; }
    PointerInput& pointer() { return *m_pointer; }
    KeyboardInput& keyboard() { return *m_keyboard; }
    const NativeWidgetLayer& nativeWidgets() const { return *m_natives; }

private:
    friend struct DesktopWindowSignals;

    DesktopWindow(std::shared_ptr<ui::Window> window, const std::string& title);
    void connect();

    // GTK's signals: a frame of the display, and a part of the canvas to show.
    void tick();
    void draw(_cairo* context);
    // Brings the picture to the clock's time and asks GTK to show what changed.
    void renderFrame();
    void flushFrameTime(double seconds, double cpuSeconds);
    void syncSize();
    // The canvas at the window's size in points, in the widget's pixels.
    void sizeCanvas();
    void syncInputMethod();
    void setTicking(bool ticking);
    // Whether GTK paints it (shown, not minimised): only then do frames come.
    bool onScreen() const;
    void followDisplay();
    // What the last picture shows at the view's place (a transition's start).
    std::shared_ptr<ui::Image> pictureOf(const ui::View& view) const;
    double widgetScale() const;

    std::shared_ptr<ui::Window> m_window;
    double m_scale { 1 };
    ui::Size m_pointSize;
    _GtkWidget* m_toplevel { nullptr };
    _GtkWidget* m_fixed { nullptr };
    _GtkWidget* m_canvas { nullptr };
    _GtkIMContext* m_inputMethod { nullptr };
    _cairo_surface* m_picture { nullptr };
    // Made by the presenter: shared with the X server.
    bool m_pictureShared { false };
    std::unique_ptr<render::Repainter> m_repainter;
    // The last frame's painting, until its picture has gone to the display.
    bool m_frameUnshown { false };
    double m_frameSeconds { 0 };
    double m_frameCpuSeconds { 0 };
    // The display's frames while something is to be painted.
    FrameTimer m_frames;
    // The last frame had something moving by itself.
    bool m_moving { false };
    bool m_inputMethodFocused { false };
    bool m_hasFocus { false };
    std::unique_ptr<PointerInput> m_pointer;
    std::unique_ptr<KeyboardInput> m_keyboard;
    std::unique_ptr<NativeWidgetLayer> m_natives;
    std::unique_ptr<WindowPresenter> m_presenter;
    FrameStats m_stats;
};

} // namespace desktop
