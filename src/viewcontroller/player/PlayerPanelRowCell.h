#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class Label;
}

// What the rows of the source and quality panels share: a clear 40-point
// row whose clear button takes the tap, with a white name and a separator
// line inside the button. The row number travels as the cell's tag; a tap
// goes to rowTapped().
class PlayerPanelRowCell : public ui::TableViewCell {
public:
    static constexpr double kHeight = 40;

    const std::shared_ptr<ui::Label>& labelS() const { return m_labelS; }
    const std::shared_ptr<ui::View>& lineImgV() const { return m_lineImgV; }
    const std::shared_ptr<ui::Button>& selectBG() const { return m_selectBG; }

protected:
    // A row `width` wide; the name and the separator at these frames within it.
    PlayerPanelRowCell(const std::string& reuseIdentifier, double width, const ui::Rect& labelFrame,
        const ui::Rect& lineFrame);
    void didCreate() override;

    // The row's button was tapped.
    virtual void rowTapped() = 0;

private:
    double m_width;
    ui::Rect m_labelFrame;
    ui::Rect m_lineFrame;
    std::shared_ptr<ui::Button> m_selectBG;
    std::shared_ptr<ui::Label> m_labelS;
    std::shared_ptr<ui::View> m_lineImgV;
};
