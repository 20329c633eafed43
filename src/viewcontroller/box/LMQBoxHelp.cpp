/*
 * Builds the help button of the box screens' title bars and presents the web help page over a
 * screen. The button only forwards its tap to `action`, which decides what happens.
 */
#include "viewcontroller/box/LMQBoxHelp.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "viewcontroller/web/LMQPWebViewController.h"

std::shared_ptr<ui::Button> LMQBoxHelp::addButton(ui::View& bar, double x, std::function<void(ui::Button&)> action)
{
    auto button = ui::Button::create(ui::ButtonType::Custom, { x, 2, 40, 40 });
    button->setImage(ui::Image::named("mine_picture_history/icon_mine_help"));
    button->setIdentifier("help");
    // The sender is cast back to Button because the only control wired here is the button created
    // above.
    button->onTouchUpInside([action = std::move(action)](ui::Control& sender) { action(static_cast<ui::Button&>(sender)); });
    bar.addSubview(button);
    return button;
}

void LMQBoxHelp::present(ui::ViewController& screen)
{
    auto page = LMQPWebViewController::helpPage();
    page->setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
    screen.presentViewController(page, true);
}
