#pragma once

#include <cstddef>

struct _GtkWidget;

namespace ui {

// A view whose content is a widget of the desktop's toolkit (a web page, a
// video surface): a window on a desktop lays the widget over the view's frame
// while the view shows. Headless, or while the view has no widget, only what
// the view draws itself shows. Main thread.
class NativeWidgetView {
public:
    NativeWidgetView() { ++s_existing; }
    virtual ~NativeWidgetView() { --s_existing; }
    NativeWidgetView(const NativeWidgetView&) = delete;
    NativeWidgetView& operator=(const NativeWidgetView&) = delete;

    // The toolkit's widget (a GtkWidget), kept alive by the view; null for none.
    virtual _GtkWidget* nativeWidget() const = 0;

    // How many such views exist: with none, no window has widgets to look for.
    static std::size_t existing() { return s_existing; }

private:
    static inline std::size_t s_existing { 0 };
};

} // namespace ui
