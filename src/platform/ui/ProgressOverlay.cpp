/*
 * Overlays a centred panel with a spinner and an optional label, hidden until show().
 * showWhileExecuting runs a task on a detached worker and posts its end back to the main loop.
 * There, taskDidFinish hides only if no show() has happened since that task began. m_shows numbers
 * each showing, and m_tasks, the only counter touched by both threads, counts ends not yet
 * handled.
 */
#include "platform/ui/ProgressOverlay.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/Log.h"
#include "platform/core/RunThenOnMain.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlayDelegate.h"

#include <algorithm>
#include <exception>

namespace ui {

namespace {
constexpr double kMargin = 20;
constexpr double kLabelHeight = 20;
constexpr double kMinimumSide = 80;
} // namespace

std::shared_ptr<ProgressOverlay> ProgressOverlay::create(const std::shared_ptr<View>& view)
{
    // A null view gives an empty overlay.
    const Rect frame = view ? view->bounds() : Rect {};
    auto overlay = adopt(new ProgressOverlay(Rect { 0, 0, frame.size.width, frame.size.height }));
    overlay->setAutoresizingMask(Autoresizing::FlexibleSize);
    return overlay;
}

ProgressOverlay::ProgressOverlay(const Rect& frame)
    : View(frame)
    , m_panel(View::create())
    , m_indicator(ActivityIndicator::create(ActivityIndicatorStyle::WhiteLarge))
    , m_label(Label::create())
{
    setBackgroundColor(Color::clear());
    setOpaque(false);
    // Starts hidden, so it neither draws nor swallows touches until show().
    setHidden(true);
    m_panel->setBackgroundColor(m_color);
    m_panel->setCornerRadius(10);
    m_label->setTextColor(Color::white());
    m_label->setFont(Font::boldSystemFont(16));
    m_label->setTextAlignment(TextAlignment::Center);
    m_label->setBackgroundColor(Color::clear());
    m_label->setHidden(true);
    addSubview(m_panel);
    m_panel->addSubview(m_indicator);
    m_panel->addSubview(m_label);
}

ProgressOverlay::~ProgressOverlay() = default;

void ProgressOverlay::setColor(const Color& color)
{
    m_color = color;
    m_panel->setBackgroundColor(color);
}

void ProgressOverlay::setSquare(bool square)
{
    m_square = square;
    setNeedsLayout();
}

void ProgressOverlay::setLabelText(const std::string& text)
{
    m_labelText = text;
    m_label->setText(text);
    m_label->setHidden(text.empty());
    setNeedsLayout();
}

void ProgressOverlay::layoutSubviews()
{
    const Size indicatorSize = m_indicator->sizeThatFits({});
    double width = indicatorSize.width + 2 * kMargin;
    double height = indicatorSize.height + 2 * kMargin;
    if (!m_labelText.empty()) {
        // Label text is fitted to the overlay width less 80 points, in one 20-point line.
        const Size textSize = m_label->sizeThatFits({ bounds().size.width - 4 * kMargin, kLabelHeight });
        width = std::max(width, textSize.width + 2 * kMargin);
        height += kLabelHeight + 4;
    }
    // Example: a 37 x 37 indicator gives 77 x 77, raised to 80 x 80. A 150-wide label makes it 190
    // wide and 101 high, and square mode then makes it 190 x 190.
    width = std::max(width, kMinimumSide);
    height = std::max(height, kMinimumSide);
    if (m_square)
        width = height = std::max(width, height);
    const Rect area = bounds();
    m_panel->setFrame({ area.origin.x + (area.size.width - width) / 2, area.origin.y + (area.size.height - height) / 2, width, height });
    const double contentHeight = indicatorSize.height + (m_labelText.empty() ? 0 : kLabelHeight + 4);
    // Centres the indicator and the label, with its 4-point gap, as one block inside the panel.
    const double top = (height - contentHeight) / 2;
    m_indicator->setFrame({ (width - indicatorSize.width) / 2, top, indicatorSize.width, indicatorSize.height });
    m_label->setFrame({ kMargin / 2, top + indicatorSize.height + 4, width - kMargin, kLabelHeight });
}

std::shared_ptr<View> ProgressOverlay::hitTest(Point point)
{
    if (isHidden() || !pointInside(point))
        return nullptr;
    return sharedView();
}

void ProgressOverlay::show(bool animated)
{
    (void)animated;
    // Brought to front so that views added after it are covered too.
    if (auto parent = superview())
        parent->bringSubviewToFront(this);
    setHidden(false);
    setAlpha(1);
    m_indicator->startAnimating();
    m_showing = true;
    // Marks a new showing; a task captures this number to learn later whether it still owns the
    // showing.
    ++m_shows;
    setNeedsLayout();
}

void ProgressOverlay::hide(bool animated)
{
    (void)animated;
    // Only a shown overlay hides, so the delegate is told once per showing.
    if (!m_showing)
        return;
    m_showing = false;
    m_indicator->stopAnimating();
    setHidden(true);
    // Keep this overlay alive through the delegate call even when removing it
    // drops the last owner.
    auto self = sharedView();
    if (m_removeOnHide)
        removeFromSuperview();
    if (auto delegate = m_delegate.lock())
        delegate->hudWasHidden(*this);
}

bool ProgressOverlay::showWhileExecuting(std::function<void()> task, bool animated)
{
    if (!task)
        return false;
    // Counted before the worker starts, so isTaskRunning is already true when this returns.
    ++m_tasks;
    show(animated);
    const auto weak = weakSelf(this);
    // shows is captured after show() has incremented it, so it identifies this task's showing.
    core::DispatchQueue::detach([task = std::move(task), weak, shows = m_shows]() mutable {
        try {
            task();
        } catch (const std::exception& e) {
            SK_LOG_ERROR("progress overlay task failed: %s", e.what());
        } catch (...) {
            SK_LOG_ERROR("progress overlay task failed");
        }
        // Let go of what the task holds here, on the worker, before handing back.
        task = nullptr;
        core::postToOwner(weak, [shows](ProgressOverlay& overlay) { overlay.taskDidFinish(shows); });
    });
    return true;
}

void ProgressOverlay::taskDidFinish(std::uint64_t shows)
{
    // Example: task A starts with shows 1 and task B with shows 2. When A ends, 2 != 1 and nothing
    // hides; B's end hides the overlay.
    --m_tasks;
    // Shown again since the task began (by hand, or for a later task): that
    // showing is not this task's to end.
    if (m_shows == shows)
        hide(true);
}

} // namespace ui
