#include "platform/render/Repainter.h"

#include "platform/render/PartialPaint.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Animation.h"
#include "platform/ui/DisplayMarks.h"
#include "platform/ui/Window.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace render {

namespace {

// Beyond this share of the picture, one rectangle of it all paints as fast.
constexpr double kWholeShare = 0.7;
// More rectangles than this are painted as the one box around them.
constexpr std::size_t kMostRectangles = 16;

ui::Rect grown(const ui::Rect& r, const ui::EdgeInsets& by)
{
    return { r.minX() - by.left, r.minY() - by.top, r.width() + by.left + by.right, r.height() + by.top + by.bottom };
}

// Rectangles to repaint, in whole pixels inside the picture; overlapping
// ones merge.
class Damage {
public:
    explicit Damage(const ui::Rect& picture) : m_picture(picture) {}

    void add(const ui::Rect& r)
    {
        ui::Rect rect = wholePixelsAround(r).intersection(m_picture);
        if (rect.isEmpty())
            return;
        for (;;) {
            auto met = std::find_if(m_rects.begin(), m_rects.end(), [&](const ui::Rect& o) {
                return o.insetBy(-1, -1).intersects(rect);
            });
            if (met == m_rects.end())
                break;
            rect = rect.unionWith(*met);
            m_rects.erase(met);
        }
        m_rects.push_back(rect);
    }
    bool empty() const { return m_rects.empty(); }
    std::vector<ui::Rect> rects() const
    {
        if (m_rects.size() <= kMostRectangles)
            return m_rects;
        ui::Rect all;
        for (const ui::Rect& r : m_rects)
            all = all.unionWith(r);
        return { all };
    }
    bool nearlyAll() const
    {
        double area = 0;
        for (const ui::Rect& r : rects())
            area += r.width() * r.height();
        return area >= kWholeShare * m_picture.width() * m_picture.height();
    }

private:
    ui::Rect m_picture;
    std::vector<ui::Rect> m_rects;
};

// Walks the tree as the renderer paints it, bringing each view's record up
// to date and adding to the damage what changed since the last frame. A
// subtree where nothing was marked, nothing moves by itself and whose place
// on the picture stayed is passed over: its records stand.
class Survey {
public:
    Survey(double now, PartialPaint& views, Damage& damage, ui::DisplayMarks::Marks marks)
        : m_now(now), m_views(views), m_damage(damage), m_marks(std::move(marks))
    {
    }

    bool moving() const { return m_moving; }

    // `toPicture` maps the superview's content to the picture; `placeChanged`:
    // it or its clip differs from the last frame's. Answers the view's
    // record, or null when it does not show.
    PaintedView* visit(ui::View& view, const ui::AffineTransform& toPicture, const ui::Rect& clip, bool isRoot,
        bool placeChanged, bool treeChanged, const ui::View* below)
    {
        auto found = m_views.views.find(&view);
        PaintedView* last = found == m_views.views.end() ? nullptr : &found->second;
        const auto mark = m_marks.marked.find(&view);
        const bool marked = mark != m_marks.marked.end();
        if (last && !isRoot && !placeChanged && !treeChanged && !marked && !last->treeAnimated
            && !m_marks.touched.contains(&view)) {
            last->seenIn = m_views.frame;
            return last;
        }
        const auto shown = ui::Animation::presentation(view, m_now);
        if (view.isHidden() || shown.alpha <= 0)
            return nullptr;
        const ui::Size size = view.bounds().size;
        const ui::Rect box { shown.bounds.origin, size };
        ui::AffineTransform local;
        if (isRoot) {
            local = ui::AffineTransform::translation(-box.x(), -box.y()).concat(toPicture);
        } else {
            local = ui::AffineTransform::translation(-box.midX(), -box.midY());
            if (shown.bounds.size != size && size.width > 0 && size.height > 0)
                local = local.concat(ui::AffineTransform::scale(shown.bounds.width() / size.width,
                    shown.bounds.height() / size.height));
            if (!shown.transform.isIdentity())
                local = local.concat(shown.transform);
            local = local.concat(ui::AffineTransform::translation(shown.center.x, shown.center.y)).concat(toPicture);
        }
        if (view.shouldRasterize())
            local = placedOnWholePixels(local, box.origin);
        // A transition plays only while the view animates.
        const bool animating = ui::Animation::isAnimating(view, m_now);
        const bool transition = animating && [&] {
            auto frame = ui::Animation::transitionFrame(view, m_now);
            return frame && frame->progress < 1;
        }();
        PaintedView record;
        record.animated = animating || view.drawsContinuously();
        m_moving = m_moving || record.animated;
        record.clip = clip;
        record.alpha = shown.alpha;
        record.clips = view.clipsToBounds();
        record.cornerRadius = view.cornerRadius();
        record.below = below;
        record.contentToPicture = local;
        record.seenIn = m_views.frame;
        if (last) {
            record.outset = last->outset;
            record.changedIn = last->changedIn;
        }
        ui::Rect own = box;
        if (view.shadowOpacity() > 0 && !view.shadowColor().isClear()) {
            const double blur = std::max(0.0, view.shadowRadius());
            own = own.unionWith(box.offsetBy(view.shadowOffset().width, view.shadowOffset().height).insetBy(-blur, -blur));
        }
        record.own = grown(local.apply(own), record.outset).intersection(clip);
        record.inner = clip;
        if (view.clipsToBounds() || transition)
            record.inner = record.inner.intersection(local.apply(box));
        // Its whole subtree looks different: it was added or put in another
        // order, it moves by itself (an alpha, a background, a transition),
        // shows through or clips otherwise, or lies on other siblings.
        const bool wholeTree = treeChanged || record.animated || (marked && mark->second)
            || (last
                && (last->animated || last->alpha != record.alpha || last->clips != record.clips
                    || last->cornerRadius != record.cornerRadius || last->below != record.below));
        const bool changed = wholeTree || marked || !last || last->own != record.own;
        if (changed) {
            if (last)
                m_damage.add(last->own);
            m_damage.add(record.own);
            record.changedIn = m_views.frame;
        }
        // Its subviews' place: where its content goes and what clips it.
        const bool childrenMoved = placeChanged || wholeTree || marked || !last
            || last->contentToPicture != local || last->inner != record.inner;
        std::vector<const ui::View*> before;
        if (last)
            before = std::move(last->children);
        record.tree = record.own;
        record.treeAnimated = record.animated;
        const auto& subviews = view.subviews();
        const ui::View* previous = nullptr;
        for (const auto& subview : subviews) {
            const ui::View* under = previous;
            previous = subview.get();
            // As the renderer skips them.
            if (view.clipsToBounds() && subview->transform().isIdentity() && !subview->frame().intersects(box)
                && !ui::Animation::isAnimating(*subview, m_now))
                continue;
            const PaintedView* child
                = visit(*subview, local, record.inner, false, childrenMoved, wholeTree, under);
            if (!child)
                continue;
            record.tree = record.tree.unionWith(child->tree);
            record.treeAnimated = record.treeAnimated || child->treeAnimated;
            record.children.push_back(subview.get());
        }
        // What showed and shows no more: removed, hidden, scrolled away.
        for (const ui::View* gone : before) {
            auto it = m_views.views.find(gone);
            if (it != m_views.views.end() && it->second.seenIn != m_views.frame)
                vanish(gone);
        }
        // Visiting the subviews may have grown the table: find the place anew.
        PaintedView& kept = m_views.views[&view];
        kept = std::move(record);
        return &kept;
    }

private:
    void vanish(const ui::View* view)
    {
        auto it = m_views.views.find(view);
        if (it == m_views.views.end())
            return;
        m_damage.add(it->second.tree);
        const std::vector<const ui::View*> children = std::move(it->second.children);
        m_views.views.erase(it);
        for (const ui::View* child : children) {
            auto found = m_views.views.find(child);
            // A subview seen this frame moved elsewhere: it keeps its record.
            if (found != m_views.views.end() && found->second.seenIn != m_views.frame)
                vanish(child);
        }
    }

    double m_now;
    PartialPaint& m_views;
    Damage& m_damage;
    ui::DisplayMarks::Marks m_marks;
    bool m_moving { false };
};

} // namespace

Repainter::Repainter() = default;

Repainter::~Repainter()
{
    forget();
}

void Repainter::forget()
{
    m_state.reset();
    if (auto root = m_root.lock(); root && root->isWindow())
        ui::DisplayMarks::forget(static_cast<const ui::Window&>(*root));
    m_root.reset();
}

Repainter::Frame Repainter::paint(ui::View& root, cairo_surface_t* picture, double scale, double now)
{
    root.layoutIfNeeded();
    const int width = cairo_image_surface_get_width(picture);
    const int height = cairo_image_surface_get_height(picture);
    if (width != m_width || height != m_height || scale != m_scale || m_root.lock().get() != &root)
        forget();
    m_root = root.sharedView();
    m_width = width;
    m_height = height;
    m_scale = scale;

    const ui::Rect all { 0, 0, static_cast<double>(width), static_cast<double>(height) };
    Frame frame;
    frame.whole = !m_state;
    if (!m_state)
        m_state = std::make_unique<PartialPaint>();
    PartialPaint& state = *m_state;
    ++state.frame;
    Damage damage(all);
    ui::DisplayMarks::Marks marks;
    if (root.isWindow())
        marks = ui::DisplayMarks::take(static_cast<const ui::Window&>(root));
    Survey survey(now, state, damage, std::move(marks));
    survey.visit(root, ui::AffineTransform::scale(scale, scale), all, true, false, false, nullptr);
    frame.moving = survey.moving();
    frame.whole = frame.whole || damage.nearlyAll();
    state.region = frame.whole ? std::vector<ui::Rect> { all } : damage.rects();

    // A root that paints all of itself opaque covers what was there.
    const bool rootCovers = root.backgroundColor().a >= 1 && root.alpha() >= 1 && !root.isHidden()
        && root.cornerRadius() <= 0 && root.bounds().origin == ui::Point {} && root.bounds().width() * scale >= width
        && root.bounds().height() * scale >= height && !ui::Animation::isAnimating(root, now);
    // Drawing that reached past what was surveyed is painted again there, a
    // few times at most, then everything is.
    for (int pass = 0; !state.region.empty(); ++pass) {
        cairo_t* cr = cairo_create(picture);
        for (const ui::Rect& r : state.region)
            cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
        cairo_clip(cr);
        if (!rootCovers) {
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_paint(cr);
        }
        cairo_scale(cr, scale, scale);
        state.overflow.clear();
        Renderer::paintPart(root, cr, now, state);
        cairo_destroy(cr);
        frame.painted.insert(frame.painted.end(), state.region.begin(), state.region.end());
        if (state.overflow.empty() || frame.whole)
            break;
        Damage more(all);
        for (const ui::Rect& r : state.overflow)
            more.add(r);
        frame.whole = pass >= 2 || more.nearlyAll();
        state.region = frame.whole ? std::vector<ui::Rect> { all } : more.rects();
    }
    cairo_surface_flush(picture);
    if (frame.whole)
        frame.painted = { all };
    state.region.clear();
    state.overflow.clear();
    return frame;
}

} // namespace render
