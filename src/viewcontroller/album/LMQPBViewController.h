#pragma once

#include "manager/LMQRemoteManagerDelegate.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "view/UIColumnViewDataSource.h"
#include "view/UIColumnViewDelegate.h"
#include "viewcontroller/album/AlbumParts.h"
#include "viewcontroller/shell/LMQReqStateMonitor.h"
#include "viewcontroller/shell/SPViewController.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ui {
class Button;
class Label;
class ProgressOverlay;
} // namespace ui
namespace core {
struct Error;
}

class LMQColumnView;
class LMQPBViewControllerDelegate;
class LMQPhotoItemModel;

// The album's photos one per screen, paged sideways, over the whole window:
// delete the photo shown, show it on the TV of the linked box (and each page
// after it while it is on), stop showing it. The album screen makes one and
// keeps it, so the page and the TV state last while the album is open.
class LMQPBViewController : public SPViewController,
                            public UIColumnViewDataSource,
                            public UIColumnViewDelegate,
                            public ui::ScrollViewDelegate,
                            public LMQRemoteManagerDelegate {
public:

    static std::shared_ptr<LMQPBViewController> create();
    ~LMQPBViewController() override;

    std::shared_ptr<LMQPBViewControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::weak_ptr<LMQPBViewControllerDelegate>& delegate) { m_delegate = delegate; }
    // The album's entries, one page each.
    const std::vector<std::shared_ptr<LMQPhotoItemModel>>& pbArray() const { return m_pbArray; }
    void setPbArray(std::vector<std::shared_ptr<LMQPhotoItemModel>> entries);
    long selectIndex() const { return m_selectIndex; }
    void setSelectIndex(long index);
    bool switchScreenFlag() const { return m_switchScreenFlag; }
    long reqSwitchScreenFlag() const { return m_reqSwitchScreenFlag->value(); }
    int clickState() const { return m_clickState; }

    // Lays the browser over the key window, fading in; a photo on the TV
    // follows to the page shown.
    void showView();
    void dismissView();
    bool isShown() const { return m_shown; }

    // User actions.
    void BackAction();
    void delItemAction();
    void linkBoxSAction();
    void SingleTap();
    void LinkBoxAction();

    // The answer to a remote key this browser sent.
    void remoteKeyResult(LMQRemoteKey key, bool succF) override;

    const std::shared_ptr<ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ui::Button>& linkBoxBtn() const { return m_linkBoxBtn; }
    const std::shared_ptr<LMQColumnView>& columnView() const { return m_columnView; }
    const std::shared_ptr<ui::View>& headView() const { return m_headView; }
    const std::shared_ptr<ui::View>& otherView() const { return m_otherView; }
    const std::shared_ptr<ui::View>& statusView() const { return m_statusView; }

    void viewDidLoad() override;

    // Pager.
    std::uint64_t numberOfColumnsInColumnView(UIColumnView& columnView) override;
    std::shared_ptr<ui::TableViewCell> columnView(UIColumnView& columnView, std::uint64_t viewForColumnAtIndex) override;
    double columnViewWidthForColumnAtIndex(UIColumnView& columnView, std::uint64_t index) override;
    void columnViewDidSelectColumnAtIndex(UIColumnView& columnView, std::uint64_t index) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

protected:
    LMQPBViewController() = default;
    void didCreate() override;

private:
    void buildHead();
    void buildBottomBar();
    void updateTitle();
    void movePager();
    void pageDidSettle(ui::ScrollView& scrollView);
    void handleHT(int state);
    void showTvState(bool onTv);
    // The album list changed under the browser (an upload put a photo at its
    // front): the same photo stays on screen at its new index.
    void albumDidChange();
    std::shared_ptr<LMQPhotoItemModel> shownEntry() const;

    void reqRSwitching();
    void reqDelete(const std::shared_ptr<LMQPhotoItemModel>& entry);
    void didDelete(const std::shared_ptr<LMQPhotoItemModel>& entry);
    bool sendBackKey();
    void showFailure(const std::string& message);
    void startWaiting();

    std::weak_ptr<LMQPBViewControllerDelegate> m_delegate;
    std::vector<std::shared_ptr<LMQPhotoItemModel>> m_pbArray;
    long m_selectIndex { 0 };
    bool m_switchScreenFlag { false };
    std::shared_ptr<LMQReqStateMonitor> m_reqSwitchScreenFlag { LMQReqStateMonitor::create() };
    int m_clickState { 0 };
    bool m_shown { false };

    std::shared_ptr<ui::View> m_statusView;
    std::shared_ptr<ui::View> m_headView;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::Button> m_linkBoxBtn;
    std::shared_ptr<LMQColumnView> m_columnView;
    std::shared_ptr<ui::View> m_otherView;
    std::shared_ptr<ui::ProgressOverlay> m_progressHUD;
};
