#pragma once

#include "platform/ui/CollectionViewDataSource.h"
#include "platform/ui/CollectionViewDelegate.h"
#include "viewcontroller/album/LMQPBViewControllerDelegate.h"
#include "viewcontroller/album/LMQPLViewCellDelegate.h"
#include "viewcontroller/shell/LMQReqStateMonitor.h"
#include "viewcontroller/shell/SPViewController.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ui {
class Button;
class CollectionView;
class ImageView;
class ProgressOverlay;
} // namespace ui
namespace core {
struct Error;
}
namespace pictures {
class ThumbnailWindow;
}

class LMQAlbumRequests;
class LMQPBViewController;

// The family album of the linked box: its photos as a grid of square tiles
// ("photos", each tile "tile<index>"), a manage mode ("manage") that selects
// and deletes them, the photo browser on a tile, and the ways to the phone
// photo picker ("upload") and the upload list ("uploadList"). Without photos
// it shows a hint ("emptyHint") and a help button ("help"). The album list
// itself is the application state's; this screen fills it from the server.
class LMQMPhotoViewController : public SPViewController,
                                public ui::CollectionViewDataSource,
                                public ui::CollectionViewDelegate,
                                public LMQPLViewCellDelegate,
                                public LMQPBViewControllerDelegate {
public:
    static constexpr std::int64_t kResultNeedLinkBox = 1301;

    // An empty album: every opening starts from nothing.
    static std::shared_ptr<LMQMPhotoViewController> create();
    ~LMQMPhotoViewController() override;

    // The request the overlay waits on, and the last list request.
    LMQReqState reqState() const { return m_reqState->value(); }
    LMQReqState reqListState() const;
    // The browser the album keeps for its tiles.
    const std::shared_ptr<LMQPBViewController>& photoBroswerVC() const { return m_photoBroswerVC; }

    // The address of a server photo's thumbnail tile.
    static std::string thumbnailURL(const std::string& path);

    void BackAction();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool prefersStatusBarHidden() const override { return m_isHideStatusBar; }

    // Grid.
    long numberOfItems(ui::CollectionView& collectionView, long section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;

    // Tiles.
    bool plViewSelect(LMQPLViewCell& cell) override;
    void plViewClickAction(LMQPLViewCell& cell) override;

    // Browser.
    void jumbLinkBox() override;
    void finishA() override;
    void needHideStatusBar(bool hide) override;

protected:
    LMQMPhotoViewController();
    void didCreate() override;

private:
    void helpAction();
    void managerBtnAction();
    void uploadListAction();
    void uploadAction();
    void buildHead();
    void buildBottomBar();
    std::shared_ptr<ui::Button> makeBarButton(const std::string& image, const std::string& title);
    bool isManaging() const;
    void placeWideButton();
    void layoutByAlbumCount();
    void showEmptyLayout(bool empty);
    void rebuildBottomBar();
    void leaveManageMode();
    void fetchWithOverlay();
    void listArrived(bool taken);
    void listDidFail(const core::Error& error);
    void deleteChosen();
    void didDelete();
    void deleteDidFail(const core::Error& error);
    bool checkLinkForUpload();
    void offerReload();
    void startWaiting();
    void endWaiting(LMQReqState outcome);

    std::shared_ptr<LMQReqStateMonitor> m_reqState { LMQReqStateMonitor::create() };
    std::unique_ptr<LMQAlbumRequests> m_requests;
    bool m_isNeedUpateList { false };
    bool m_isHideStatusBar { false };
    std::shared_ptr<LMQPBViewController> m_photoBroswerVC;

    std::shared_ptr<ui::View> m_defaultView;
    std::shared_ptr<ui::Button> m_helpButton;
    std::shared_ptr<ui::Button> m_managerBtn;
    std::shared_ptr<ui::ImageView> m_imgView;
    std::shared_ptr<ui::CollectionView> m_gridView;
    std::shared_ptr<pictures::ThumbnailWindow> m_localThumbnails;
    std::shared_ptr<ui::Button> m_uploaderBtn;
    std::shared_ptr<ui::Button> m_endBtn;
    std::shared_ptr<ui::ProgressOverlay> m_progressHUD;
};
