#include "platform/render/Renderer.h"

#include "platform/render/PartialPaint.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_set>
#include <vector>

namespace render {

namespace {

// Where, in painting order, the part being painted is covered: from this
// view on, opaque views cover all of it, so nothing painted before it shows
// there. Its ancestors' own looks are passed over (unless they changed),
// and so are their subviews before the one that leads to it, until it is
// reached.
struct Cover {
    const ui::View* view { nullptr };
    std::unordered_set<const ui::View*> ancestors;
    bool reached { false };
};

// The moment a frame shows, when animations play; none paints model values.
struct Frame {
    double now { 0 };
    bool moving { false };
    // Painting only part of the picture.
    PartialPaint* part { nullptr };
    Cover* cover { nullptr };
    // The pictures kept of views drawn as one.
    RasterCache* rasters { nullptr };
    // Gathers where every view painted went.
    ui::Rect* reach { nullptr };
};

// What the view, as surveyed, paints opaquely on the picture: unturned, its
// bounds inside its ancestors' clip, whole pixels; empty when it does not.
// Square clips land on the nearest whole pixels, and so does a picture at
// its own pixel size; anything else covers only the pixels wholly inside.
ui::Rect opaqueRect(const ui::View& view, const PaintedView& record)
{
    const ui::AffineTransform& t = record.contentToPicture;
    if (record.animated || record.alpha < 1 || t.b != 0 || t.c != 0 || t.a <= 0 || t.d <= 0
        || !view.paintsOpaquely())
        return {};
    const ui::Rect drawn = t.apply(view.bounds());
    const ui::Rect& clip = record.clip;
    auto nearest = [](double v) { return ui::Canvas::nearestPixel(v); };
    double x0, y0, x1, y1;
    if (view.coversNearestPixels(t.a, t.d)) {
        x0 = std::max(nearest(drawn.minX()), nearest(clip.minX()));
        y0 = std::max(nearest(drawn.minY()), nearest(clip.minY()));
        x1 = std::min(nearest(drawn.minX()) + std::round(drawn.width()), nearest(clip.maxX()));
        y1 = std::min(nearest(drawn.minY()) + std::round(drawn.height()), nearest(clip.maxY()));
    } else {
        const ui::Rect shown = drawn.intersection(clip);
        if (shown.isEmpty())
            return {};
        constexpr double kSlack = 1e-6;
        x0 = std::ceil(shown.minX() - kSlack);
        y0 = std::ceil(shown.minY() - kSlack);
        x1 = std::floor(shown.maxX() + kSlack);
        y1 = std::floor(shown.maxY() + kSlack);
    }
    return x1 > x0 && y1 > y0 ? ui::Rect { x0, y0, x1 - x0, y1 - y0 } : ui::Rect {};
}

// `open` without `cover`: at most four pieces each.
void subtract(std::vector<ui::Rect>& open, const ui::Rect& cover)
{
    std::vector<ui::Rect> left;
    for (const ui::Rect& r : open) {
        const ui::Rect both = r.intersection(cover);
        if (both.isEmpty()) {
            left.push_back(r);
            continue;
        }
        auto keep = [&](double x0, double y0, double x1, double y1) {
            if (x1 > x0 && y1 > y0)
                left.push_back({ x0, y0, x1 - x0, y1 - y0 });
        };
        keep(r.minX(), r.minY(), r.maxX(), both.minY());
        keep(r.minX(), both.maxY(), r.maxX(), r.maxY());
        keep(r.minX(), both.minY(), both.minX(), both.maxY());
        keep(both.maxX(), both.minY(), r.maxX(), both.maxY());
    }
    open = std::move(left);
}

const PaintedView* recordOf(const PartialPaint& part, const ui::View* view)
{
    auto found = part.views.find(view);
    return found == part.views.end() ? nullptr : &found->second;
}

// Whether anything in the surveyed subtree changed look in this frame (its
// drawing may reach further than surveyed: it is painted, not passed over).
bool changedInFrame(const PartialPaint& part, const ui::View* view)
{
    const PaintedView* record = recordOf(part, view);
    if (!record || record->changedIn == part.frame)
        return true;
    return std::any_of(record->children.begin(), record->children.end(),
        [&](const ui::View* child) { return changedInFrame(part, child); });
}

// Walks the subtree backwards in painting order, taking from `open` what
// each opaque view covers; answers the view with which nothing of it is
// left open, with its ancestors down from this view in `path`. Inside a
// see-through, animated or round-clipping view nothing counts.
const ui::View* findCover(const PartialPaint& part, const ui::View* view, std::vector<ui::Rect>& open,
    const ui::Rect& area, std::vector<const ui::View*>& path)
{
    const PaintedView* record = recordOf(part, view);
    if (!record || !record->tree.intersects(area) || record->alpha < 1 || record->animated
        || (record->clips && record->cornerRadius > 0))
        return nullptr;
    path.push_back(view);
    for (auto child = record->children.rbegin(); child != record->children.rend(); ++child) {
        if (const ui::View* found = findCover(part, *child, open, area, path))
            return found;
    }
    path.pop_back();
    const ui::Rect opaque = opaqueRect(*view, *record);
    if (opaque.isEmpty() || !opaque.intersects(area))
        return nullptr;
    subtract(open, opaque);
    return open.empty() ? view : nullptr;
}

// Where the part being painted is covered, when painting under that can be
// left out: nothing passed over changed look in this frame.
bool findCover(const PartialPaint& part, const ui::View& root, Cover& cover)
{
    if (part.region.empty())
        return false;
    ui::Rect area = part.region.front();
    for (const ui::Rect& r : part.region)
        area = area.unionWith(r);
    std::vector<ui::Rect> open { area };
    std::vector<const ui::View*> path;
    cover.view = findCover(part, &root, open, area, path);
    if (!cover.view || cover.view == &root)
        return false;
    // path: the root down to the cover's superview.
    for (std::size_t i = 0; i < path.size(); ++i) {
        const PaintedView* record = recordOf(part, path[i]);
        const ui::View* next = i + 1 < path.size() ? path[i + 1] : cover.view;
        for (const ui::View* child : record->children) {
            if (child == next)
                break;
            if (changedInFrame(part, child))
                return false;
        }
    }
    cover.ancestors.insert(path.begin(), path.end());
    return true;
}

bool touchesRegion(const ui::Rect& rect, const std::vector<ui::Rect>& region)
{
    return std::any_of(region.begin(), region.end(), [&](const ui::Rect& r) { return r.intersects(rect); });
}

// After a view painted itself: where it drew beyond what the survey said
// widens its record and those of its ancestors, and, when it changed, goes
// to the overflow.
void checkInk(PartialPaint& part, const ui::View& view, PaintedView& record, const ui::Rect& ink)
{
    const ui::Rect seen = wholePixelsAround(ink.intersection(record.clip));
    if (seen.isEmpty())
        return;
    const ui::Rect own = wholePixelsAround(record.own);
    if (own.unionWith(seen) == own)
        return;
    if (!own.isEmpty()) {
        record.outset.left = std::max(record.outset.left, own.minX() - seen.minX());
        record.outset.top = std::max(record.outset.top, own.minY() - seen.minY());
        record.outset.right = std::max(record.outset.right, seen.maxX() - own.maxX());
        record.outset.bottom = std::max(record.outset.bottom, seen.maxY() - own.maxY());
    }
    record.own = record.own.unionWith(seen);
    record.tree = record.tree.unionWith(seen);
    for (const ui::View* above = view.superviewPointer(); above; above = above->superviewPointer()) {
        auto found = part.views.find(above);
        if (found != part.views.end())
            found->second.tree = found->second.tree.unionWith(seen);
    }
    if (record.changedIn == part.frame)
        part.overflow.push_back(seen);
}

void paintView(ui::View& view, ui::Canvas& canvas, bool isRoot, Frame* frame, bool cull = true);

// Where a transition's new content enters from (or its old content leaves
// towards, negated), one whole view across.
ui::Point entryOffset(const ui::Transition& transition, const ui::Rect& box)
{
    const std::string& side = transition.subtype;
    if (side == ui::Transition::kFromRight)
        return { box.width(), 0 };
    if (side == ui::Transition::kFromTop)
        return { 0, -box.height() };
    if (side == ui::Transition::kFromBottom)
        return { 0, box.height() };
    return { -box.width(), 0 }; // from the left, also when none is given
}

// The view's own look and its subviews, in its (presented) bounds `box`;
// `ink` gathers where the view's own look went.
void paintContent(ui::View& view, ui::Canvas& canvas, const ui::Rect& box, const ui::Color& background, Frame* frame,
    ui::Rect& ink, bool cull, bool covered = false)
{
    const double radius = view.cornerRadius();
    if (!covered && view.shadowOpacity() > 0 && !view.shadowColor().isClear()) {
        const ui::Color shadow = view.shadowColor().withAlpha(view.shadowColor().a * view.shadowOpacity());
        canvas.fillShadow(box.offsetBy(view.shadowOffset().width, view.shadowOffset().height), shadow,
                          view.shadowRadius(), radius);
    }
    if (!covered)
        canvas.fillRect(box, background, radius);

    canvas.save();
    if (view.clipsToBounds())
        canvas.clip(box, radius);
    if (!covered)
        view.draw(canvas, box);
    ink = ink.unionWith(canvas.takeInk());
    // Copy: a draw override must not pull the vector from under us.
    const auto subviews = view.subviews();
    for (const auto& subview : subviews) {
        // Clipped away entirely: nothing to paint (long lists).
        if (view.clipsToBounds() && subview->transform().isIdentity() && !subview->frame().intersects(box)
            && !(frame && ui::Animation::isAnimating(*subview, frame->now)))
            continue;
        paintView(*subview, canvas, false, frame, cull);
    }
    canvas.restore();

    if (view.borderWidth() > 0)
        canvas.strokeRect(box, view.borderColor(), view.borderWidth(), radius);
    ink = ink.unionWith(canvas.takeInk());
}

// A transition part played: the picture the view showed when it started and
// its content now, moved or blended as the transition's type says.
void paintTransition(ui::View& view, ui::Canvas& canvas, const ui::Rect& box, const ui::Color& background,
    const ui::Animation::TransitionFrame& transition, Frame* frame, ui::Rect& ink)
{
    const double f = std::clamp(transition.progress, 0.0, 1.0);
    const ui::Image* from = transition.from.get();
    const std::string& type = transition.transition.type;
    const ui::Point side = entryOffset(transition.transition, box);
    auto content = [&](ui::Point offset, double alpha) {
        canvas.save();
        canvas.translate(offset.x, offset.y);
        if (alpha < 1)
            canvas.beginLayer();
        // Its content moves: what the survey saw of it is not where it is.
        paintContent(view, canvas, box, background, frame, ink, false);
        if (alpha < 1)
            canvas.endLayer(alpha);
        canvas.restore();
    };
    auto old = [&](ui::Point offset, double alpha) {
        if (from)
            canvas.drawImage(*from, box.offsetBy(offset.x, offset.y), alpha);
        ink = ink.unionWith(canvas.takeInk());
    };
    canvas.save();
    canvas.clip(box);
    if (type == ui::Transition::kMoveIn) {
        old({}, 1);
        content({ side.x * (1 - f), side.y * (1 - f) }, 1);
    } else if (type == ui::Transition::kPush) {
        old({ -side.x * f, -side.y * f }, 1);
        content({ side.x * (1 - f), side.y * (1 - f) }, 1);
    } else if (type == ui::Transition::kReveal) {
        content({}, 1);
        old({ -side.x * f, -side.y * f }, 1);
    } else if (from) {
        // A fade, and the effects drawn as one (flips and curls).
        content({}, 1);
        old({}, 1 - f);
    } else {
        content({}, f);
    }
    canvas.restore();
}

// Whether anything in the subtree moves by itself.
bool subtreeMoves(const ui::View& view, double now)
{
    return ui::Animation::isAnimating(view, now) || view.drawsContinuously()
        || std::any_of(view.subviews().begin(), view.subviews().end(),
            [&](const auto& subview) { return subtreeMoves(*subview, now); });
}

// The view's look and its subviews as one picture of `scale` pixels a
// point; none when that picture would not show all of it: something drew
// past its bounds, or it shows what lies under it.
std::shared_ptr<ui::Image> makeRaster(ui::View& view, const ui::Rect& box, const ui::Color& background, double scale,
    double now)
{
    const int width = static_cast<int>(std::lround(box.width() * scale));
    const int height = static_cast<int>(std::lround(box.height() * scale));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -box.x(), -box.y());
    ui::Rect reach;
    {
        ui::Canvas canvas(cr);
        canvas.setTracksInk(true);
        Frame frame { now, false, nullptr, nullptr, nullptr, &reach };
        ui::Rect ink;
        paintContent(view, canvas, box, background, &frame, ink, false);
        reach = reach.unionWith(ink);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    auto picture = ui::Image::adoptSurface(surface, scale);
    const ui::Rect all { 0, 0, static_cast<double>(width), static_cast<double>(height) };
    if (!picture || all.unionWith(wholePixelsAround(reach)) != all || !picture->isOpaque())
        return nullptr;
    return picture;
}

// A view drawn as one picture (View::shouldRasterize), from the picture kept
// of it or made anew when something in it changed. False when it is
// painted as usual: outside a window's frame, turned or between whole
// pixel sizes, with something in it moving by itself, or when no picture
// can show it.
bool paintRaster(ui::View& view, ui::Canvas& canvas, const ui::Rect& box, const ui::Color& background, Frame* frame,
    ui::Rect& ink)
{
    if (!frame || !frame->rasters || !view.shouldRasterize())
        return false;
    cairo_matrix_t m;
    cairo_get_matrix(canvas.native(), &m);
    const double scale = m.xx;
    const ui::Size pixels { box.width() * scale, box.height() * scale };
    if (m.xy != 0 || m.yx != 0 || scale <= 0 || m.yy != scale || pixels.width < 1 || pixels.height < 1
        || !ui::Canvas::isOwnPixelSize(pixels, { std::round(pixels.width), std::round(pixels.height) })
        || subtreeMoves(view, frame->now))
        return false;
    const RasterCache::Key key { box, scale, background, view.treeLookVersion() };
    auto found = frame->rasters->find(view, key);
    if (!found.known) {
        found.picture = makeRaster(view, box, background, scale, frame->now);
        frame->rasters->store(view, key, found.picture);
    }
    if (!found.picture)
        return false;
    canvas.drawImage(*found.picture, box);
    ink = ink.unionWith(canvas.takeInk());
    return true;
}

void paintView(ui::View& view, ui::Canvas& canvas, bool isRoot, Frame* frame, bool cull)
{
    const auto shown = frame ? ui::Animation::presentation(view, frame->now)
                             : ui::Animation::Presentation { view.center(), view.bounds(), view.transform(),
                                   view.alpha(), view.backgroundColor() };
    if (view.isHidden() || shown.alpha <= 0)
        return;
    if (frame && frame->cover && !frame->cover->reached) {
        // Before the cover: only the way down to it is walked.
        if (&view == frame->cover->view)
            frame->cover->reached = true;
        else if (!frame->cover->ancestors.contains(&view))
            return;
    }
    PaintedView* record = nullptr;
    if (frame && frame->part) {
        auto found = frame->part->views.find(&view);
        if (found != frame->part->views.end())
            record = &found->second;
        // Nothing of it in the part: what the picture shows of it stays.
        if (record && cull && !touchesRegion(record->tree, frame->part->region))
            return;
    }
    // On the way down to the cover its own look does not show, unless it
    // changed: its drawing may reach past what was surveyed.
    const bool ownCovered = frame && frame->cover && !frame->cover->reached && &view != frame->cover->view
        && !(record && record->changedIn == frame->part->frame);
    std::optional<ui::Animation::TransitionFrame> transition;
    if (frame) {
        const bool animating = ui::Animation::isAnimating(view, frame->now);
        if (animating || view.drawsContinuously())
            frame->moving = true;
        // A transition plays only while the view animates.
        if (animating)
            transition = ui::Animation::transitionFrame(view, frame->now);
        if (transition && transition->progress >= 1)
            transition.reset();
    }
    // What the view draws stays in its own size; while its size animates the
    // picture stretches to the size shown, as a layer's content does.
    const ui::Size size = view.bounds().size;
    const ui::Rect box { shown.bounds.origin, size };
    canvas.save();
    if (isRoot) {
        canvas.translate(-box.x(), -box.y());
    } else {
        canvas.translate(shown.center.x, shown.center.y);
        if (!shown.transform.isIdentity())
            canvas.concat(shown.transform);
        if (shown.bounds.size != size && size.width > 0 && size.height > 0)
            canvas.concat(ui::AffineTransform::scale(shown.bounds.width() / size.width, shown.bounds.height() / size.height));
        canvas.translate(-box.midX(), -box.midY());
    }
    if (view.shouldRasterize()) {
        cairo_matrix_t m;
        cairo_get_matrix(canvas.native(), &m);
        const ui::AffineTransform placed
            = placedOnWholePixels({ m.xx, m.yx, m.xy, m.yy, m.x0, m.y0 }, box.origin);
        m.x0 = placed.tx;
        m.y0 = placed.ty;
        cairo_set_matrix(canvas.native(), &m);
    }
    const bool layer = shown.alpha < 1;
    if (layer)
        canvas.beginLayer();
    ui::Rect ink;
    canvas.takeInk();
    if (transition)
        paintTransition(view, canvas, box, shown.backgroundColor, *transition, frame, ink);
    else if (ownCovered || !paintRaster(view, canvas, box, shown.backgroundColor, frame, ink))
        paintContent(view, canvas, box, shown.backgroundColor, frame, ink, cull, ownCovered);
    if (layer)
        canvas.endLayer(shown.alpha);
    canvas.restore();
    if (record)
        checkInk(*frame->part, view, *record, ink);
    if (frame && frame->reach)
        *frame->reach = frame->reach->unionWith(ink);
}

double effectiveScale(double scale)
{
    return scale > 0 ? scale : ui::Screen::mainScale();
}

} // namespace

void Renderer::paint(ui::View& root, cairo_t* context)
{
    if (ui::Animation::playsAnimations()) {
        paintFrame(root, context, core::Clock::sharedInstance()->now());
        return;
    }
    root.layoutIfNeeded();
    ui::Canvas canvas(context);
    paintView(root, canvas, true, nullptr);
}

void Renderer::paintPart(ui::View& root, cairo_t* context, double now, PartialPaint& part)
{
    root.layoutIfNeeded();
    ui::Canvas canvas(context);
    canvas.setTracksInk(true);
    Cover cover;
    Frame frame { now, false, &part, findCover(part, root, cover) ? &cover : nullptr, &part.rasters };
    paintView(root, canvas, true, &frame);
}

bool Renderer::paintFrame(ui::View& root, cairo_t* context, double now)
{
    root.layoutIfNeeded();
    ui::Canvas canvas(context);
    Frame frame { now, false };
    paintView(root, canvas, true, &frame);
    return frame.moving;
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
