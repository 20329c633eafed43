/*
 * Builds the alerts and views that many screens share: the box list, the alert that offers it,
 * one-button messages and section headers. Callbacks that need the presenting screen hold it
 * weakly, so they do nothing once it is gone.
 */
#include "viewcontroller/shell/LMQScreenKit.h"

#include "additions/UILabelAdditions.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "viewcontroller/box/LMQBoxViewController.h"

#include <optional>
#include <utility>

void LMQScreenKit::presentBoxList(ui::ViewController& from, ui::ModalTransitionStyle style,
                                  std::function<void()> onLinked, bool closesWhenLinked)
{
    LMQBoxViewController::Events events;
    // The link callback is wired only when the list closes itself and there is something to run;
    // otherwise closedOnLink stays empty.
    if (closesWhenLinked && onLinked) {
        events.closedOnLink = core::weakTarget(std::weak_ptr<ui::ViewController>(from.sharedController()),
            [onLinked = std::move(onLinked)](ui::ViewController&) { onLinked(); });
    }
    auto boxes = LMQBoxViewController::create(closesWhenLinked, std::move(events));
    boxes->setModalTransitionStyle(style);
    from.presentViewController(boxes, true);
}

void LMQScreenKit::offerBoxList(ui::ViewController& from, const BoxListOffer& offer, std::function<void()> onLinked,
                                std::function<void()> onDeclined)
{
    ui::AlertView::create(offer.title, offer.message, offer.cancelTitle, { offer.linkTitle },
        core::weakCall(std::weak_ptr<ui::ViewController>(from.sharedController()),
            [style = offer.style, onAccepted = offer.onAccepted, openList = offer.openList,
                onLinked = std::move(onLinked), onDeclined = std::move(onDeclined)](ui::ViewController& screen,
                ui::AlertView&, int index) {
                // Any index but 1 counts as declining; 1 is taken as the link button, listed after
                // the cancel button.
                if (index != 1) {
                    if (onDeclined)
                        onDeclined();
                    return;
                }
                if (onAccepted)
                    onAccepted();
                // When set, openList takes the place of the kit's presentation and onLinked is
                // unused; otherwise the list opens with the offer's style and closes itself once
                // linked.
                if (openList)
                    openList();
                else
                    presentBoxList(screen, style, onLinked);
            }))
        ->show();
}

std::shared_ptr<ui::AlertView> LMQScreenKit::showMessage(const std::string& message)
{
    return showMessage(message, {});
}

std::shared_ptr<ui::AlertView> LMQScreenKit::showMessage(const std::string& message, const MessageTitles& titles,
                                                         std::function<void()> onClosed)
{
    // std::nullopt gives no cancel button, so the titles' button is the only one and any press
    // runs onClosed.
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
    // The label starts 10 points in and stops rightInset before the edge. For example, width 320
    // with the default inset 10 gives a label 300 wide.
    header->addSubview(makeLabel({ 10, 0, width - 10 - rightInset, height }, title, { .fontSize = 18 }));
    return header;
}
