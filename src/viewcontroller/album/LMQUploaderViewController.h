#pragma once

#include "platform/ui/CollectionViewDataSource.h"
#include "platform/ui/CollectionViewDelegate.h"
#include "viewcontroller/album/LMQUPhotoViewCellDelegate.h"
#include "viewcontroller/shell/SPViewController.h"

#include <memory>

namespace core {
class Timer;
}
namespace pictures {
class ThumbnailWindow;
}
namespace ui {
class Button;
class CollectionView;
class Label;
} // namespace ui

// The upload queue of the linked box ("uploads"), one tile per photo with its
// progress, redrawn once a second: retry the failed uploads, cancel one photo
// or the whole queue ("manage"); a notice ("notice") says while uploads wait
// for the box list. It closes itself when the queue runs empty; opened over the
// photo picker (isMulit), it closes the picker with it.
class LMQUploaderViewController : public SPViewController,
                                  public ui::CollectionViewDataSource,
                                  public ui::CollectionViewDelegate,
                                  public LMQUPhotoViewCellDelegate {
public:
    static constexpr double kRefreshInterval = 1.0;
    // Under the tiles while uploads wait for the user's box list.
    static constexpr const char* kBoxListLoadingNotice = "正在获取机顶盒列表，上传稍后开始";
    static constexpr const char* kBoxListFailedNotice = "获取机顶盒列表失败，稍后自动重试";

    // `isMulit`: opened over the photo picker, which it closes with itself.
    static std::shared_ptr<LMQUploaderViewController> create(bool isMulit);
    ~LMQUploaderViewController() override;

    bool isMulit() const { return m_isMulit; }
    bool isTimerRunning() const;

    void BackAction();
    void managerBtnAction();
    void processTimer();
    void updateUploaderData();
    void itemCancelAction(const std::shared_ptr<LMQPhotoItemModel>& item) override;

    void viewDidLoad() override;

    long numberOfItems(ui::CollectionView& collectionView, long section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;

protected:
    explicit LMQUploaderViewController(bool isMulit);
    void didCreate() override;

private:
    void closeIfEmptyElseReload();
    // Says whether uploads wait for the box list.
    void updateNotice();

    const bool m_isMulit;
    bool m_closing { false };
    std::shared_ptr<core::Timer> m_timer;
    std::shared_ptr<ui::CollectionView> m_collectionView;
    std::shared_ptr<pictures::ThumbnailWindow> m_localThumbnails;
    std::shared_ptr<ui::Button> m_managerBtn;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::Label> m_noticeLabel;
};
