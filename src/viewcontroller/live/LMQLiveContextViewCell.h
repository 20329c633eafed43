#pragma once

#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <cstddef>
#include <memory>
#include <optional>

namespace ui {
class ActivityIndicator;
class Button;
class ImageView;
class Label;
class TableView;
class View;
}
class LMQLiveContextViewCellDelegate;
class LMQLiveItemModel;
class LMQLiveListBill;
class LMQProhibitEventView;

// One channel page of the live channel page: the channel's logo, name and
// programme on air, the "电视" and "手机" play buttons its mode allows, and
// below them the guide of one day, with a loading cover while it is fetched
// and a warning in its place when it could not be. The cell's tag is its
// channel index. Sizes follow the screen (the page is as wide as it).
class LMQLiveContextViewCell : public ui::TableViewCell,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
public:
    static constexpr const char* kReuseIdentifier = "LMQLiveDetailBarCell2";
    static constexpr double kTopHeight = 122;
    static constexpr double kRowHeight = 40;

    static std::shared_ptr<LMQLiveContextViewCell> create(std::weak_ptr<LMQLiveContextViewCellDelegate> delegate);

    // Logo, names and the play buttons of `channel`.
    void showChannel(const LMQLiveItemModel& channel);

    // The guide shown (not reloaded here); hides the warning.
    const std::shared_ptr<LMQLiveListBill>& liveListBill() const { return m_liveListBill; }
    void setLiveListBill(std::shared_ptr<LMQLiveListBill> bill);
    bool isNowDate() const { return m_isNowDate; }
    void setIsNowDate(bool nowDate) { m_isNowDate = nowDate; }
    // Row of the programme on air, -1 when none.
    long isPlayIndex() const { return m_playRow ? static_cast<long>(*m_playRow) : -1; }
    void setIsPlayIndex(long row) { m_playRow = row >= 0 ? std::optional<std::size_t>(row) : std::nullopt; }
    // isPlayIndex from the guide shown: its first entry on air.
    void findPlayIndex();
    // The row on air scrolled to the middle of the guide, on the next turn.
    void scrollToPlayingSoon();

    void reloadData();
    void warringInfo(const std::string& text);
    void startLoading();
    void stopLoading();
    bool isLoading() const;
    void playVAction(ui::Button& sender);

    long numberOfRows(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    const std::shared_ptr<ui::ImageView>& iconView() const { return m_iconView; }
    const std::shared_ptr<ui::Label>& tvTitleLabel() const { return m_tvTitleLabel; }
    const std::shared_ptr<ui::Label>& tvNameLabel() const { return m_tvNameLabel; }
    const std::shared_ptr<ui::Button>& tvPlayBtn() const { return m_tvPlayBtn; }
    const std::shared_ptr<ui::Button>& phonePlayBtn() const { return m_phonePlayBtn; }
    const std::shared_ptr<ui::View>& cView() const { return m_cView; }
    const std::shared_ptr<ui::TableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<ui::Label>& warringLabel() const { return m_warringLabel; }

protected:
    explicit LMQLiveContextViewCell(std::weak_ptr<LMQLiveContextViewCellDelegate> delegate);
    void didCreate() override;

private:
    std::shared_ptr<ui::Button> makePlayButton(const ui::Rect& frame, long tag, const char* title);

    std::weak_ptr<LMQLiveContextViewCellDelegate> m_delegate;
    std::shared_ptr<ui::ImageView> m_iconView;
    std::shared_ptr<ui::Label> m_tvTitleLabel;
    std::shared_ptr<ui::Label> m_tvNameLabel;
    std::shared_ptr<ui::Button> m_tvPlayBtn;
    std::shared_ptr<ui::Button> m_phonePlayBtn;
    std::shared_ptr<ui::View> m_cView;
    std::shared_ptr<ui::TableView> m_tableView;
    std::shared_ptr<LMQProhibitEventView> m_activityView;
    std::shared_ptr<ui::ActivityIndicator> m_activityIndicatorView;
    std::shared_ptr<ui::Label> m_warringLabel;
    std::shared_ptr<LMQLiveListBill> m_liveListBill;
    bool m_isNowDate { false };
    std::optional<std::size_t> m_playRow;
};
