#pragma once

#include "manager/LMQRemoteManagerDelegate.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "view/UIColumnViewDataSource.h"
#include "view/UIColumnViewDelegate.h"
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

class LMQAlbumRequests;
class LMQColumnView;
class LMQPBViewControllerDelegate;
class LMQPhotoItemModel;

// The album's photos one per screen, paged sideways ("pages"), over the whole
// window ("photoBrowser"): delete the photo shown ("delete"), show it on the
// TV of the linked box (and each page after it while it is on) and stop
// showing it ("tv"); a tap on the photo hides the bars ("titleBar",
// "browserBar") and the status bar. The album screen makes one and keeps it,
// so the page and the TV state last while the album is open.
class LMQPBViewController : public SPViewController,
                            public UIColumnViewDataSource,
                            public UIColumnViewDelegate,
                            public ui::ScrollViewDelegate,
                            public LMQRemoteManagerDelegate {
public:
    static std::shared_ptr<LMQPBViewController> create(std::weak_ptr<LMQPBViewControllerDelegate> delegate);
    ~LMQPBViewController() override;

    // The album's entries, one page each, and the page shown: set again each
    // time the album opens the browser.
    const std::vector<std::shared_ptr<LMQPhotoItemModel>>& pbArray() const { return m_pbArray; }
    void setPbArray(std::vector<std::shared_ptr<LMQPhotoItemModel>> entries);
    long selectIndex() const { return m_selectIndex; }
    void setSelectIndex(long index);
    bool switchScreenFlag() const { return m_switchScreenFlag; }
    LMQReqState reqSwitchScreenFlag() const { return m_reqSwitchScreenFlag->value(); }

    // Lays the browser over the key window, fading in; a photo on the TV
    // follows to the page shown.
    void showView();
    void dismissView();
    bool isShown() const { return m_shown; }
    // Closes the browser and tells its delegate (the title bar's back button).
    void BackAction();

    // The answer to a remote key this browser sent.
    void remoteKeyResult(LMQRemoteKey key, bool succF) override;

    void viewDidLoad() override;

    // Pager.
    std::uint64_t numberOfColumnsInColumnView(UIColumnView& columnView) override;
    std::shared_ptr<ui::TableViewCell> columnView(UIColumnView& columnView, std::uint64_t viewForColumnAtIndex) override;
    double columnViewWidthForColumnAtIndex(UIColumnView& columnView, std::uint64_t index) override;
    void columnViewDidSelectColumnAtIndex(UIColumnView& columnView, std::uint64_t index) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

protected:
    explicit LMQPBViewController(std::weak_ptr<LMQPBViewControllerDelegate> delegate);
    void didCreate() override;

private:
    void delItemAction();
    void linkBoxSAction();
    void SingleTap();
    void LinkBoxAction();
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
    void didDelete();
    void deleteDidFail(const core::Error& error);
    bool sendBackKey();
    void showFailure(const std::string& message);
    void startWaiting();
    void endWaiting(LMQReqState outcome);

    std::weak_ptr<LMQPBViewControllerDelegate> m_delegate;
    std::vector<std::shared_ptr<LMQPhotoItemModel>> m_pbArray;
    long m_selectIndex { 0 };
    bool m_switchScreenFlag { false };
    std::shared_ptr<LMQReqStateMonitor> m_reqSwitchScreenFlag { LMQReqStateMonitor::create() };
    std::unique_ptr<LMQAlbumRequests> m_requests;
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
