/*
 * Makes the buttons of a filter panel's choices: each one is a custom-type button that carries the
 * id, name and field it was created with, moved into const members that never change afterwards.
 */
#include "viewcontroller/vod/LMQConditionButton.h"

std::shared_ptr<LMQConditionButton> LMQConditionButton::create(const ui::Rect& frame, std::string id, std::string name,
    std::string field)
{
    return adopt(new LMQConditionButton(frame, std::move(id), std::move(name), std::move(field)));
}

LMQConditionButton::LMQConditionButton(const ui::Rect& frame, std::string id, std::string name, std::string field)
    : ui::Button(ui::ButtonType::Custom, frame)
    , m_id(std::move(id))
    , m_name(std::move(name))
    , m_field(std::move(field))
{
}
