/*
 * Shows the shared upload queue, which is read from LMQAppState each time, as a grid of square
 * tiles above a notice about the box list. The upload task's notification, and each tile's cancel,
 * reload the grid or close the screen when the queue is empty. A repeating timer redraws only the
 * visible tiles' progress and the notice. The manage button offers to retry failed uploads or to
 * clear the queue. BackAction stops the timer and either pops or dismisses, taking the picker
 * below along in the multi case.
 */
#include "viewcontroller/album/LMQUploaderViewController.h"

#include "additions/UIColorAdditions.h"
#include "additions/UILabelAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "manager/LMQAppState.h"
#include "manager/LMQUploadTask.h"
#include "model/LMQPhotoItemModel.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Timer.h"
#include "platform/core/WeakCall.h"
#include "platform/pictures/ImageLoader.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "view/LMQTitleBar.h"
#include "view/TouchView.h"
#include "viewcontroller/album/LMQUPhotoViewCell.h"
#include "viewcontroller/album/LocalThumbnails.h"
#include "viewcontroller/album/ManageButton.h"
#include "viewcontroller/album/TileGrid.h"

namespace {

// Tile side and gap of the square grid, and the height in design points kept free below it for the
// notice.
constexpr double kUploadTile = 96;
constexpr double kUploadGap = 8;
constexpr double kUploadFooter = 80;
// The side of a photo's thumbnail in pixels, in design points.
constexpr double kThumbnailSide = 200;

} // namespace

std::shared_ptr<LMQUploaderViewController> LMQUploaderViewController::create(bool isMulit)
{
    return adopt(new LMQUploaderViewController(isMulit));
}

LMQUploaderViewController::LMQUploaderViewController(bool isMulit)
    : m_isMulit(isMulit)
{
    setHidesBottomBarWhenPushed(true);
}

void LMQUploaderViewController::didCreate()
{
    SPViewController::didCreate();
    // Registered in didCreate, before the view loads, and removed by `this` in the destructor.
    core::NotificationCenter::defaultCenter().addObserver(this, LMQUploadTask::kUploaderDataNotification,
        core::weakTarget(weakSelf(this), &LMQUploaderViewController::updateUploaderData));
}

LMQUploaderViewController::~LMQUploaderViewController()
{
    core::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_timer)
        m_timer->invalidate();
}

bool LMQUploaderViewController::isTimerRunning() const
{
    // False before viewDidLoad and after BackAction, which invalidates and drops the timer.
    return m_timer && m_timer->isValid();
}

void LMQUploaderViewController::viewDidLoad()
{
    SPViewController::viewDidLoad();
    setBGColor(backgroundGreyColor());
    rootView()->setBackgroundColor(ui::Color::white());
    const double width = rootView()->bounds().width();
    const double s = designScale();

    auto bar = LMQTitleBar::addTo(*this, "上传列表", LMQTitleBar::kThinDivider);
    m_titleLabel = bar->titleLabel();
    m_managerBtn = album::makeManageButton(width, 15 * s);
    m_managerBtn->setIdentifier("manage");
    m_managerBtn->onTouchUpInside(core::weakTarget(weakSelf(this), &LMQUploaderViewController::managerBtnAction));
    bar->addSubview(m_managerBtn);

    const double top = LMQTitleBar::kThinBottom;
    // The grid stops kUploadFooter design points above the bottom. With a root height of 800,
    // scale 1 and top T, its height is 720 − T, and the notice label sits under it.
    m_collectionView = ui::CollectionView::create(
        { 0, top, width, rootView()->bounds().height() - top - kUploadFooter * s },
        album::squareTileLayout(kUploadTile, kUploadGap));
    m_collectionView->setIdentifier("uploads");
    m_collectionView->setBackgroundColor(ui::Color::white());
    // Each tile gets this controller as its delegate, so its cancel button reaches
    // itemCancelAction.
    m_collectionView->registerCellClass<LMQUPhotoViewCell>(LMQUPhotoViewCell::kReuseIdentifier,
        std::weak_ptr<LMQUPhotoViewCellDelegate>(weakSelf(this)));
    m_collectionView->setDataSource(weakSelf(this));
    m_collectionView->setDelegate(weakSelf(this));
    rootView()->addSubview(m_collectionView);
    // The queue is read through the closure, not copied here; thumbnails are kThumbnailSide times
    // the scale, 400 at scale 2.
    m_localThumbnails = album::localThumbnails(m_collectionView,
        [] { return LMQAppState::sharedInstance()->getTPhotoArray(); }, kThumbnailSide * s);

    const double footerTop = m_collectionView->frame().maxY();
    m_noticeLabel = makeLabel({ 8 * s, footerTop + 10 * s, width - 16 * s, 44 * s }, "",
        { .fontSize = 15 * s, .color = secondaryTextColor(), .alignment = ui::TextAlignment::Center });
    m_noticeLabel->setIdentifier("notice");
    m_noticeLabel->setNumberOfLines(2);
    rootView()->addSubview(m_noticeLabel);
    updateNotice();

    // Started last, so the first tick finds the grid and the label in place.
    m_timer = core::Timer::scheduled(kRefreshInterval, true,
        core::weakTarget(weakSelf(this), &LMQUploaderViewController::processTimer));
}

// ---- Tiles -------------------------------------------------------------------------------

long LMQUploaderViewController::numberOfItems(ui::CollectionView&, long)
{
    return static_cast<long>(LMQAppState::sharedInstance()->getTPhotoArray().size());
}

std::shared_ptr<ui::CollectionViewCell> LMQUploaderViewController::cellForItem(ui::CollectionView& collectionView,
    const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<LMQUPhotoViewCell>(
        collectionView.dequeueReusableCell(LMQUPhotoViewCell::kReuseIdentifier, indexPath));
    if (!cell)
        return nullptr;
    auto state = LMQAppState::sharedInstance();
    // A copy taken now, so the bounds check and the lookup see the same list.
    const auto queue = state->getTPhotoArray();
    // A row the queue no longer has gets the tile as it is, with no photo bound.
    if (indexPath.row < 0 || indexPath.row >= static_cast<long>(queue.size()))
        return cell;
    const auto& item = queue[static_cast<std::size_t>(indexPath.row)];
    cell->setPhotoItemModel(item);

    // When no local thumbnail is ready, the photo is loaded from its path with a default picture
    // shown meanwhile.
    if (!album::showLocalThumbnail(*m_localThumbnails, cell->imgView(), indexPath.row, nullptr)) {
        pictures::ImageLoader::sharedInstance()->setImage(cell->imgView(), item->path(),
            ui::Image::named("mine_picture_history/image_default.png"), true);
    }
    return cell;
}

// ---- Refresh and changes ------------------------------------------------------------------

void LMQUploaderViewController::updateNotice()
{
    // Also reached from the timer; before viewDidLoad there is no label.
    if (!m_noticeLabel)
        return;
    switch (LMQAppState::sharedInstance()->linkBoxFlag()) {
    case LMQBoxListLoaded:
        m_noticeLabel->setHidden(true);
        return;
    case LMQBoxListFailed:
        m_noticeLabel->setText(kBoxListFailedNotice);
        break;
    case LMQBoxListNone:
    case LMQBoxListLoading:
        m_noticeLabel->setText(kBoxListLoadingNotice);
        break;
    }
    m_noticeLabel->setHidden(false);
}

void LMQUploaderViewController::processTimer()
{
    updateNotice();
    if (!m_collectionView)
        return;
    // Only state and progress are redrawn here; the set of tiles changes only through reloadData.
    for (const auto& cell : m_collectionView->visibleCells()) {
        if (auto tile = std::dynamic_pointer_cast<LMQUPhotoViewCell>(cell))
            tile->updateState();
    }
}

void LMQUploaderViewController::updateUploaderData()
{
    closeIfEmptyElseReload();
}

void LMQUploaderViewController::itemCancelAction(const std::shared_ptr<LMQPhotoItemModel>& item)
{
    LMQAppState::sharedInstance()->deleteTPhoto(item);
    closeIfEmptyElseReload();
}

void LMQUploaderViewController::closeIfEmptyElseReload()
{
    // An empty queue closes the screen instead of showing an empty grid; before the view loads
    // there is no grid to reload.
    if (LMQAppState::sharedInstance()->getTPhotoArray().empty()) {
        BackAction();
        return;
    }
    if (m_collectionView)
        m_collectionView->reloadData();
}

void LMQUploaderViewController::managerBtnAction()
{
    // Reads 完成 while the sheet is up and goes back to 管理 after any choice, cancel included.
    m_managerBtn->setTitle("完成");
    auto sheet = ui::ActionSheet::create(std::nullopt, "取消", { "重试失败任务", "全部取消任务" },
        core::weakCall(weakSelf(this), [](LMQUploaderViewController& self, ui::ActionSheet&, int index) {
            auto state = LMQAppState::sharedInstance();
            if (index == 0) {
                state->retryTPhoto();
                // Nothing uploads before the box list is in.
                state->retryBoxList();
                self.m_collectionView->reloadData();
            } else if (index == 1) {
                state->clearTPhoto();
                self.m_collectionView->reloadData();
            }
            self.m_managerBtn->setTitle("管理");
        }));
    sheet->showInView(m_managerBtn);
}

void LMQUploaderViewController::BackAction()
{
    // Stops a second close, as when a cancel and a notification both empty the queue.
    if (m_closing)
        return;
    // Stopped first, so no tick redraws a screen that is leaving.
    if (m_timer) {
        m_timer->invalidate();
        m_timer.reset();
    }
    if (goesBackByPop()) {
        m_closing = true;
        goBack();
        return;
    }
    auto presenter = presentingViewController();
    // With no presenter m_closing stays false, so a later call can try again.
    if (!presenter)
        return;
    m_closing = true;
    // Dismisses this screen without animation, then dismisses the controller that presented it,
    // animated, if that one was itself presented.
    if (m_isMulit) {
        // The picker below goes with it, so that the album shows again.
        dismissViewController(false,
            core::weakTarget(std::weak_ptr<ui::ViewController>(presenter), [](ui::ViewController& picker) {
                if (picker.presentingViewController())
                    picker.dismissViewController(true);
            }));
        return;
    }
    dismissViewController(true);
}
