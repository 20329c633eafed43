#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class ImageView;
class Label;
}
class LMQSCityItemOneCellDelegate;

// A city row of the city picker's left column (50 points high, half the
// screen wide): the city's name on grey, or in blue on white while selected,
// and a divider under it. A tap anywhere on the row reaches the delegate.
// The tag holds the row.
class LMQSCityItemOneCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "LMQSCityItemOneCell";
    static constexpr double kHeight = 50;

    static std::shared_ptr<LMQSCityItemOneCell> create(std::weak_ptr<LMQSCityItemOneCellDelegate> delegate);

    const std::shared_ptr<ui::Label>& labelName() const { return m_labelName; }
    const std::string& id() const { return m_id; }
    void setId(std::string id) { m_id = std::move(id); }

    // The row button's tap.
    void BGAction(ui::Button& sender);
    void setSelected(bool selected, bool animated) override;

protected:
    explicit LMQSCityItemOneCell(std::weak_ptr<LMQSCityItemOneCellDelegate> delegate);
    void didCreate() override;

private:

    std::weak_ptr<LMQSCityItemOneCellDelegate> m_delegate;
    std::shared_ptr<ui::Button> m_button;
    std::shared_ptr<ui::Label> m_labelName;
    std::shared_ptr<ui::ImageView> m_divider;
    std::string m_id;
};
