/*
 * Draws a picture's changed rectangles straight onto the X11 window behind a GTK canvas. create
 * checks that the canvas is realised and on X11, and holds a reference on its GdkWindow. On every
 * createPicture and present, locate walks up to the native ancestor window and finds the canvas's
 * offset and size in device pixels. It keeps one cairo Xlib surface for that native window,
 * rebuilt when the XID changes and resized otherwise. present clips to the canvas and to the union
 * of the rectangles, copies the picture with SOURCE, then flushes to the X server.
 */
#include "platform/desktop/WindowPresenter.h"

#include <cairo-xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cmath>

namespace desktop {

std::unique_ptr<WindowPresenter> WindowPresenter::create(GtkWidget* canvas)
{
    // A widget that is not realised has no GdkWindow yet, so there is nothing to draw into.
    if (!canvas || !gtk_widget_get_realized(canvas))
        return nullptr;
    GdkWindow* window = gtk_widget_get_window(canvas);
    if (!window || !GDK_IS_X11_WINDOW(window))
        return nullptr;
    return std::unique_ptr<WindowPresenter>(new WindowPresenter(canvas, window));
}

WindowPresenter::WindowPresenter(GtkWidget* canvas, void* window)
    : m_canvas(canvas)
    , m_window(window)
{
    // The reference, dropped in the destructor, keeps m_window alive for the comparison in locate
    // even after the canvas leaves it.
    g_object_ref(G_OBJECT(window));
}

WindowPresenter::~WindowPresenter()
{
    if (m_target)
        cairo_surface_destroy(m_target);
    g_object_unref(G_OBJECT(m_window));
}

bool WindowPresenter::locate(Place& place)
{
    auto* own = static_cast<GdkWindow*>(m_window);
    // m_window is set only in the constructor, so once the canvas is unrealised or moved to
    // another GdkWindow, every later locate answers false.
    if (gtk_widget_get_window(m_canvas) != own || gdk_window_is_destroyed(own))
        return false;
    // The canvas's place in the X window: GDK's child windows live inside
    // their native ancestor.
    GtkAllocation at {};
    gtk_widget_get_allocation(m_canvas, &at);
    // A widget without its own GdkWindow draws into its parent's, so its allocation offset is its
    // place there; a widget with one sits at 0,0 of it.
    double cx = gtk_widget_get_has_window(m_canvas) ? 0 : at.x;
    double cy = gtk_widget_get_has_window(m_canvas) ? 0 : at.y;
    GdkWindow* window = own;
    // Each non-native step adds that child window's offset in its parent, e.g. allocation x 10
    // inside a child at x 30 gives cx 40.
    while (window && !gdk_window_has_native(window)) {
        gdk_window_coords_to_parent(window, cx, cy, &cx, &cy);
        window = gdk_window_get_parent(window);
    }
    if (!window)
        return false;
    // GDK sizes are logical; X pixels are these times the scale, e.g. a 400-wide window at scale 2
    // is 800 pixels wide.
    const int scale = gdk_window_get_scale_factor(window);
    const int width = gdk_window_get_width(window) * scale;
    const int height = gdk_window_get_height(window) * scale;
    const unsigned long xid = GDK_WINDOW_XID(window);
    // A different native window needs a new surface; for the same one only the size is updated,
    // because cairo cannot learn a drawable's new size by itself.
    if (m_target && m_xid != xid) {
        cairo_surface_destroy(m_target);
        m_target = nullptr;
    }
    m_xid = xid;
    if (!m_target) {
        m_target = cairo_xlib_surface_create(GDK_WINDOW_XDISPLAY(window), xid,
            gdk_x11_visual_get_xvisual(gdk_window_get_visual(window)), width, height);
    } else {
        cairo_xlib_surface_set_size(m_target, width, height);
    }
    place.native = window;
    place.x = cx * scale;
    place.y = cy * scale;
    place.width = at.width * scale;
    place.height = at.height * scale;
    return true;
}

cairo_surface_t* WindowPresenter::createPicture(int width, int height)
{
    Place place;
    if (!locate(place))
        return nullptr;
    // In memory the X server reads from (MIT-SHM) where it offers that, so a
    // frame goes up without a copy; cairo waits for the server before
    // drawing into it again.
    cairo_surface_t* picture = cairo_surface_create_similar_image(m_target, CAIRO_FORMAT_ARGB32, width, height);
    // The caller writes pixels into ARGB32 memory, so an error surface or any non-image surface is
    // destroyed and refused.
    if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS || cairo_surface_get_type(picture) != CAIRO_SURFACE_TYPE_IMAGE
        || cairo_image_surface_get_format(picture) != CAIRO_FORMAT_ARGB32) {
        cairo_surface_destroy(picture);
        return nullptr;
    }
    return picture;
}

bool WindowPresenter::present(cairo_surface_t* picture, const std::vector<ui::Rect>& rects)
{
    Place place;
    if (!locate(place))
        return false;
    const double x = place.x;
    const double y = place.y;
    cairo_t* cr = cairo_create(m_target);
    // This first clip keeps every rectangle inside the canvas, so one that reaches past its edge
    // cannot paint over neighbouring widgets.
    cairo_rectangle(cr, x, y, place.width, place.height);
    cairo_clip(cr);
    for (const ui::Rect& r : rects) {
        // Rounding outwards covers every pixel a fractional rectangle touches, e.g. x 1.5 to 3.2
        // becomes x 1 with width 3.
        const double x0 = std::floor(r.minX()), y0 = std::floor(r.minY());
        cairo_rectangle(cr, x + x0, y + y0, std::ceil(r.maxX()) - x0, std::ceil(r.maxY()) - y0);
    }
    // Under winding, overlapping rectangles all stay inside the clip; under even-odd, their
    // overlap would drop out.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr);
    cairo_set_source_surface(cr, picture, x, y);
    // SOURCE replaces the window's pixels, alpha included, instead of blending over what was
    // there.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Flushing cairo and then the GDK display sends the drawing to the X server now, not at the
    // next GTK event.
    cairo_surface_flush(m_target);
    gdk_display_flush(gdk_window_get_display(static_cast<GdkWindow*>(place.native)));
    return true;
}

} // namespace desktop
