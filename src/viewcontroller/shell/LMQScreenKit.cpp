#include "viewcontroller/shell/LMQScreenKit.h"

#include "additions/UILabelAdditions.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "viewcontroller/box/LMQBoxViewController.h"

#include <optional>
#include <utility>

namespace {

// `action`, to run later only while `screen` is there.
std::function<void()> whileThere(ui::ViewController& screen, std::function<void()> action)
{
    if (!action)
        return {};
    std::weak_ptr<ui::ViewController> weak = screen.sharedController();
    return [weak, action = std::move(action)] {
        if (auto alive = weak.lock())
            action();
    };
}

} // namespace

void LMQScreenKit::presentBoxList(ui::ViewController& from, ui::ModalTransitionStyle style,
                                  std::function<void()> onLinked, bool closesWhenLinked)
{
    LMQBoxViewController::Events events;
    if (closesWhenLinked)
        events.closedOnLink = whileThere(from, std::move(onLinked));
    auto boxes = LMQBoxViewController::create(std::move(events));
    boxes->setIsCallBack(closesWhenLinked);
    boxes->setModalTransitionStyle(style);
    from.presentViewController(boxes, true);
}

void LMQScreenKit::offerBoxList(ui::ViewController& from, const BoxListOffer& offer, std::function<void()> onLinked,
                                std::function<void()> onDeclined)
{
    std::weak_ptr<ui::ViewController> weak = from.sharedController();
    const auto style = offer.style;
    ui::AlertView::create(offer.title, offer.message, offer.cancelTitle, { offer.linkTitle },
        [weak, style, onAccepted = offer.onAccepted, openList = offer.openList, onLinked = std::move(onLinked),
            onDeclined = std::move(onDeclined)](ui::AlertView&, int index) {
            auto screen = weak.lock();
            if (!screen)
                return;
            if (index == 1) {
                if (onAccepted)
                    onAccepted();
                if (openList)
                    openList();
                else
                    presentBoxList(*screen, style, onLinked);
            } else if (onDeclined)
                onDeclined();
        })->show();
}

std::shared_ptr<ui::AlertView> LMQScreenKit::showMessage(const std::string& message)
{
    return showMessage(message, {});
}

std::shared_ptr<ui::AlertView> LMQScreenKit::showMessage(const std::string& message, const MessageTitles& titles,
                                                         std::function<void()> onClosed)
{
    auto alert = ui::AlertView::create(titles.title, message, std::nullopt, { titles.button },
        [onClosed = std::move(onClosed)](ui::AlertView&, int) {
            if (onClosed)
                onClosed();
        });
    alert->show();
    return alert;
}

std::shared_ptr<ui::View> LMQScreenKit::sectionHeader(double width, double height, const std::string& title,
                                                     double rightInset)
{
    auto header = ui::View::create(ui::Rect { 0, 0, width, height });
    header->setBackgroundColor(ui::Color::white());
    header->addSubview(makeLabel({ 10, 0, width - 10 - rightInset, height }, title, { .fontSize = 18 }));
    return header;
}
