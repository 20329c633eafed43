#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>

namespace ui {
class Label;
}
class LMQLiveBillModel;

// One programme of a channel's guide: its time, its name and, while it is on
// air, "正在播放", all three in orange. Programmes of today that are over
// show in a lighter grey.
class LMQLiveBillViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "LMQLiveBillViewCell";
    static constexpr const char* kOnAir = "正在播放";

    static std::shared_ptr<LMQLiveBillViewCell> create(double screenWidth);

    // `entry` none: an empty row. `over`: a programme of today before the one on air.
    void showEntry(const std::shared_ptr<LMQLiveBillModel>& entry, bool over);

    const std::shared_ptr<ui::Label>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ui::Label>& tishiLabel() const { return m_tishiLabel; }

protected:
    explicit LMQLiveBillViewCell(double screenWidth);
    void didCreate() override;

private:
    double m_screenWidth;
    std::shared_ptr<ui::Label> m_timeLabel;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::Label> m_tishiLabel;
};
