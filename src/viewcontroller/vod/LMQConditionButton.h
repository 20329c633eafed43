#pragma once

#include "platform/ui/Button.h"

#include <memory>
#include <string>

// One choice of a category's filter panel: a value of a condition row, or a
// sort order (field "orders"). Its title is the value's name.
class LMQConditionButton : public ui::Button {
public:
    static constexpr const char* kOrdersField = "orders";

    // `id`: the value's id, sent as the condition's "id"; `field`: the row's
    // field, or "orders".
    static std::shared_ptr<LMQConditionButton> create(const ui::Rect& frame, std::string id, std::string name,
        std::string field);

    const std::string& id() const { return m_id; }
    const std::string& name() const { return m_name; }
    const std::string& field() const { return m_field; }

protected:
    LMQConditionButton(const ui::Rect& frame, std::string id, std::string name, std::string field);

private:
    const std::string m_id;
    const std::string m_name;
    const std::string m_field;
};
