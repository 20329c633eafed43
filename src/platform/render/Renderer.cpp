#include "platform/render/Renderer.h"

#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

#include <cairo.h>

#include <cmath>

namespace render {

namespace {

void paintView(ui::View& view, ui::Canvas& canvas, bool isRoot)
{
    if (view.isHidden() || view.alpha() <= 0)
        return;
    const ui::Rect box = view.bounds();
    canvas.save();
    if (isRoot) {
        canvas.translate(-box.x(), -box.y());
    } else {
        canvas.translate(view.center().x, view.center().y);
        if (!view.transform().isIdentity())
            canvas.concat(view.transform());
        canvas.translate(-box.midX(), -box.midY());
    }
    const bool layer = view.alpha() < 1;
    if (layer)
        canvas.beginLayer();

    const double radius = view.cornerRadius();
    if (view.shadowOpacity() > 0 && !view.shadowColor().isClear()) {
        const ui::Color shadow = view.shadowColor().withAlpha(view.shadowColor().a * view.shadowOpacity());
        canvas.fillShadow(box.offsetBy(view.shadowOffset().width, view.shadowOffset().height), shadow,
                          view.shadowRadius(), radius);
    }
    canvas.fillRect(box, view.backgroundColor(), radius);

    canvas.save();
    if (view.clipsToBounds())
        canvas.clip(box, radius);
    view.draw(canvas, box);
    // Copy: a draw override must not pull the vector from under us.
    const auto subviews = view.subviews();
    for (const auto& subview : subviews) {
        // Clipped away entirely: nothing to paint (long lists).
        if (view.clipsToBounds() && subview->transform().isIdentity() && !subview->frame().intersects(box))
            continue;
        paintView(*subview, canvas, false);
    }
    canvas.restore();

    if (view.borderWidth() > 0)
        canvas.strokeRect(box, view.borderColor(), view.borderWidth(), radius);

    if (layer)
        canvas.endLayer(view.alpha());
    canvas.restore();
}

double effectiveScale(double scale)
{
    return scale > 0 ? scale : ui::Screen::mainScale();
}

} // namespace

void Renderer::paint(ui::View& root, cairo_t* context)
{
    root.layoutIfNeeded();
    ui::Canvas canvas(context);
    paintView(root, canvas, true);
}

void Renderer::paintToSurface(ui::View& root, cairo_surface_t* surface, double scale)
{
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, effectiveScale(scale), effectiveScale(scale));
    paint(root, cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
}

std::shared_ptr<ui::Image> Renderer::snapshot(ui::View& root, double scale)
{
    scale = effectiveScale(scale);
    const ui::Rect b = root.bounds();
    const int w = std::max(1, static_cast<int>(std::ceil(b.width() * scale - 1e-6)));
    const int h = std::max(1, static_cast<int>(std::ceil(b.height() * scale - 1e-6)));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        SK_LOG_ERROR("cannot create a %dx%d surface", w, h);
        cairo_surface_destroy(surface);
        return nullptr;
    }
    paintToSurface(root, surface, scale);
    return ui::Image::adoptSurface(surface, scale);
}

bool Renderer::writePng(ui::View& root, const std::string& path, double scale)
{
    auto image = snapshot(root, scale);
    return image && image->writePng(path);
}

} // namespace render
