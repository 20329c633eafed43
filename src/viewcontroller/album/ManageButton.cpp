/*
 * Builds the manage button of an album title bar at a fixed place: 11 points from the top, and for
 * a 320-wide bar at x 260, ending 20 points before the right edge.
 */
#include "viewcontroller/album/ManageButton.h"

#include "additions/UIColorAdditions.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace album {

std::shared_ptr<ui::Button> makeManageButton(double width, double fontSize)
{
    auto button = ui::Button::create(ui::ButtonType::Custom, { width - 60, 11, 40, 20 });
    button->setTitle("管理");
    button->setTitleColor(bodyTextColor());
    button->setTitleColor(selectedBlueColor(), ui::ControlState::Highlighted);
    button->titleLabel()->setFont(ui::Font::systemFont(fontSize));
    return button;
}

} // namespace album
