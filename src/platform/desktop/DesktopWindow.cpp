/*
 * Bridges a ui::Window to a GTK 3 toplevel holding a fixed container and a drawing-area canvas.
 * DesktopWindowSignals turns GTK events into calls on PointerInput and KeyboardInput, converting
 * positions through pointAt, and sends draw, map and window-state changes back to the window. A
 * needs-display notice starts the FrameTimer; each tick runs the display link's motion steps, then
 * renderFrame lays out, repaints changed rectangles into the kept cairo picture and hands them to
 * WindowPresenter or queues them for GTK's draw. create must be used, since connect needs a weak
 * pointer to the object.
 */
#include "platform/desktop/DesktopWindow.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/ManualClock.h"
#include "platform/core/WeakCall.h"
#include "platform/desktop/KeyboardInput.h"
#include "platform/desktop/NativeWidgetLayer.h"
#include "platform/desktop/PointerInput.h"
#include "platform/desktop/WindowPresenter.h"
#include "platform/render/Repainter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

namespace desktop {

namespace {

// The profile's scale, stepped down until the longer side fits the monitor's
// work area both ways up (a landscape screen turns the window).
double fittingScale(double profileScale, ui::Size points, int widgetScale)
{
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
    if (!monitor && display && gdk_display_get_n_monitors(display) > 0)
        monitor = gdk_display_get_monitor(display, 0);
    // Without any monitor the profile's scale stands unchanged.
    if (!monitor)
        return profileScale;
    GdkRectangle area {};
    gdk_monitor_get_workarea(monitor, &area);
    // Dividing by the widget scale puts the window's device pixels in the work area's logical
    // pixels.
    const double room = std::min(area.width, area.height);
    const double side = std::max(points.width, points.height);
    double scale = profileScale;
    // Example: scale 3, an 844-point long side, widget scale 1 and 1080 pixels of room: 2532 is
    // too large, so it steps down by 0.25 until 1.25 gives 1055. Stepping stops once the scale is
    // 0.5 or below, fitting or not.
    while (scale > 0.5 && side * scale / widgetScale > room)
        scale -= 0.25;
    return scale;
}

double seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Processor time this thread has used.
double threadSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

} // namespace

// GTK's signal handlers; the window disconnects them when it closes.
struct DesktopWindowSignals {
    static gboolean draw(GtkWidget*, cairo_t* cr, gpointer data)
    {
        // TRUE ends the emission: the picture covers the whole canvas.
        static_cast<DesktopWindow*>(data)->draw(cr);
        return TRUE;
    }

    static gboolean buttonPress(GtkWidget* widget, GdkEventButton* event, gpointer data)
    {
        auto* self = static_cast<DesktopWindow*>(data);
        // Double clicks arrive as a second press of their own.
        if (event->button != GDK_BUTTON_PRIMARY || event->type != GDK_BUTTON_PRESS)
            return FALSE;
        // Taking focus on a press sends later key and focus events to the canvas.
        gtk_widget_grab_focus(widget);
        self->m_pointer->press(self->pointAt(event->x, event->y));
        return TRUE;
    }

    static gboolean buttonRelease(GtkWidget*, GdkEventButton* event, gpointer data)
    {
        auto* self = static_cast<DesktopWindow*>(data);
        // Releases of other buttons are left to GTK.
        if (event->button != GDK_BUTTON_PRIMARY)
            return FALSE;
        self->m_pointer->release(self->pointAt(event->x, event->y));
        return TRUE;
    }

    static gboolean motion(GtkWidget*, GdkEventMotion* event, gpointer data)
    {
        auto* self = static_cast<DesktopWindow*>(data);
        // Motion without a press is left to GTK: only a held button moves the finger.
        if (!self->m_pointer->isPressed())
            return FALSE;
        self->m_pointer->move(self->pointAt(event->x, event->y));
        return TRUE;
    }

    static gboolean grabBroken(GtkWidget*, GdkEvent*, gpointer data)
    {
        // The grab went elsewhere, so a touch in progress is cancelled rather than left pressed;
        // FALSE lets GTK's own handling run too.
        static_cast<DesktopWindow*>(data)->m_pointer->cancel();
        return FALSE;
    }

    static gboolean scroll(GtkWidget*, GdkEventScroll* event, gpointer data)
    {
        auto* self = static_cast<DesktopWindow*>(data);
        double dx = 0, dy = 0;
        switch (event->direction) {
        case GDK_SCROLL_UP: dy = -1; break;
        case GDK_SCROLL_DOWN: dy = 1; break;
        case GDK_SCROLL_LEFT: dx = -1; break;
        case GDK_SCROLL_RIGHT: dx = 1; break;
        case GDK_SCROLL_SMOOTH: gdk_event_get_scroll_deltas(reinterpret_cast<GdkEvent*>(event), &dx, &dy); break;
        }
        // Shift turns the wheel sideways, as desktop lists do.
        if ((event->state & GDK_SHIFT_MASK) && dx == 0)
            std::swap(dx, dy);
        // Each notch becomes kWheelStep points: a notch down gives (0, kWheelStep), with Shift
        // (kWheelStep, 0). The answer says whether PointerInput used the scroll, so GTK can pass
        // an unused one on.
        const ui::Point delta { dx * PointerInput::kWheelStep, dy * PointerInput::kWheelStep };
        return self->m_pointer->scroll(self->pointAt(event->x, event->y), delta);
    }

    static gboolean keyPress(GtkWidget*, GdkEventKey* event, gpointer data)
    {
        auto* self = static_cast<DesktopWindow*>(data);
        // Brings the input method's focus in line with whether a field is being edited before it
        // sees the key.
        self->syncInputMethod();
        // While editing, the input method sees each key first; a key it consumes goes no further,
        // its text arriving through the commit signal.
        if (self->m_keyboard->isEditing() && gtk_im_context_filter_keypress(self->m_inputMethod, event))
            return TRUE;
        // Only these editing keys are handled here; any other key answers FALSE for GTK to deal
        // with.
        switch (event->keyval) {
        case GDK_KEY_Return:
        case GDK_KEY_KP_Enter:
        case GDK_KEY_ISO_Enter:
            return self->m_keyboard->press(KeyboardInput::Key::Return);
        case GDK_KEY_BackSpace:
            return self->m_keyboard->press(KeyboardInput::Key::Backspace);
        case GDK_KEY_Left:
        case GDK_KEY_KP_Left:
            return self->m_keyboard->press(KeyboardInput::Key::Left);
        case GDK_KEY_Right:
        case GDK_KEY_KP_Right:
            return self->m_keyboard->press(KeyboardInput::Key::Right);
        case GDK_KEY_Home:
        case GDK_KEY_KP_Home:
            return self->m_keyboard->press(KeyboardInput::Key::Home);
        case GDK_KEY_End:
        case GDK_KEY_KP_End:
            return self->m_keyboard->press(KeyboardInput::Key::End);
        default:
            return FALSE;
        }
    }

    static gboolean keyRelease(GtkWidget*, GdkEventKey* event, gpointer data)
    {
        auto* self = static_cast<DesktopWindow*>(data);
        // Releases matter only to the input method, and only while a field is being edited.
        return self->m_keyboard->isEditing() && gtk_im_context_filter_keypress(self->m_inputMethod, event);
    }

    static void commit(GtkIMContext*, const gchar* text, gpointer data)
    {
        auto* self = static_cast<DesktopWindow*>(data);
        // Null or malformed UTF-8 from the input method is dropped, so KeyboardInput only receives
        // valid text.
        if (!text || !g_utf8_validate(text, -1, nullptr))
            return;
        self->m_keyboard->commit(text);
    }

    static gboolean focusIn(GtkWidget*, GdkEvent*, gpointer data)
    {
        auto* self = static_cast<DesktopWindow*>(data);
        // syncInputMethod reads this to decide whether the input method holds focus.
        self->m_hasFocus = true;
        self->syncInputMethod();
        return FALSE;
    }

    static gboolean focusOut(GtkWidget*, GdkEvent*, gpointer data)
    {
        auto* self = static_cast<DesktopWindow*>(data);
        self->m_hasFocus = false;
        // A touch in progress is cancelled, so none stays pressed while the window lacks focus.
        self->m_pointer->cancel();
        self->syncInputMethod();
        return FALSE;
    }

    static gboolean deleteEvent(GtkWidget*, GdkEvent*, gpointer data)
    {
        auto* self = static_cast<DesktopWindow*>(data);
        if (self->on_close)
            self->on_close(); // may close it, or even let this object go
        else
            self->close();
        // TRUE keeps GTK from destroying the toplevel itself; nothing reads self after the
        // handler, since it may already be freed.
        return TRUE;
    }

    static void destroyed(GtkWidget*, gpointer data)
    {
        // Someone else destroys the window: the views' widgets leave it
        // first, so they live on with their views.
        auto* self = static_cast<DesktopWindow*>(data);
        // Pointers are nulled so show, close and setTicking treat the object as a closed window
        // from now on.
        ui::DisplayLink::dropSource(self);
        self->m_natives.reset();
        self->m_presenter.reset();
        self->m_frames.stop();
        self->m_toplevel = nullptr;
        self->m_fixed = nullptr;
        self->m_canvas = nullptr;
    }

    static void mapChanged(GtkWidget*, gpointer data)
    {
        // Map and unmap change onScreen, so the display-link source and ticking are rechecked.
        static_cast<DesktopWindow*>(data)->followDisplay();
    }

    static gboolean stateChanged(GtkWidget*, GdkEventWindowState*, gpointer data)
    {
        // Minimising or restoring changes onScreen in the same way.
        static_cast<DesktopWindow*>(data)->followDisplay();
        return FALSE;
    }
};

std::shared_ptr<DesktopWindow> DesktopWindow::create(std::shared_ptr<ui::Window> window, const std::string& title)
{
    // connect runs only after the shared_ptr exists, since weak_from_this is empty inside the
    // constructor.
    auto made = std::shared_ptr<DesktopWindow>(new DesktopWindow(std::move(window), title));
    made->connect();
    return made;
}

DesktopWindow::DesktopWindow(std::shared_ptr<ui::Window> window, const std::string& title)
    : m_window(std::move(window))
    , m_repainter(std::make_unique<render::Repainter>())
    , m_frames([this] { tick(); })
    , m_pointer(std::make_unique<PointerInput>(m_window))
    , m_keyboard(std::make_unique<KeyboardInput>(m_window))
{
    // The size in points the canvas was made for; syncSize compares the window's bounds against
    // it.
    m_pointSize = m_window->bounds().size;
    m_toplevel = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(m_toplevel), title.c_str());
    // Not resizable: the canvas's size request, set from the window's size in points, decides the
    // window's size.
    gtk_window_set_resizable(GTK_WINDOW(m_toplevel), FALSE);
    m_fixed = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(m_toplevel), m_fixed);
    m_canvas = gtk_drawing_area_new();
    // Focusable, so key and focus events reach the canvas.
    gtk_widget_set_can_focus(m_canvas, TRUE);
    gtk_widget_add_events(m_canvas, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK
            | GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK | GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK
            | GDK_FOCUS_CHANGE_MASK);
    gtk_fixed_put(GTK_FIXED(m_fixed), m_canvas, 0, 0);
    // The scale is chosen once, from the toplevel's widget scale at construction.
    m_scale = fittingScale(ui::Screen::mainScale(), m_pointSize, gtk_widget_get_scale_factor(m_toplevel));
    sizeCanvas();
    m_natives = std::make_unique<NativeWidgetLayer>(m_fixed);
    m_inputMethod = gtk_im_multicontext_new();
    // The input method shows what is being composed in its own popup.
    gtk_im_context_set_use_preedit(m_inputMethod, FALSE);
}

void DesktopWindow::connect()
{
    // Every handler gets this as its data, so close and the destructor remove them all with
    // g_signal_handlers_disconnect_by_data.
    g_signal_connect(m_canvas, "draw", G_CALLBACK(DesktopWindowSignals::draw), this);
    g_signal_connect(m_canvas, "button-press-event", G_CALLBACK(DesktopWindowSignals::buttonPress), this);
    g_signal_connect(m_canvas, "button-release-event", G_CALLBACK(DesktopWindowSignals::buttonRelease), this);
    g_signal_connect(m_canvas, "motion-notify-event", G_CALLBACK(DesktopWindowSignals::motion), this);
    g_signal_connect(m_canvas, "grab-broken-event", G_CALLBACK(DesktopWindowSignals::grabBroken), this);
    g_signal_connect(m_canvas, "scroll-event", G_CALLBACK(DesktopWindowSignals::scroll), this);
    g_signal_connect(m_canvas, "key-press-event", G_CALLBACK(DesktopWindowSignals::keyPress), this);
    g_signal_connect(m_canvas, "key-release-event", G_CALLBACK(DesktopWindowSignals::keyRelease), this);
    g_signal_connect(m_canvas, "focus-in-event", G_CALLBACK(DesktopWindowSignals::focusIn), this);
    g_signal_connect(m_canvas, "focus-out-event", G_CALLBACK(DesktopWindowSignals::focusOut), this);
    g_signal_connect(m_toplevel, "delete-event", G_CALLBACK(DesktopWindowSignals::deleteEvent), this);
    g_signal_connect(m_toplevel, "destroy", G_CALLBACK(DesktopWindowSignals::destroyed), this);
    g_signal_connect(m_toplevel, "window-state-event", G_CALLBACK(DesktopWindowSignals::stateChanged), this);
    g_signal_connect(m_canvas, "map", G_CALLBACK(DesktopWindowSignals::mapChanged), this);
    g_signal_connect(m_canvas, "unmap", G_CALLBACK(DesktopWindowSignals::mapChanged), this);
    g_signal_connect(m_inputMethod, "commit", G_CALLBACK(DesktopWindowSignals::commit), this);

    std::weak_ptr<DesktopWindow> weak = weak_from_this();
    // Weak, so a needs-display notice after this object is gone does nothing.
    m_window->on_needsDisplay = core::weakTarget(weak, [](DesktopWindow& self) { self.setTicking(true); });
    // A single source for all transitions; close clears it again.
    ui::Animation::setTransitionSnapshotSource(core::weakCall(weak, &DesktopWindow::pictureOf));
    // Whatever changed before now still needs its first frame.
    m_window->displayChanged();
}

DesktopWindow::~DesktopWindow()
{
    // close disconnects the widgets' handlers and uses the input method, so the input method is
    // released only afterwards; the picture goes last.
    close();
    if (m_inputMethod) {
        g_signal_handlers_disconnect_by_data(m_inputMethod, this);
        g_object_unref(m_inputMethod);
    }
    if (m_picture)
        cairo_surface_destroy(m_picture);
}

void DesktopWindow::show()
{
    // A closed window stays closed.
    if (!m_toplevel)
        return;
    gtk_widget_show_all(m_toplevel);
    // The input method needs the canvas's GdkWindow, which exists once showing has realized the
    // canvas.
    gtk_im_context_set_client_window(m_inputMethod, gtk_widget_get_window(m_canvas));
    gtk_widget_grab_focus(m_canvas);
    gtk_window_present(GTK_WINDOW(m_toplevel));
    // Registers this as the display link's source now that it may be mapped, then asks for the
    // first frame.
    followDisplay();
    m_window->displayChanged();
    if (m_canvas)
        gtk_widget_queue_draw(m_canvas);
}

void DesktopWindow::close()
{
    // Runs again from the destructor after an explicit close; the steps above the m_toplevel check
    // tolerate repeats, and the GTK teardown below runs only while a toplevel is held.
    ui::DisplayLink::dropSource(this);
    m_pointer->cancel();
    if (m_window) {
        m_window->on_needsDisplay = nullptr;
        // The next frame of a later window paints everything again.
        m_window->displayChanged();
    }
    ui::Animation::setTransitionSnapshotSource({});
    m_natives.reset();
    m_presenter.reset();
    if (!m_toplevel)
        return;
    if (m_stats.frames > 0)
        SK_LOG_INFO("window closes, %s", m_stats.summary().c_str());
    setTicking(false);
    if (m_inputMethodFocused)
        gtk_im_context_focus_out(m_inputMethod);
    m_inputMethodFocused = false;
    gtk_im_context_set_client_window(m_inputMethod, nullptr);
    // Handlers go and the pointers are nulled before gtk_widget_destroy, so its destroy signal
    // does not reach destroyed() and no handler sees a half-removed window.
    GtkWidget* toplevel = m_toplevel;
    g_signal_handlers_disconnect_by_data(m_canvas, this);
    g_signal_handlers_disconnect_by_data(toplevel, this);
    m_toplevel = nullptr;
    m_fixed = nullptr;
    m_canvas = nullptr;
    gtk_widget_destroy(toplevel);
}

double DesktopWindow::widgetScale() const
{
    // GTK's integer scale factor, device pixels per logical pixel, at least 1, and 1 once closed.
    return m_toplevel ? std::max(1, gtk_widget_get_scale_factor(m_toplevel)) : 1;
}

ui::Point DesktopWindow::pointAt(double x, double y) const
{
    // m_scale is device pixels per point, so perPoint is logical pixels per point. Example:
    // m_scale 3 and widget scale 2 give 1.5; an event at x 300 is point 200.
    const double perPoint = m_scale / widgetScale();
    return { x / perPoint, y / perPoint };
}

bool DesktopWindow::framePending() const
{
    return m_window->needsDisplay() || m_frames.isRunning();
}

void DesktopWindow::syncSize()
{
    const ui::Size size = m_window->bounds().size;
    // Only a changed size in points resizes the canvas.
    if (size == m_pointSize)
        return;
    m_pointSize = size;
    sizeCanvas();
}

void DesktopWindow::sizeCanvas()
{
    // Example: 390x844 points at m_scale 3 and widget scale 2 request 585x1266 logical pixels.
    const double perPoint = m_scale / widgetScale();
    gtk_widget_set_size_request(m_canvas, static_cast<int>(std::lround(m_pointSize.width * perPoint)),
        static_cast<int>(std::lround(m_pointSize.height * perPoint)));
}

void DesktopWindow::syncInputMethod()
{
    // The input method holds focus only while the canvas has focus and a field is being edited;
    // m_inputMethodFocused makes focus in and out be sent only on a change.
    const bool wanted = m_hasFocus && m_keyboard->isEditing();
    if (wanted && !m_inputMethodFocused)
        gtk_im_context_focus_in(m_inputMethod);
    if (!wanted && m_inputMethodFocused) {
        // Leaving drops any unfinished composition before focus goes.
        gtk_im_context_reset(m_inputMethod);
        gtk_im_context_focus_out(m_inputMethod);
    }
    m_inputMethodFocused = wanted;
    if (!wanted)
        return;
    // The caret's rectangle goes to the input method in logical pixels, truncated, so its popup
    // sits by the field.
    if (auto rect = m_keyboard->editingRect()) {
        const double perPoint = m_scale / widgetScale();
        GdkRectangle where { static_cast<int>(rect->x() * perPoint), static_cast<int>(rect->y() * perPoint),
            static_cast<int>(rect->width() * perPoint), static_cast<int>(rect->height() * perPoint) };
        gtk_im_context_set_cursor_location(m_inputMethod, &where);
    }
}

void DesktopWindow::setTicking(bool ticking)
{
    // A window off the screen (hidden, minimised) paints nothing until it
    // is back.
    if (ticking && m_canvas && onScreen())
        m_frames.start();
    else
        m_frames.stop();
}

bool DesktopWindow::onScreen() const
{
    // Closed, unrealized or unmapped counts as off screen.
    if (!m_canvas || !gtk_widget_get_mapped(m_canvas))
        return false;
    GdkWindow* window = gtk_widget_get_window(m_toplevel);
    return window && !(gdk_window_get_state(window) & GDK_WINDOW_STATE_ICONIFIED);
}

void DesktopWindow::followDisplay()
{
    // Keeps the display link's source in line with visibility, then resumes frames if something
    // moves, changed or waits; off screen, setTicking stops them regardless.
    if (onScreen())
        ui::DisplayLink::setSource(weak_from_this());
    else
        ui::DisplayLink::dropSource(this);
    setTicking(m_moving || m_window->needsDisplay() || ui::DisplayLink::hasWaiting());
}

bool DesktopWindow::requestFrame()
{
    // The display's frames come in real time; on a manual clock (tests)
    // motion follows the clock's own steps.
    if (!onScreen() || std::dynamic_pointer_cast<core::ManualClock>(core::Clock::sharedInstance()))
        return false;
    // The frame will come from this window's FrameTimer.
    setTicking(true);
    return true;
}

void DesktopWindow::tick()
{
    // Holds a reference to the ui::Window across the frame's steps and painting.
    const std::shared_ptr<ui::Window> keep = m_window;
    // Motion steps first: this frame shows where they put things.
    ui::DisplayLink::runFrame();
    // Only a change or motion repaints; otherwise the tick just runs the motion steps.
    if (m_window->needsDisplay() || m_moving)
        renderFrame();
    // Nothing moves, nothing changed, nothing waits for a frame: no more
    // frames until a change.
    if (!m_moving && !m_window->needsDisplay() && !ui::DisplayLink::hasWaiting())
        setTicking(false);
}

void DesktopWindow::renderFrame()
{
    // A frame painted but never shown by draw is counted now with no show time, so each frame
    // enters the stats once.
    if (m_frameUnshown)
        flushFrameTime(0, 0);
    const auto started = std::chrono::steady_clock::now();
    const double startedCpu = threadSeconds();
    // Sized first, so the picture's dimensions below match the window's current size.
    syncSize();
    // Layout first: what it changes belongs to this frame, not the next.
    m_window->layoutIfNeeded();
    m_window->didDisplay();

    // Device pixels, at least 1 each way: 390x844 points at scale 3 give 1170x2532.
    const int width = std::max(1, static_cast<int>(std::lround(m_pointSize.width * m_scale)));
    const int height = std::max(1, static_cast<int>(std::lround(m_pointSize.height * m_scale)));
    // Made lazily, and made again after a failed present has dropped it.
    if (m_canvas && !m_presenter)
        m_presenter = WindowPresenter::create(m_canvas);
    // Made anew at another size, and once the X window can be reached, in
    // memory shared with the X server.
    if (!m_picture || cairo_image_surface_get_width(m_picture) != width
        || cairo_image_surface_get_height(m_picture) != height || (m_presenter && !m_pictureShared)) {
        if (m_picture)
            cairo_surface_destroy(m_picture);
        m_picture = m_presenter ? m_presenter->createPicture(width, height) : nullptr;
        m_pictureShared = m_picture != nullptr;
        if (!m_picture)
            m_picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        // A fresh surface holds nothing, so the repainter forgets what it painted and paints
        // everything.
        m_repainter->forget();
    }
    const auto frame = m_repainter->paint(*m_window, m_picture, m_scale, core::Clock::sharedInstance()->now());
    // Kept for tick and the setTicking call below, which decide whether frames continue.
    m_moving = frame.moving;
    if (m_natives)
        m_natives->update(*m_window, m_scale / widgetScale());
    // What changed goes straight to the X window, unless widgets lie over
    // the picture: then GTK paints the picture under them.
    bool presented = false;
    if (m_presenter && !frame.painted.empty() && (!m_natives || m_natives->shownCount() == 0)) {
        presented = m_presenter->present(m_picture, frame.painted);
        // Its window went: the next frame looks for the canvas's new one.
        if (!presented)
            m_presenter.reset();
    }
    // Otherwise each changed rectangle, in device pixels, is widened to whole logical pixels and
    // queued for draw: at widget scale 2, x 3..9 becomes 1..5.
    if (m_canvas && !presented) {
        const double perPixel = 1 / widgetScale();
        for (const ui::Rect& r : frame.painted) {
            const int x0 = static_cast<int>(std::floor(r.minX() * perPixel));
            const int y0 = static_cast<int>(std::floor(r.minY() * perPixel));
            const int x1 = static_cast<int>(std::ceil(r.maxX() * perPixel));
            const int y1 = static_cast<int>(std::ceil(r.maxY() * perPixel));
            gtk_widget_queue_draw_area(m_canvas, x0, y0, x1 - x0, y1 - y0);
        }
    }
    // Layout may have moved the caret, so its place is sent again.
    syncInputMethod();
    setTicking(m_moving || m_window->needsDisplay() || ui::DisplayLink::hasWaiting());
    // The frame stays unshown until draw copies it; with nothing painted, no canvas, or already
    // presented, it is counted here without show time.
    m_frameUnshown = true;
    m_frameSeconds = seconds(std::chrono::steady_clock::now() - started);
    m_frameCpuSeconds = threadSeconds() - startedCpu;
    // Nothing to show: the frame ends here.
    if (frame.painted.empty() || !m_canvas || presented)
        flushFrameTime(0, 0);
}

void DesktopWindow::flushFrameTime(double showSeconds, double showCpuSeconds)
{
    // The paint time and the showing time enter the stats as one frame.
    m_frameUnshown = false;
    m_stats.add(m_frameSeconds + showSeconds, m_frameCpuSeconds + showCpuSeconds);
}

void DesktopWindow::draw(cairo_t* context)
{
    // Holds the ui::Window for the frame renderFrame may paint below.
    const std::shared_ptr<ui::Window> keep = m_window;
    // Shown before its first frame, or with a change not yet painted.
    if (!m_picture || m_window->needsDisplay())
        renderFrame();
    const auto started = std::chrono::steady_clock::now();
    const double startedCpu = threadSeconds();
    // The part GTK asks for (its clip): the rectangles that changed, or
    // what the desktop uncovered.
    cairo_save(context);
    // The picture is in device pixels; scaling by one over the widget scale maps it onto the
    // logical-pixel canvas, and SOURCE replaces what lies beneath instead of blending.
    cairo_scale(context, 1 / widgetScale(), 1 / widgetScale());
    cairo_set_source_surface(context, m_picture, 0, 0);
    cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
    cairo_paint(context);
    cairo_restore(context);
    // Only the first draw after a frame adds its copy time; later draws for uncovered areas are
    // not counted.
    if (m_frameUnshown)
        flushFrameTime(seconds(std::chrono::steady_clock::now() - started), threadSeconds() - startedCpu);
}

std::shared_ptr<ui::Image> DesktopWindow::pictureOf(const ui::View& view) const
{
    // Null before any picture, or for a view in another window.
    if (!m_picture || view.windowPointer() != m_window.get())
        return nullptr;
    // The view's bounds in window points, scaled to device pixels, widened outward and clamped to
    // the picture: x 10.2..20.5 points at scale 3 covers pixels 30..62.
    const ui::Rect shown = view.convertRectToView(view.bounds(), nullptr);
    const int maxX = cairo_image_surface_get_width(m_picture);
    const int maxY = cairo_image_surface_get_height(m_picture);
    const int x0 = std::clamp(static_cast<int>(std::floor(shown.minX() * m_scale)), 0, maxX);
    const int y0 = std::clamp(static_cast<int>(std::floor(shown.minY() * m_scale)), 0, maxY);
    const int x1 = std::clamp(static_cast<int>(std::ceil(shown.maxX() * m_scale)), 0, maxX);
    const int y1 = std::clamp(static_cast<int>(std::ceil(shown.maxY() * m_scale)), 0, maxY);
    // Null for an empty view or one wholly outside the picture.
    if (x1 <= x0 || y1 <= y0)
        return nullptr;
    // A copy, so later frames painting m_picture leave the snapshot unchanged.
    cairo_surface_t* part = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, x1 - x0, y1 - y0);
    cairo_t* cr = cairo_create(part);
    cairo_set_source_surface(cr, m_picture, -x0, -y0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(part);
    // Tagged with m_scale, the pixels per point it was cut at.
    return ui::Image::adoptSurface(part, m_scale);
}

} // namespace desktop
