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

ui::Rect outward(const ui::Rect& r)
{
    if (r.isEmpty())
        return {};
    const double x0 = std::floor(r.minX() + 1e-6), y0 = std::floor(r.minY() + 1e-6);
    const double x1 = std::ceil(r.maxX() - 1e-6), y1 = std::ceil(r.maxY() - 1e-6);
    return { x0, y0, x1 - x0, y1 - y0 };
}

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
        ui::Rect rect = outward(r).intersection(m_picture);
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

// Walks the tree as the renderer paints it, recording where each view shows
// and adding to the damage what changed since the last frame's record.
class Survey {
public:
    Survey(double now, const PartialPaint* last, PartialPaint& next, Damage& damage,
        std::unordered_set<const ui::View*> marks)
        : m_now(now), m_last(last), m_next(next), m_damage(damage), m_marks(std::move(marks))
    {
    }

    bool moving() const { return m_moving; }

    // `toPicture` maps the superview's content to the picture.
    ui::Rect visit(ui::View& view, const ui::AffineTransform& toPicture, const ui::Rect& clip, bool isRoot,
        bool treeChanged, const ui::View* below)
    {
        const auto shown = ui::Animation::presentation(view, m_now);
        if (view.isHidden() || shown.alpha <= 0)
            return {};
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
        const bool transition = [&] {
            auto frame = ui::Animation::transitionFrame(view, m_now);
            return frame && frame->progress < 1;
        }();
        PaintedView record;
        record.animated = ui::Animation::isAnimating(view, m_now) || view.drawsContinuously() || transition;
        m_moving = m_moving || record.animated;
        record.clip = clip;
        record.alpha = shown.alpha;
        record.clips = view.clipsToBounds();
        record.cornerRadius = view.cornerRadius();
        record.below = below;
        const PaintedView* last = nullptr;
        if (m_last) {
            auto found = m_last->views.find(&view);
            if (found != m_last->views.end())
                last = &found->second;
        }
        if (last)
            record.outset = last->outset;
        ui::Rect own = box;
        if (view.shadowOpacity() > 0 && !view.shadowColor().isClear()) {
            const double blur = std::max(0.0, view.shadowRadius());
            own = own.unionWith(box.offsetBy(view.shadowOffset().width, view.shadowOffset().height).insetBy(-blur, -blur));
        }
        record.own = grown(local.apply(own), record.outset).intersection(clip);
        // Its whole subtree looks different: it moves by itself (an alpha, a
        // background, a transition), shows through or clips otherwise, or
        // lies on other siblings.
        const bool wholeTree = treeChanged || record.animated
            || (last
                && (last->animated || last->alpha != record.alpha || last->clips != record.clips
                    || last->cornerRadius != record.cornerRadius || last->below != record.below));
        record.changed = wholeTree || m_marks.contains(&view) || !last || last->own != record.own;
        if (record.changed) {
            if (last)
                m_damage.add(last->own);
            m_damage.add(record.own);
        }
        ui::Rect inner = clip;
        if (view.clipsToBounds() || transition)
            inner = inner.intersection(local.apply(box));
        record.tree = record.own;
        const auto subviews = view.subviews();
        const ui::View* before = nullptr;
        for (const auto& subview : subviews) {
            const ui::View* under = before;
            before = subview.get();
            // As the renderer skips them.
            if (view.clipsToBounds() && subview->transform().isIdentity() && !subview->frame().intersects(box)
                && !ui::Animation::isAnimating(*subview, m_now))
                continue;
            record.tree = record.tree.unionWith(visit(*subview, local, inner, false, wholeTree, under));
        }
        const ui::Rect tree = record.tree;
        m_next.views[&view] = record;
        return tree;
    }

private:
    double m_now;
    const PartialPaint* m_last;
    PartialPaint& m_next;
    Damage& m_damage;
    std::unordered_set<const ui::View*> m_marks;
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
    m_last.reset();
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
    auto next = std::make_unique<PartialPaint>();
    Damage damage(all);
    std::unordered_set<const ui::View*> marks;
    if (root.isWindow())
        marks = ui::DisplayMarks::take(static_cast<const ui::Window&>(root));
    Survey survey(now, m_last.get(), *next, damage, std::move(marks));
    survey.visit(root, ui::AffineTransform::scale(scale, scale), all, true, false, nullptr);
    // What was there and is no more: removed, hidden, scrolled away.
    if (m_last) {
        for (const auto& [view, record] : m_last->views) {
            if (!next->views.contains(view))
                damage.add(record.own);
        }
    }
    Frame frame;
    frame.moving = survey.moving();
    frame.whole = !m_last || damage.nearlyAll();
    if (frame.whole)
        next->region = { all };
    else
        next->region = damage.rects();

    // Drawing that reached past what was surveyed is painted again there, a
    // few times at most, then everything is.
    for (int pass = 0; !next->region.empty(); ++pass) {
        cairo_t* cr = cairo_create(picture);
        for (const ui::Rect& r : next->region)
            cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
        cairo_clip(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_scale(cr, scale, scale);
        next->overflow.clear();
        Renderer::paintPart(root, cr, now, *next);
        cairo_destroy(cr);
        frame.painted.insert(frame.painted.end(), next->region.begin(), next->region.end());
        if (next->overflow.empty() || frame.whole)
            break;
        Damage more(all);
        for (const ui::Rect& r : next->overflow)
            more.add(r);
        frame.whole = pass >= 2 || more.nearlyAll();
        next->region = frame.whole ? std::vector<ui::Rect> { all } : more.rects();
    }
    cairo_surface_flush(picture);
    if (frame.whole)
        frame.painted = { all };
    m_last = std::move(next);
    return frame;
}

} // namespace render
