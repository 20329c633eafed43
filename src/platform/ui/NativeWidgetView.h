#pragma once

struct _GtkWidget;

namespace ui {

// A view whose content is a widget of the desktop's toolkit (a web page, a
// video surface): a window on a desktop lays the widget over the view's frame
// while the view shows. Headless, or while the view has no widget, only what
// the view draws itself shows.
class NativeWidgetView {
public:
    virtual ~NativeWidgetView() = default;

    // The toolkit's widget (a GtkWidget), kept alive by the view; null for none.
    virtual _GtkWidget* nativeWidget() const = 0;
};

} // namespace ui
