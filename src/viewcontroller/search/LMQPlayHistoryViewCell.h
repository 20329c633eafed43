#pragma once

#include "platform/ui/TableViewCell.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ui {
class ImageView;
class Label;
}
class LMQPlayHistoryItemModel;

// One programme of the play history, 40 points high: the kind's icon on a
// vertical line, the title, the episode (when there is one) and how long it
// was watched.
class LMQPlayHistoryViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "LMQPlayHistoryViewCell";

    static std::shared_ptr<LMQPlayHistoryViewCell> create();

    // Fills the row; the time takes the episode's place when there is none.
    void playHistory(const std::shared_ptr<LMQPlayHistoryItemModel>& item);
    // "45秒", "2分钟", "2分5秒", "1小时", "1小时1分钟", "1时1分1秒"; nothing
    // for 0 seconds or less.
    static std::string playTimeText(std::int64_t seconds);

    const std::shared_ptr<ui::ImageView>& iconView() const { return m_iconView; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ui::Label>& jiLabel() const { return m_jiLabel; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<LMQPlayHistoryItemModel>& playHistoryModel() const { return m_playHistoryModel; }

protected:
    LMQPlayHistoryViewCell();
    void didCreate() override;

private:
    std::shared_ptr<ui::ImageView> m_iconView;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::Label> m_jiLabel;
    std::shared_ptr<ui::Label> m_timeLabel;
    std::shared_ptr<LMQPlayHistoryItemModel> m_playHistoryModel;
};
