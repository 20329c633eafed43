#pragma once

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "viewcontroller/detail/LMQCustomAngleViewDelegate.h"
#include "viewcontroller/detail/LMQDetailJiOneCellDelegate.h"
#include "viewcontroller/detail/LMQDetailJiTwoCellDelegate.h"
#include "viewcontroller/shell/LMQPlayDataViewController.h"
#include "viewcontroller/shell/LMQReqState.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Button;
class ProgressOverlay;
}
class LMQDetailKeyPanel;
class LMQDetailLayout;
class LMQDetailRequests;
class LMQSeriesModel;
class LMQShowRatesModel;
class LMQTitleBar;

// The programme detail: one title of one source, the operator's own
// catalogue ("vod": quality variants with prices, played on the TV only) or
// another video source (several sources, each with its episodes, played on
// the phone or the TV).
//
// An opener makes it with the title's source and a record holding the
// title's id (and what else the opener knows of it), then pushes the screen
// (hiding the tab bar) or presents it. Once its view has
// loaded the screen covers itself with its progress overlay ("progress")
// and asks for the title; then, for another source, the chosen source's
// episodes, and for "vod" with a linked box the prices. Its back button
// pops it, or dismisses it when it was presented; nothing is reported back.
//
// Playing: a tile or an episode plays on the phone (the player, handed this
// screen) or on the TV, after which the key panel (LMQDetailKeyPanel),
// opened and closed by the title bar's "remote" button, sends remote keys.
// "vod" plays only once its price is known. The share button shares the
// title (LMQDetailShare).
//
// The requests and their answers are LMQDetailRequests', the views and the
// layouts of a title LMQDetailLayout's (which names the views); this screen
// leads the choices and the playing.
class LMQDetailViewController : public LMQPlayDataViewController,
                                public LMQCustomAngleViewDelegate,
                                public LMQDetailJiOneCellDelegate,
                                public LMQDetailJiTwoCellDelegate,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
public:
    // `source`: "vod", or any other source; sent unchanged as "source".
    // Only the id of `reqDetailModel` is read.
    static std::shared_ptr<LMQDetailViewController> create(std::string source,
        std::shared_ptr<const LMQShowDetailModel> reqDetailModel);
    ~LMQDetailViewController() override;

    const std::string& source() const { return m_source; }
    const std::shared_ptr<const LMQShowDetailModel>& reqDetailModel() const { return m_reqDetailModel; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void BackAction(ui::Button& sender);
    // Switches the TV to the chosen variant or source and episode (the
    // first episode when the chosen one is past the list's end).
    void reqRSwitching();

    // ---- State -------------------------------------------------------------
    // The chosen tab or tile.
    long selectIndex() const { return m_selectIndex; }
    LMQReqState reqDetailF() const;
    LMQReqState priceState() const;

    // ---- Taps --------------------------------------------------------------
    void clickCustomAngleViewAction(LMQCustomAngleView& view) override;
    void clickItemAction(LMQDetailJiOneCell& cell, const std::shared_ptr<LMQSeriesModel>& episode, long index) override;
    void clickItemRowAction(LMQDetailJiTwoCell& cell) override;

    long numberOfRows(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

protected:
    LMQDetailViewController(std::string source, std::shared_ptr<const LMQShowDetailModel> reqDetailModel);
    void didCreate() override;

private:
    // The requests' events
    void titleArrived(const std::shared_ptr<LMQShowDetailModel>& title);
    void titleMissing(LMQReqState state);
    void episodesArrived();
    void episodesMissing(LMQReqState state);
    void pricesArrived();
    void switched();
    void switchFailed(const std::string& message);

    void buildTitleBar();
    void buildKeyPanel();
    void askTitle();
    void askEpisodes();
    void askPricesIfDue(bool needBox);
    void linkBox();
    // The source row: opens or closes the list; a source of the list was picked.
    void sourceTapped();
    void sourcePicked(long index);
    void shareTapped();

    bool isVod() const { return m_source == "vod"; }
    // The episodes the table shows.
    std::vector<std::shared_ptr<LMQSeriesModel>> episodeSource() const;

    // The episode just marked: on the TV once its price is known ("vod"),
    // else on the phone or the TV by the selected play-mode tab.
    void playChosenEpisode();
    void playOnPhone(long episode);
    void playOnTV();
    void askPriceFirst(bool offerBoxList);
    void openKeyPanel(bool open);
    void remoteTapped();

    const std::shared_ptr<const LMQShowDetailModel> m_reqDetailModel;
    const std::string m_source;
    long m_selectIndex { 0 };
    bool m_keyPanelOpen { false };

    std::unique_ptr<LMQDetailRequests> m_requests;
    std::unique_ptr<LMQDetailLayout> m_layout;
    std::shared_ptr<ui::Button> m_remoteButton;
    std::shared_ptr<LMQDetailKeyPanel> m_keyPanel;
    std::shared_ptr<ui::ProgressOverlay> m_progressHUD;
};
