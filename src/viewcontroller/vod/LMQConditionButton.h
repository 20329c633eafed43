#pragma once

#include "platform/ui/Button.h"

#include <memory>
#include <string>

// One choice of a category's filter panel: a value of a condition row, or a
// sort order (field "orders"). Its title is the value's name.
class LMQConditionButton : public ui::Button {
public:
    static constexpr const char* kOrdersField = "orders";

    static std::shared_ptr<LMQConditionButton> create(const ui::Rect& frame = {});

    // The value's id, sent as the condition's "id".
    const std::string& id() const { return m_id; }
    void setId(std::string id) { m_id = std::move(id); }
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    // The row's field, or "orders".
    const std::string& field() const { return m_field; }
    void setField(std::string field) { m_field = std::move(field); }

protected:
    explicit LMQConditionButton(const ui::Rect& frame);

private:
    std::string m_id;
    std::string m_name;
    std::string m_field;
};
