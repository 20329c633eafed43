/*
 * Keeps, per view, markers of running effects (an endless rotation, a layer transition and tweens
 * of centre, bounds, transform, alpha and background colour) in a table keyed by view address, and
 * answers what a view shows at a clock time. animate notes the model and shown values of every
 * view in the key window before the changes run, then records, for each property that changed, a
 * tween from the shown value to the new model value; this happens only while playsAnimations is on
 * and the duration is positive. presentation, isAnimating and transitionFrame read the table.
 * Tweens drop themselves once the clock passes their end or their property is set to something
 * else, and entries left empty are erased.
 */
#include "platform/ui/Animation.h"

#include "platform/core/Clock.h"
#include "platform/core/MainLoop.h"
#include "platform/core/RunThenOnMain.h"
#include "platform/core/SharedSlot.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <cmath>
#include <map>
#include <vector>

namespace ui {

namespace {

// The curve of an animation block, as the phone's default.
constexpr TimingFunction kBlockTiming = TimingFunction::EaseInEaseOut;

// from is the value shown before the block, to the model value after it; start already includes
// the delay.
template <typename T>
struct Tween {
    T from;
    T to;
    double start { 0 };
    double duration { 0 };
};

// All running effects of one view; the weak pointer tells whether the address still belongs to
// that view.
struct Markers {
    std::weak_ptr<View> view;
    std::optional<double> rotation;
    double rotationStart { 0 };
    std::optional<Transition> transition;
    // Matches a removal timer to the transition that set it.
    std::uint64_t transitionId { 0 };
    double transitionStart { 0 };
    std::shared_ptr<Image> transitionFrom;
    std::optional<Tween<Point>> center;
    std::optional<Tween<Rect>> bounds;
    std::optional<Tween<AffineTransform>> transform;
    std::optional<Tween<double>> alpha;
    std::optional<Tween<Color>> background;

    bool hasTweens() const { return center || bounds || transform || alpha || background; }
    bool isEmpty() const { return !rotation && !transition && !hasTweens(); }
};

// Off by default, so headless runs record no tweens and take no snapshots.
bool g_playsAnimations = false;

using SnapshotSource = std::function<std::shared_ptr<Image>(const View&)>;

// What shows a view as it is drawn (the desktop window's); none headless.
core::SharedSlot<const SnapshotSource>& snapshotSource()
{
    // Never freed, so it outlives other statics.
    static auto* slot = new core::SharedSlot<const SnapshotSource>();
    return *slot;
}

// Keyed by address; an entry whose view has died is stale, whatever now
// lives at that address. Main thread only, like every view.
std::map<const View*, Markers>& markers()
{
    static auto* table = new std::map<const View*, Markers>();
    return *table;
}

// A stale entry found here is erased on the spot and reported as absent.
Markers* find(const View* view)
{
    auto& table = markers();
    auto it = table.find(view);
    if (it == table.end())
        return nullptr;
    if (it->second.view.expired()) {
        table.erase(it);
        return nullptr;
    }
    return &it->second;
}

// A live entry is reused; otherwise every expired entry is swept before a default entry is made
// for this view.
Markers& entry(const std::shared_ptr<View>& view)
{
    if (auto* existing = find(view.get()))
        return *existing;
    // Stale entries of dead views go now and then, so the table stays small.
    auto& table = markers();
    std::erase_if(table, [](const auto& item) { return item.second.view.expired(); });
    auto& made = table[view.get()];
    made.view = view;
    return made;
}

// Erases without checking expiry; used after a marker was cleared.
void dropIfEmpty(const View* view)
{
    auto& table = markers();
    auto it = table.find(view);
    if (it != table.end() && it->second.isEmpty())
        table.erase(it);
}

// ---- Interpolation ----------------------------------------------------------

double mix(double a, double b, double f)
{
    // For example, a = 10, b = 20, f = 0.25 gives 12.5.
    return a + (b - a) * f;
}

Point mix(Point a, Point b, double f)
{
    return { mix(a.x, b.x, f), mix(a.y, b.y, f) };
}

Rect mix(const Rect& a, const Rect& b, double f)
{
    return { mix(a.x(), b.x(), f), mix(a.y(), b.y(), f), mix(a.width(), b.width(), f), mix(a.height(), b.height(), f) };
}

Color mix(const Color& a, const Color& b, double f)
{
    return { mix(a.r, b.r, f), mix(a.g, b.g, f), mix(a.b, b.b, f), mix(a.a, b.a, f) };
}

// Scale, turn and move are interpolated apart, so a turn does not shrink
// half way as a blend of matrices would (a skew is not kept).
AffineTransform mix(const AffineTransform& a, const AffineTransform& b, double f)
{
    // The x scale is the length of the first column; a collapsed one falls back to a plain blend
    // of the six numbers.
    const double sxA = std::hypot(a.a, a.b);
    const double sxB = std::hypot(b.a, b.b);
    if (sxA < 1e-9 || sxB < 1e-9) {
        return { mix(a.a, b.a, f), mix(a.b, b.b, f), mix(a.c, b.c, f), mix(a.d, b.d, f), mix(a.tx, b.tx, f),
            mix(a.ty, b.ty, f) };
    }
    const double turnA = std::atan2(a.b, a.a);
    const double turnB = std::atan2(b.b, b.a);
    // remainder takes the short way round: from 170 degrees to -170 degrees the difference becomes
    // 20 degrees, so half way is 180 degrees, not 0.
    const double turn = turnA + std::remainder(turnB - turnA, 2 * M_PI) * f;
    const double sx = mix(sxA, sxB, f);
    // Dividing the determinant by the x scale keeps a flip's sign in the y scale.
    const double sy = mix(a.determinant() / sxA, b.determinant() / sxB, f);
    const double cs = std::cos(turn), sn = std::sin(turn);
    return { sx * cs, sx * sn, -sy * sn, sy * cs, mix(a.tx, b.tx, f), mix(a.ty, b.ty, f) };
}

// The tween's value at `t`, or none once it is over or its property was set
// again since (then the view's own value stands). It is dropped once over on
// the clock, not when a later time is asked about.
template <typename T>
std::optional<T> tweenAt(std::optional<Tween<T>>& tween, const T& model, double t)
{
    if (!tween)
        return std::nullopt;
    const double end = tween->start + tween->duration;
    // Set again (the view's value no longer equals the tween's end) or past its end on the clock:
    // dropped regardless of the time asked about.
    if (!(tween->to == model) || core::Clock::sharedInstance()->now() >= end) {
        tween.reset();
        return std::nullopt;
    }
    // A later time than the end shows the model value but keeps the tween.
    if (t >= end)
        return std::nullopt;
    // During the delay the old shown value holds.
    if (t <= tween->start)
        return tween->from;
    return mix(tween->from, tween->to, timingProgress(kBlockTiming, (t - tween->start) / tween->duration));
}

template <typename T>
bool tweenRuns(const std::optional<Tween<T>>& tween, const T& model, double t)
{
    // Read-only: unlike tweenAt it never drops a tween.
    return tween && tween->to == model && t < tween->start + tween->duration;
}

Animation::Presentation modelOf(const View& view)
{
    return { view.center(), view.bounds(), view.transform(), view.alpha(), view.backgroundColor() };
}

// ---- Recording an animation block -------------------------------------------

struct Before {
    std::weak_ptr<View> view;
    Animation::Presentation model;
    Animation::Presentation shown;
};

void collect(const std::shared_ptr<View>& view, double t, std::vector<Before>& out)
{
    // The shown value is taken, not just the model, so a block that interrupts a running tween
    // starts from where the view was on screen.
    out.push_back({ view, modelOf(*view), Animation::presentation(*view, t) });
    for (const auto& sub : view->subviews())
        collect(sub, t, out);
}

template <typename T>
void record(std::optional<Tween<T>>& tween, const T& before, const T& shown, const T& after, double start, double duration)
{
    // An unchanged property keeps any tween it already has; a changed one replaces it.
    if (before == after)
        return;
    tween = Tween<T> { shown, after, start, duration };
}

void recordChanges(const std::vector<Before>& before, double start, double duration)
{
    for (const auto& item : before) {
        auto view = item.view.lock();
        if (!view)
            continue;
        const auto after = modelOf(*view);
        const auto& was = item.model;
        // Views the block did not touch get no entry.
        if (was.center == after.center && was.bounds == after.bounds && was.transform == after.transform
            && was.alpha == after.alpha && was.backgroundColor == after.backgroundColor)
            continue;
        auto& m = entry(view);
        record(m.center, was.center, item.shown.center, after.center, start, duration);
        record(m.bounds, was.bounds, item.shown.bounds, after.bounds, start, duration);
        record(m.transform, was.transform, item.shown.transform, after.transform, start, duration);
        record(m.alpha, was.alpha, item.shown.alpha, after.alpha, start, duration);
        record(m.background, was.backgroundColor, item.shown.backgroundColor, after.backgroundColor, start, duration);
        dropIfEmpty(view.get());
        view->setNeedsDisplay();
    }
}

} // namespace

void Animation::animate(double duration, const std::function<void()>& changes, Completion completion)
{
    animate(duration, 0, changes, std::move(completion));
}

void Animation::animate(double duration, double delay, const std::function<void()>& changes, Completion completion)
{
    // Negative or NaN durations and delays count as zero.
    duration = duration > 0 ? duration : 0;
    delay = delay > 0 ? delay : 0;
    std::vector<Before> before;
    // No key window, playback off or a zero duration: the changes still apply at once, with
    // nothing recorded.
    const auto window = g_playsAnimations && duration > 0 ? Window::keyWindow() : nullptr;
    if (window)
        collect(window, core::Clock::sharedInstance()->now(), before);
    if (changes)
        changes();
    if (window)
        recordChanges(before, core::Clock::sharedInstance()->now() + delay, duration);
    if (!completion)
        return;
    // An animation's completion runs whatever becomes of its views.
    core::MainLoop::main().after(duration + delay, [completion = std::move(completion)] { completion(true); }).detach();
}

void Animation::startRotation(const std::shared_ptr<View>& view, double secondsPerTurn)
{
    // Zero, negative or NaN periods are ignored.
    if (!view || !(secondsPerTurn > 0))
        return;
    auto& m = entry(view);
    // Changing the speed of a running rotation keeps its start time; only the period changes.
    if (!m.rotation)
        m.rotationStart = core::Clock::sharedInstance()->now();
    m.rotation = secondsPerTurn;
    view->setNeedsDisplay();
}

void Animation::stopRotation(const View* view)
{
    auto* m = find(view);
    if (!m)
        return;
    // Locked before dropIfEmpty can erase the entry that m points into.
    auto shared = m->view.lock();
    m->rotation.reset();
    dropIfEmpty(view);
    if (shared)
        shared->setNeedsDisplay();
}

std::optional<double> Animation::rotationPeriod(const View* view)
{
    auto* m = find(view);
    return m ? m->rotation : std::nullopt;
}

void Animation::addTransition(const std::shared_ptr<View>& view, const Transition& transition)
{
    if (!view)
        return;
    // The picture to start from is what shows now, before anything else changes.
    std::shared_ptr<Image> from;
    // A starting picture is taken only while playing and with a source set; otherwise from stays
    // empty.
    if (const auto source = g_playsAnimations ? snapshotSource().get() : nullptr)
        from = (*source)(*view);
    auto& m = entry(view);
    m.transition = transition;
    m.transitionStart = core::Clock::sharedInstance()->now();
    m.transitionFrom = std::move(from);
    view->setNeedsDisplay();
    // Ids are global, so a dropped and re-made entry never matches an old timer.
    static std::uint64_t lastId = 0;
    const std::uint64_t id = ++lastId;
    m.transitionId = id;
    // A transition that stays on completion keeps its marker until replaced or removed.
    if (!transition.removedOnCompletion)
        return;
    const View* key = view.get();
    // Ends with the view; a later transition of the view makes it do nothing.
    core::postToOwnerAfter(std::weak_ptr<View>(view), transition.playTime(), [key, id](View& shown) {
        auto* entry = find(key);
        if (!entry || entry->transitionId != id)
            return;
        entry->transition.reset();
        entry->transitionFrom.reset();
        dropIfEmpty(key);
        shown.setNeedsDisplay();
    }).detach();
}

std::optional<Transition> Animation::transition(const View* view)
{
    auto* m = find(view);
    return m ? m->transition : std::nullopt;
}

void Animation::removeAllAnimations(const View* view)
{
    auto* m = find(view);
    if (!m)
        return;
    auto shared = m->view.lock();
    m->rotation.reset();
    m->transition.reset();
    m->transitionFrom.reset();
    // Ids start at 1, so zero matches no pending removal timer.
    m->transitionId = 0;
    m->center.reset();
    m->bounds.reset();
    m->transform.reset();
    m->alpha.reset();
    m->background.reset();
    dropIfEmpty(view);
    if (shared)
        shared->setNeedsDisplay();
}

// ---- Playing them out ---------------------------------------------------------

void Animation::setPlaysAnimations(bool plays)
{
    g_playsAnimations = plays;
}

bool Animation::playsAnimations()
{
    return g_playsAnimations;
}

void Animation::setTransitionSnapshotSource(std::function<std::shared_ptr<Image>(const View&)> source)
{
    // An empty function clears the source.
    snapshotSource().set(source ? std::make_shared<const SnapshotSource>(std::move(source)) : nullptr);
}

Animation::Presentation Animation::presentation(const View& view, double t)
{
    // Starts from the model; each running tween overrides its property.
    Presentation shown = modelOf(view);
    auto* m = find(&view);
    if (!m)
        return shown;
    if (m->hasTweens()) {
        if (auto v = tweenAt(m->center, shown.center, t))
            shown.center = *v;
        if (auto v = tweenAt(m->bounds, shown.bounds, t))
            shown.bounds = *v;
        if (auto v = tweenAt(m->transform, shown.transform, t))
            shown.transform = *v;
        if (auto v = tweenAt(m->alpha, shown.alpha, t))
            shown.alpha = *v;
        if (auto v = tweenAt(m->background, shown.backgroundColor, t))
            shown.backgroundColor = *v;
    }
    if (m->rotation) {
        // Period 1 s, start 2 s, t = 3.25 s: 1.25 turns, so the angle is a quarter turn.
        const double turns = (t - m->rotationStart) / *m->rotation;
        const double angle = 2 * M_PI * (turns - std::floor(turns));
        shown.transform = AffineTransform::rotation(angle).concat(shown.transform);
    }
    // The tweens above may all have ended, leaving the entry empty.
    dropIfEmpty(&view);
    return shown;
}

bool Animation::isAnimating(const View& view, double t)
{
    auto* m = find(&view);
    if (!m)
        return false;
    if (m->rotation)
        return true;
    // A transition that stays on completion counts as moving only during its play time.
    if (m->transition && t < m->transitionStart + m->transition->playTime())
        return true;
    // Expired tweens are left in place here; presentation drops them.
    return tweenRuns(m->center, view.center(), t) || tweenRuns(m->bounds, view.bounds(), t)
        || tweenRuns(m->transform, view.transform(), t) || tweenRuns(m->alpha, view.alpha(), t)
        || tweenRuns(m->background, view.backgroundColor(), t);
}

std::optional<Animation::TransitionFrame> Animation::transitionFrame(const View& view, double t)
{
    auto* m = find(&view);
    if (!m || !m->transition)
        return std::nullopt;
    TransitionFrame frame;
    frame.transition = *m->transition;
    const double playTime = m->transition->playTime();
    // A zero play time goes straight to 1. For a 0.5 s play time started at 10 s, t = 10.25 s
    // gives 0.5 before the timing curve.
    const double elapsed = playTime > 0 ? (t - m->transitionStart) / playTime : 1;
    frame.progress = timingProgress(m->transition->timing, elapsed);
    frame.from = m->transitionFrom;
    return frame;
}

} // namespace ui
