#pragma once

#include <memory>
#include <vector>

struct _GtkWidget;

namespace ui {
class View;
class Window;
} // namespace ui

namespace desktop {

// The toolkit widgets of a window's views (ui::NativeWidgetView: web pages,
// video) laid over the painted picture, each at its view's frame, shown
// while its view shows and taken down when the view leaves. They sit on top
// of everything the renderer paints. Main thread.
class NativeWidgetLayer {
public:
    // `container` is the GtkFixed that holds the painted picture.
    explicit NativeWidgetLayer(_GtkWidget* container);
    ~NativeWidgetLayer();
    NativeWidgetLayer(const NativeWidgetLayer&) = delete;
    NativeWidgetLayer& operator=(const NativeWidgetLayer&) = delete;

    // Places the widgets of the views now in `window`; `scale` is the
    // container's pixels per point.
    void update(ui::Window& window, double scale);
    // How many widgets are up (shown) now.
    std::size_t shownCount() const;

private:
    struct Placed {
        _GtkWidget* widget { nullptr }; // a reference of ours
        std::weak_ptr<ui::View> view;
        bool shown { false };
        // Where it was put, in the container's pixels.
        struct {
            int x { 0 }, y { 0 }, width { 0 }, height { 0 };
        } where;
    };

    Placed& placedFor(_GtkWidget* widget, const std::shared_ptr<ui::View>& view);

    _GtkWidget* m_container;
    std::vector<Placed> m_placed;
};

} // namespace desktop
