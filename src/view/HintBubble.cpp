/*
 * Builds a pop-tip in the app's grey and body-text colours and presents it pointing at the target.
 */
#include "view/HintBubble.h"

#include "additions/UIColorAdditions.h"
#include "platform/ui/PopTipView.h"

std::shared_ptr<ui::PopTipView> showHintBubble(const std::string& message, const std::shared_ptr<ui::View>& target,
                                               const std::shared_ptr<ui::View>& container,
                                               const std::weak_ptr<ui::PopTipViewDelegate>& delegate, double seconds)
{
    auto bubble = ui::PopTipView::create(message);
    bubble->setDelegate(delegate);
    bubble->setBubbleColor(bubbleGreyColor());
    bubble->setTextColor(bodyTextColor());
    bubble->setDismissTapAnywhere(true);
    // Only a bubble that was actually presented is scheduled to dismiss itself; otherwise null is
    // returned and nothing is scheduled.
    if (!bubble->presentPointingAtView(target, container, true))
        return nullptr;
    bubble->autoDismissAnimated(true, seconds);
    return bubble;
}
