/*
 * Overlays the GTK widgets of ui::NativeWidgetView views onto a GtkFixed container. update walks
 * the window's view tree with collect and keeps the views that visibleRect finds showing. It then
 * puts, moves, resizes and shows each widget in container pixels through the records from
 * placedFor. Each record holds a reference to its widget and a weak pointer to its view. Widgets
 * not wanted in a pass are hidden, and those whose view has expired are removed and released; the
 * destructor removes and releases every widget still recorded.
 */
#include "platform/desktop/NativeWidgetLayer.h"

#include "platform/ui/NativeWidgetView.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

namespace desktop {

namespace {

// Whether any of the view can be seen: it and each view above it shown and
// not transparent, and what shows of it is not clipped away.
bool visibleRect(const ui::View& view, ui::Rect& shown)
{
    // Starts from the whole view in window coordinates and narrows it by each clipping ancestor.
    // The view's own clipsToBounds is skipped, because clipping to its own bounds cuts nothing
    // from those bounds.
    shown = view.convertRectToView(view.bounds(), nullptr);
    for (const ui::View* v = &view; v; v = v->superviewPointer()) {
        // Alpha below 0.01 counts as invisible.
        if (v->isHidden() || v->alpha() < 0.01)
            return false;
        if (v != &view && v->clipsToBounds())
            shown = shown.intersection(v->convertRectToView(v->bounds(), nullptr));
    }
    return !shown.isEmpty();
}

void collect(const std::shared_ptr<ui::View>& view, std::vector<std::pair<std::shared_ptr<ui::View>, GtkWidget*>>& out)
{
    // A hidden view ends the walk for its whole subtree. Native views nested under a shown
    // non-native view are still collected.
    if (view->isHidden())
        return;
    if (const auto* native = dynamic_cast<const ui::NativeWidgetView*>(view.get())) {
        if (GtkWidget* widget = native->nativeWidget())
            out.emplace_back(view, widget);
    }
    for (const auto& sub : view->subviews())
        collect(sub, out);
}

} // namespace

NativeWidgetLayer::NativeWidgetLayer(GtkWidget* container)
    : m_container(container)
{
}

NativeWidgetLayer::~NativeWidgetLayer()
{
    for (auto& placed : m_placed) {
        if (gtk_widget_get_parent(placed.widget) == m_container)
            gtk_container_remove(GTK_CONTAINER(m_container), placed.widget);
        g_object_unref(placed.widget);
    }
}

NativeWidgetLayer::Placed& NativeWidgetLayer::placedFor(GtkWidget* widget, const std::shared_ptr<ui::View>& view)
{
    // Widgets are matched by pointer: a widget seen again keeps its record and last placement but
    // takes the current view.
    auto it = std::find_if(m_placed.begin(), m_placed.end(), [&](const Placed& p) { return p.widget == widget; });
    if (it != m_placed.end()) {
        it->view = view;
        return *it;
    }
    // This reference keeps the widget alive while it is recorded, even after its view lets it go.
    // It is dropped in the erase loop or the destructor.
    g_object_ref(widget);
    m_placed.push_back({ widget, view, false, {} });
    return m_placed.back();
}

void NativeWidgetLayer::update(ui::Window& window, double scale)
{
    // Nothing placed and nothing to place: the tree need not be walked.
    if (m_placed.empty() && ui::NativeWidgetView::existing() == 0)
        return;
    std::vector<std::pair<std::shared_ptr<ui::View>, GtkWidget*>> present;
    collect(std::static_pointer_cast<ui::View>(window.sharedView()), present);
    std::vector<GtkWidget*> wanted;
    for (const auto& [view, widget] : present) {
        ui::Rect shown;
        if (!visibleRect(*view, shown))
            continue;
        Placed& placed = placedFor(widget, view);
        wanted.push_back(widget);
        const int x = static_cast<int>(std::lround(shown.x() * scale));
        const int y = static_cast<int>(std::lround(shown.y() * scale));
        // Width and height never go below 1 pixel: a 0.2-point width at scale 2 rounds to 0 and
        // becomes 1.
        const int w = std::max(1, static_cast<int>(std::lround(shown.width() * scale)));
        const int h = std::max(1, static_cast<int>(std::lround(shown.height() * scale)));
        GtkWidget* parent = gtk_widget_get_parent(widget);
        // A widget parented elsewhere is still in wanted, so its record survives, but this layer
        // neither moves, resizes nor shows it.
        if (parent && parent != m_container)
            continue; // someone else shows it
        // A move or a new size makes GTK lay out and paint the container
        // again: only a change asks for it.
        const decltype(placed.where) where { x, y, w, h };
        // New positions are compared with the stored where. A widget that is being put for the
        // first time always gets its size request as well.
        if (!parent)
            gtk_fixed_put(GTK_FIXED(m_container), widget, x, y);
        else if (where.x != placed.where.x || where.y != placed.where.y)
            gtk_fixed_move(GTK_FIXED(m_container), widget, x, y);
        if (!parent || where.width != placed.where.width || where.height != placed.where.height)
            gtk_widget_set_size_request(widget, w, h);
        placed.where = where;
        if (!placed.shown) {
            gtk_widget_show(widget);
            placed.shown = true;
        }
    }
    // The rest go down; those whose view is gone leave for good.
    for (auto it = m_placed.begin(); it != m_placed.end();) {
        // Kept only if it is among this pass's visible widgets.
        const bool keep = std::find(wanted.begin(), wanted.end(), it->widget) != wanted.end();
        if (keep) {
            ++it;
            continue;
        }
        if (it->shown) {
            gtk_widget_hide(it->widget);
            it->shown = false;
        }
        // A record whose view still exists stays, hidden, so it can show again without taking a
        // new reference.
        if (!it->view.expired()) {
            ++it;
            continue;
        }
        // Removed from the container only while it is still the parent.
        if (gtk_widget_get_parent(it->widget) == m_container)
            gtk_container_remove(GTK_CONTAINER(m_container), it->widget);
        g_object_unref(it->widget);
        it = m_placed.erase(it);
    }
}

std::size_t NativeWidgetLayer::shownCount() const
{
    return static_cast<std::size_t>(std::count_if(m_placed.begin(), m_placed.end(), [](const Placed& p) { return p.shown; }));
}

} // namespace desktop
