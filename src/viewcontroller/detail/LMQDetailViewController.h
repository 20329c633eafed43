#pragma once

#include "additions/Json.h"
#include "manager/LMQRemoteManagerDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "viewcontroller/detail/LMQCustomAngleViewDelegate.h"
#include "viewcontroller/detail/LMQDetailJiOneCellDelegate.h"
#include "viewcontroller/detail/LMQDetailJiTwoCellDelegate.h"
#include "viewcontroller/shell/LMQPlayDataViewController.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace core {
struct Error;
}
namespace ui {
class ActivityIndicator;
class Button;
class ImageView;
class Label;
class ProgressOverlay;
class RichTextView;
class ScrollView;
class TableView;
class View;
}
class CDetailLabel;
class LMQControlButton;
class LMQCustomAngleView;
class LMQReqStateMonitor;
class LMQSeriesModel;
class LMQShowRatesModel;
class PopoverView;

// The programme detail: one title of one source, the operator's own
// catalogue ("vod": quality variants with prices, played on the TV only) or
// another video source (several sources, each with its episodes, played on
// the phone or the TV).
//
// An opener fills the id of reqDetailModel() and calls setSource(), then
// pushes the screen (hiding the tab bar) or presents it. Once its view has
// loaded the screen covers itself with its progress overlay and asks for
// the title (request 5); then, for another source, the chosen source's
// episodes (request 18), and for "vod" with a linked box the prices
// (request 19). Its back button pops it, or dismisses it when it was
// presented; nothing is reported back.
//
// Playing: a tile or an episode plays on the phone (the player, handed this
// screen) or on the TV (request 22), after which a key panel sends remote
// keys through LMQRemoteManager. "vod" plays only once its price is known.
// The share button shares the title through the sharing component.
//
// Lengths are design points of a 320-point-wide screen, scaled by
// screenWidth / 320. Main thread only, except the overlay's worker, which
// reads the title request's state.
class LMQDetailViewController : public LMQPlayDataViewController,
                                public LMQCustomAngleViewDelegate,
                                public LMQDetailJiOneCellDelegate,
                                public LMQDetailJiTwoCellDelegate,
                                public LMQRemoteManagerDelegate,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
public:
    // The ways a title is laid out ("display").
    static constexpr const char* LMQDisplaySingle = "1";
    static constexpr const char* LMQDisplayGrid = "2";
    static constexpr const char* LMQDisplayList = "3";
    // Episodes a row of the grid.
    static constexpr long kGridColumns = 5;

    static std::shared_ptr<LMQDetailViewController> create();
    ~LMQDetailViewController() override;

    // ---- Set by the opener -------------------------------------------------
    // Only its id is read.
    const std::shared_ptr<LMQShowDetailModel>& reqDetailModel() const { return m_reqDetailModel; }
    // "vod", or any other source; sent unchanged as "source".
    const std::string& source() const { return m_source; }
    void setSource(std::string source) { m_source = std::move(source); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // ---- Requests ----------------------------------------------------------
    void reqDetailView();
    void reqGetServies();
    void reqGetPrice();
    void reqRSwitching();

    // ---- Layout ------------------------------------------------------------
    // Builds the layout for the loaded title.
    void initView();
    // Writes the known prices into the quality tiles' corners.
    void updatePriceView();

    // ---- Actions -----------------------------------------------------------
    void BackAction();
    void LinkBoxAction();
    void ShareBtnAction();
    void RemoteBtnAction();
    void ControlBtnAction(LMQControlButton& button);
    void arrowClickAction();
    void clickLabelAction(CDetailLabel& label);

    void clickCustomAngleViewAction(LMQCustomAngleView& view) override;
    void clickItemAction(LMQDetailJiOneCell& cell, const std::shared_ptr<LMQSeriesModel>& episode, long index) override;
    void clickItemRowAction(LMQDetailJiTwoCell& cell) override;
    void remoteKeyResult(LMQRemoteKey key, bool SuccF) override;

    long numberOfRows(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // ---- Rules, for the screen and its tests --------------------------------
    // The chosen episode's index: the row for a list, 0 for a single title,
    // column + 5 x row for the grid.
    static long episodeIndex(const std::string& display, long selectCellRow, long selectCellI);
    // The corner text of a quality tile for a price in hundredths of a yuan:
    // "免费" for 0 or below, else "¥ 15.0/集" (grid) or "¥ 15.0"; none for a
    // price that is not a whole number.
    static std::optional<std::string> priceText(const std::string& price, const std::string& display);
    // The share page's address for a title, its values percent-encoded.
    static std::string shareLink(const std::string& pageAddress, const std::string& id, const std::string& source,
                                 std::int64_t uid);
    static std::string shareText(const std::string& appName, const std::string& title);

    // ---- State -------------------------------------------------------------
    long selectIndex() const { return m_selectIndex; }
    long selectRatesIndex() const { return m_selectRatesIndex; }
    long reqDetailF() const;
    long priceState() const { return m_priceState; }
    bool sendKeyF() const { return m_sendKeyF; }
    long stopFlag() const { return m_stopFlag; }
    const std::vector<std::string>& arrayShare() const { return m_arrayShare; }
    const std::vector<std::shared_ptr<LMQCustomAngleView>>& headTabArray() const { return m_headTabArray; }
    const std::vector<std::shared_ptr<CDetailLabel>>& labelArray() const { return m_labelArray; }

    // ---- Views -------------------------------------------------------------
    const std::shared_ptr<ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ui::Button>& backButton() const { return m_backButton; }
    const std::shared_ptr<ui::Button>& remoteBtn() const { return m_remoteBtn; }
    const std::shared_ptr<ui::View>& cView() const { return m_cView; }
    const std::shared_ptr<ui::ImageView>& iconShowImgV() const { return m_iconShowImgV; }
    const std::shared_ptr<ui::Label>& contextLabel() const { return m_contextLabel; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<ui::ScrollView>& headTabView() const { return m_headTabView; }
    const std::shared_ptr<ui::View>& vodHeadTiShiV() const { return m_vodHeadTiShiV; }
    const std::shared_ptr<ui::View>& contextView() const { return m_contextView; }
    const std::shared_ptr<ui::View>& tabView() const { return m_tabView; }
    const std::shared_ptr<ui::ScrollView>& detailScrollView() const { return m_detailScrollView; }
    const std::shared_ptr<ui::RichTextView>& detailTextView() const { return m_detailTextView; }
    const std::shared_ptr<ui::TableView>& seriesTableView() const { return m_seriesTableView; }
    const std::shared_ptr<ui::ActivityIndicator>& ativityIndicatorView() const { return m_ativityIndicatorView; }
    const std::shared_ptr<ui::Label>& seriesTSLabel() const { return m_seriesTSLabel; }
    const std::shared_ptr<ui::View>& tishiLabelView() const { return m_tishiLabelView; }
    const std::shared_ptr<ui::View>& ratesView() const { return m_ratesView; }
    const std::shared_ptr<ui::ImageView>& sourceImgV() const { return m_sourceImgV; }
    const std::shared_ptr<ui::Label>& sourceLabel() const { return m_sourceLabel; }
    const std::shared_ptr<ui::Button>& sourceArrowBtn() const { return m_sourceArrowBtn; }
    const std::shared_ptr<PopoverView>& popoverView() const { return m_popoverView; }
    const std::shared_ptr<ui::View>& remoteControlView() const { return m_remoteControlView; }
    const std::shared_ptr<ui::Label>& linkingLabel() const { return m_linkingLabel; }
    const std::shared_ptr<LMQControlButton>& playBtn() const { return m_playBtn; }
    const std::shared_ptr<LMQControlButton>& muteBtn() const { return m_muteBtn; }
    const std::shared_ptr<ui::ProgressOverlay>& progressHUD() const { return m_progressHUD; }

protected:
    LMQDetailViewController();

private:
    double scaled(double designPoints) const { return designPoints * m_scale; }
    std::weak_ptr<LMQDetailViewController> weakScreen();

    void buildHeader();
    void buildPosterArea();
    void buildLowerArea();
    void initHeadLinxTishi();
    void initLinxTishi();
    void buildKeyPanel();
    void showAlert(const std::string& title, const std::string& message, const std::string& cancel,
                   const std::vector<std::string>& others, std::function<void(int)> onButton = {});

    void detailReplied(const Json& body);
    void detailFailed(const core::Error& error);
    void seriesReplied(const Json& body);
    void seriesFailed();
    void priceReplied(const Json& body);
    void askPriceIfDue(bool needBox);

    void buildTags();
    void buildVodLayout(bool hasDetail);
    void buildSourceLayout();
    void buildSourceRow();
    void showSourceInRow(const LMQShowRatesModel& rate);
    std::shared_ptr<LMQCustomAngleView> makeTab(const ui::Rect& frame, long tag);
    // A new tile `index` of `count` in the strip under the tags (quality
    // variants or play modes), added to it.
    std::shared_ptr<LMQCustomAngleView> makeStripTile(long index, long count, long tag);
    void setDescription();
    void showEpisodesOrTip(bool shown);
    void colourTabs(long selected);
    void sourcePicked(long index);

    bool isVod() const { return m_source == "vod"; }
    std::string display() const;
    // The chosen rate of the source list (other sources) or none.
    std::shared_ptr<LMQShowRatesModel> chosenSource() const;
    // The episodes the table shows.
    std::vector<std::shared_ptr<LMQSeriesModel>> episodeSource() const;

    void playOnTV();
    // The episode just marked: on the TV once its price is known ("vod"),
    // else on the phone or the TV by the selected play-mode tab.
    void playChosenEpisode();
    void playOnPhone(long episode);
    void askPriceFirst(bool offerBoxList);
    void openKeyPanel(bool open);
    void sendKey(LMQRemoteKey key);
    void shareTo(const std::string& platformName);

    double m_scale { 1 };
    std::shared_ptr<LMQShowDetailModel> m_reqDetailModel;
    std::string m_source;

    long m_selectIndex { 0 };
    long m_selectRatesIndex { 0 };
    // The title request's state (LMQReqState numbers), which the overlay's worker waits on.
    std::shared_ptr<LMQReqStateMonitor> m_reqDetailState;
    long m_priceState { 0 };
    bool m_sendKeyF { false };
    long m_stopFlag { 0 };
    std::vector<std::string> m_arrayShare;
    std::vector<std::shared_ptr<LMQCustomAngleView>> m_headTabArray;
    std::vector<std::shared_ptr<CDetailLabel>> m_labelArray;

    std::shared_ptr<ui::View> m_headerBar;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::Button> m_backButton;
    std::shared_ptr<ui::Button> m_remoteBtn;
    std::shared_ptr<ui::View> m_cView;
    std::shared_ptr<ui::ImageView> m_headBGView;
    std::shared_ptr<ui::ImageView> m_iconShowImgV;
    std::shared_ptr<ui::Label> m_contextLabel;
    std::shared_ptr<ui::ScrollView> m_scrollView;
    std::shared_ptr<ui::ScrollView> m_headTabView;
    std::shared_ptr<ui::View> m_vodHeadTiShiV;
    std::shared_ptr<ui::View> m_contextView;
    std::shared_ptr<ui::View> m_tabView;
    std::shared_ptr<ui::ScrollView> m_detailScrollView;
    std::shared_ptr<ui::RichTextView> m_detailTextView;
    std::shared_ptr<ui::TableView> m_seriesTableView;
    std::shared_ptr<ui::ActivityIndicator> m_ativityIndicatorView;
    std::shared_ptr<ui::Label> m_seriesTSLabel;
    std::shared_ptr<ui::View> m_tishiLabelView;
    std::shared_ptr<ui::View> m_ratesView;
    std::shared_ptr<ui::Button> m_sourceBtn;
    std::shared_ptr<ui::ImageView> m_sourceImgV;
    std::shared_ptr<ui::Label> m_sourceLabel;
    std::shared_ptr<ui::Button> m_sourceArrowBtn;
    std::shared_ptr<PopoverView> m_popoverView;
    std::shared_ptr<ui::View> m_remoteControlView;
    std::shared_ptr<ui::Label> m_linkingLabel;
    std::shared_ptr<LMQControlButton> m_playBtn;
    std::shared_ptr<LMQControlButton> m_muteBtn;
    std::shared_ptr<ui::ProgressOverlay> m_progressHUD;
};
