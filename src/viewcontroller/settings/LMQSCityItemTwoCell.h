#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class Label;
}
class LMQSCityItemTwoCellDelegate;

// A district row of the city picker's right column (40 points high): the
// district's name, in blue when it is the district in use. A tap anywhere on
// the row reaches the delegate. The tag holds the row, `id` the district's id.
class LMQSCityItemTwoCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "LMQSCityItemTwoCell";
    static constexpr double kHeight = 40;

    static std::shared_ptr<LMQSCityItemTwoCell> create(std::weak_ptr<LMQSCityItemTwoCellDelegate> delegate);

    const std::shared_ptr<ui::Label>& labelName() const { return m_labelName; }
    const std::string& id() const { return m_id; }
    void setId(std::string id) { m_id = std::move(id); }

    // The row button's tap.
    void BGAction(ui::Button& sender);

protected:
    explicit LMQSCityItemTwoCell(std::weak_ptr<LMQSCityItemTwoCellDelegate> delegate);
    void didCreate() override;

private:

    std::weak_ptr<LMQSCityItemTwoCellDelegate> m_delegate;
    std::shared_ptr<ui::Button> m_button;
    std::shared_ptr<ui::Label> m_labelName;
    std::string m_id;
};
