#pragma once

#include "additions/Json.h"
#include "platform/ui/CollectionViewDataSource.h"
#include "platform/ui/CollectionViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "viewcontroller/album/AlbumParts.h"
#include "viewcontroller/shell/LMQReqStateMonitor.h"
#include "viewcontroller/album/LMQPBViewControllerDelegate.h"
#include "viewcontroller/album/LMQPLViewCellDelegate.h"
#include "viewcontroller/shell/SPViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class Button;
class CollectionView;
class ImageView;
class Label;
class ProgressOverlay;
} // namespace ui
namespace core {
struct Error;
}

class LMQPBViewController;
class LMQPhotoItemModel;

// The family album of the linked box: its photos as a grid of square tiles,
// a manage mode that selects and deletes them, the photo browser on a tile,
// and the ways to the phone photo picker and the upload list. The album list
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

    int showState() const { return m_showState; }
    long reqState() const { return m_reqState->value(); }
    int reqListState() const { return m_reqListState; }
    bool isNeedUpateList() const { return m_isNeedUpateList; }
    bool isHideStatusBar() const { return m_isHideStatusBar; }
    bool isManaging() const;
    const std::shared_ptr<LMQPBViewController>& photoBroswerVC() const { return m_photoBroswerVC; }
    const std::shared_ptr<ui::CollectionView>& gridView() const { return m_gridView; }
    const std::shared_ptr<ui::ImageView>& imgView() const { return m_imgView; }
    const std::shared_ptr<ui::Button>& helpButton() const { return m_helpButton; }
    const std::shared_ptr<ui::Button>& managerBtn() const { return m_managerBtn; }
    const std::shared_ptr<ui::Button>& uploaderBtn() const { return m_uploaderBtn; }
    const std::shared_ptr<ui::Button>& endBtn() const { return m_endBtn; }

    // The address of a server photo's thumbnail tile.
    static std::string thumbnailURL(const std::string& path);

    // User actions.
    void BackAction();
    void helpAction();
    void managerBtnAction();
    void uploadListAction();
    void uploadAction();
    void needUpateList();
    void reqPhotoList();
    void reqDelPhoto();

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
    void buildHead();
    void buildBottomBar();
    std::shared_ptr<ui::Button> makeBarButton(const std::string& image, const std::string& title);
    void placeWideButton();
    void layoutByAlbumCount();
    void showEmptyLayout(bool empty);
    void rebuildBottomBar();
    void leaveManageMode();
    void fetchWithOverlay();
    void didLoadList(const Json& body, std::int64_t linkId);
    void listDidFail(const core::Error& error);
    void didDelete(const std::vector<std::shared_ptr<LMQPhotoItemModel>>& removed);
    // Whether the list on screen was loaded for the box linked now, which is
    // the box the upload queue is addressed to.
    bool albumLoadedForLink() const;
    bool checkLinkForUpload();
    void offerReload();
    void presentBoxList(ui::ModalTransitionStyle style);
    void startWaiting();

    int m_showState { 0 };
    std::shared_ptr<LMQReqStateMonitor> m_reqState { LMQReqStateMonitor::create() };
    int m_reqListState { 0 };
    bool m_isNeedUpateList { false };
    bool m_isHideStatusBar { false };
    std::int64_t m_listLinkId { -1 };
    std::shared_ptr<LMQPBViewController> m_photoBroswerVC;

    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::View> m_defaultView;
    std::shared_ptr<ui::Button> m_helpButton;
    std::shared_ptr<ui::Button> m_managerBtn;
    std::shared_ptr<ui::ImageView> m_imgView;
    std::shared_ptr<ui::CollectionView> m_gridView;
    std::shared_ptr<ui::Button> m_uploaderBtn;
    std::shared_ptr<ui::Button> m_endBtn;
    std::shared_ptr<ui::ProgressOverlay> m_progressHUD;
};
