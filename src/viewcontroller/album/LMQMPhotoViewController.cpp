/*
 * Shows the linked box's family album as a grid of tiles drawn from the shared application state's
 * photo list, which this screen refills from the server through LMQAlbumRequests. A request starts
 * the progress overlay, and each success or failure callback (listArrived, listDidFail, didDelete,
 * deleteDidFail) ends it through endWaiting. The manage button's tag is the mode flag: 0 browses,
 * 1 selects for deletion and turns the upload button into a delete button (its tag also 1). A
 * tapped tile opens one LMQPBViewController, created once in viewDidLoad and reused, which reports
 * back through finishA, jumbLinkBox and needHideStatusBar.
 */
#include "viewcontroller/album/LMQMPhotoViewController.h"

#include "additions/UIColorAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "manager/LMQAppState.h"
#include "manager/LMQUploadTask.h"
#include "model/LMQPhotoItemModel.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/WeakCall.h"
#include "platform/pictures/ImageLoader.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "view/LMQTitleBar.h"
#include "view/TouchView.h"
#include "viewcontroller/album/LMQAlbumRequests.h"
#include "viewcontroller/album/LMQPBViewController.h"
#include "viewcontroller/album/LMQPLViewCell.h"
#include "viewcontroller/album/LMQPhotoListViewController.h"
#include "viewcontroller/album/LMQUploaderViewController.h"
#include "viewcontroller/album/LocalThumbnails.h"
#include "viewcontroller/album/ManageButton.h"
#include "viewcontroller/album/TileGrid.h"
#include "viewcontroller/shell/LMQScreenKit.h"
#include "viewcontroller/web/LMQPWebViewController.h"

#include <vector>

namespace {

// Design-point sizes; everything placed in points below is multiplied by designScale().
constexpr double kAlbumTile = 75;
constexpr double kAlbumGap = 4;
constexpr double kAlbumBarHeight = 44;
constexpr double kAlbumBarRise = 70;

// The thumbnail side in pixels: 200 design points.
long thumbnailSide()
{
    // Worked example: a design scale of 1.5 gives a side of 300, so thumbnailURL asks for a
    // 300x300 tile.
    const double s = designScale();
    return static_cast<long>(200 * s);
}

} // namespace

// adopt wraps the new object so that weakSelf can be used once didCreate runs.
std::shared_ptr<LMQMPhotoViewController> LMQMPhotoViewController::create()
{
    return adopt(new LMQMPhotoViewController());
}

LMQMPhotoViewController::LMQMPhotoViewController()
{
    setHidesBottomBarWhenPushed(true);
    // The shared list is emptied on every creation, so viewWillAppear sees an empty album and
    // fetches it.
    LMQAppState::sharedInstance()->clearPhotoArray();
}

// Wires the request events and the upload notification through weak handles to this screen, so
// neither keeps it alive.
void LMQMPhotoViewController::didCreate()
{
    SPViewController::didCreate();
    const auto weak = weakSelf(this);
    // Only the list and remove events are bound; the browser builds its own LMQAlbumRequests with
    // the remove events alone.
    m_requests = std::make_unique<LMQAlbumRequests>(requester(),
        LMQAlbumRequests::Events { .listArrived = core::weakCall(weak, &LMQMPhotoViewController::listArrived),
            .listFailed = core::weakCall(weak, &LMQMPhotoViewController::listDidFail),
            .photosRemoved = core::weakCall(weak, &LMQMPhotoViewController::didDelete),
            .removeFailed = core::weakCall(weak, &LMQMPhotoViewController::deleteDidFail) });
    // An upload changed the album: the flag is only read by the next viewWillAppear, which
    // refetches the list then.
    core::NotificationCenter::defaultCenter().addObserver(this, LMQUploadTask::kUploaderDataNotification,
        core::weakTarget(weak, [](LMQMPhotoViewController& self) { self.m_isNeedUpateList = true; }));
}

// Runs the teardown in order: close the overlay's monitor, stop observing, then take the browser
// off the key window.
LMQMPhotoViewController::~LMQMPhotoViewController()
{
    m_reqState->close();
    core::NotificationCenter::defaultCenter().removeObserver(this);
    // The browser's view hangs on the key window rather than under this screen, so it must be
    // removed explicitly.
    if (m_photoBroswerVC)
        m_photoBroswerVC->dismissView();
}

LMQReqState LMQMPhotoViewController::reqListState() const
{
    return m_requests->listState();
}

// Appends the cut, type and a square size to the server path; for a path "p" and side 300 the
// result is "p&cut=true&type=1&format=300x300".
std::string LMQMPhotoViewController::thumbnailURL(const std::string& path)
{
    const long side = thumbnailSide();
    return path + "&cut=true&type=1&format=" + std::to_string(side) + "x" + std::to_string(side);
}

// Before buildHead has run there is no button, and the screen counts as not managing.
bool LMQMPhotoViewController::isManaging() const
{
    return m_managerBtn && m_managerBtn->tag() != 0;
}

// ---- Building --------------------------------------------------------------------------

void LMQMPhotoViewController::viewDidLoad()
{
    // The build order matters: makeBarButton adds to m_defaultView, and layoutByAlbumCount and the
    // bar code need the grid and buttons to exist.
    SPViewController::viewDidLoad();
    setBGColor(backgroundGreyColor());
    rootView()->setBackgroundColor(ui::Color::white());
    buildHead();

    const double width = screenWidth();
    const double s = designScale();
    const double top = LMQTitleBar::kThinBottom;
    // The content area starts below the thin title bar and fills the rest of the root view's
    // height.
    m_defaultView = ui::View::create({ 0, top, width, rootView()->bounds().height() - top });
    rootView()->addSubview(m_defaultView);

    m_imgView = ui::ImageView::create(ui::Image::named(isSmallScreen() ? "mine_picture_history/image_picture_upload.png"
                                                                       : "mine_picture_history/image_picture_upload-568h.png"));
    m_imgView->setIdentifier("emptyHint");
    m_imgView->setFrame(m_defaultView->bounds());
    m_imgView->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_imgView->setClipsToBounds(true);
    m_defaultView->addSubview(m_imgView);

    // The grid stops kAlbumBarRise design points above the bottom, the same y the bottom bar's
    // buttons use.
    m_gridView = ui::CollectionView::create(
        { 0, 0, width, m_defaultView->bounds().height() - kAlbumBarRise * s },
        album::squareTileLayout(kAlbumTile, kAlbumGap));
    m_gridView->setIdentifier("photos");
    m_gridView->setBackgroundColor(ui::Color::clear());
    m_gridView->setBounces(true);
    // Tiles report taps and selectability back to this screen as their cell delegate
    // (plViewSelect, plViewClickAction).
    m_gridView->registerCellClass<LMQPLViewCell>(LMQPLViewCell::kReuseIdentifier,
        std::weak_ptr<LMQPLViewCellDelegate>(weakSelf(this)));
    m_gridView->setDataSource(weakSelf(this));
    m_gridView->setDelegate(weakSelf(this));
    m_defaultView->addSubview(m_gridView);
    // The lambda reads the shared list on each use, so the local thumbnails follow later refetches
    // and deletions.
    m_localThumbnails = album::localThumbnails(m_gridView, [] { return LMQAppState::sharedInstance()->getPhotoArray(); },
        static_cast<double>(thumbnailSide()));

    buildBottomBar();

    // The browser is created and primed with the current list at index 0; its own view is only
    // built when it is first shown.
    m_photoBroswerVC = LMQPBViewController::create(weakSelf(this));
    m_photoBroswerVC->setPbArray(LMQAppState::sharedInstance()->getPhotoArray());
    m_photoBroswerVC->setSelectIndex(0);

    // Decides between the empty hint and the grid for whatever the list holds now.
    layoutByAlbumCount();
    m_progressHUD = addProgressHUD();
}

// The help button is shown only for an empty album (see showEmptyLayout); the manage button starts
// in browsing mode, tag 0.
void LMQMPhotoViewController::buildHead()
{
    const double width = screenWidth();
    auto bar = LMQTitleBar::addTo(*this, "家庭相册", LMQTitleBar::kThinDivider);

    m_helpButton = ui::Button::create(ui::ButtonType::Custom, { width - 45, 2, 40, 40 });
    m_helpButton->setIdentifier("help");
    m_helpButton->setImage(ui::Image::named("mine_picture_history/icon_mine_help"));
    m_helpButton->onTouchUpInside(core::weakTarget(weakSelf(this), &LMQMPhotoViewController::helpAction));
    bar->addSubview(m_helpButton);

    m_managerBtn = album::makeManageButton(width, 15);
    m_managerBtn->setIdentifier("manage");
    m_managerBtn->setTag(0);
    m_managerBtn->onTouchUpInside(core::weakTarget(weakSelf(this), &LMQMPhotoViewController::managerBtnAction));
    bar->addSubview(m_managerBtn);
}

// The highlighted background is the same image name with "_choose" added, e.g.
// "button_mine_1_choose.png". The button is added to m_defaultView but left without a frame; the
// caller places it.
std::shared_ptr<ui::Button> LMQMPhotoViewController::makeBarButton(const std::string& image, const std::string& title)
{
    const double s = designScale();
    auto button = ui::Button::create(ui::ButtonType::Custom);
    button->setBackgroundImage(ui::Image::named("mine_picture_history/" + image + ".png"));
    button->setBackgroundImage(ui::Image::named("mine_picture_history/" + image + "_choose.png"), ui::ControlState::Highlighted);
    button->setTitle(title);
    button->titleLabel()->setFont(ui::Font::systemFont(17 * s));
    m_defaultView->addSubview(button);
    return button;
}

// The upload button's tag 0 means upload; managerBtnAction sets 1 to make uploadAction delete
// instead.
void LMQMPhotoViewController::buildBottomBar()
{
    m_endBtn = makeBarButton("button_mine_1", "上传");
    m_endBtn->setIdentifier("upload");
    m_endBtn->setTag(0);
    m_endBtn->onTouchUpInside(core::weakTarget(weakSelf(this), &LMQMPhotoViewController::uploadAction));
    rebuildBottomBar();
}

// One full-width button: 8 + 304 + 8 design points spans the 320-point design width.
void LMQMPhotoViewController::placeWideButton()
{
    const double s = designScale();
    const double y = m_defaultView->bounds().height() - kAlbumBarRise * s;
    m_endBtn->setFrame({ 8 * s, y, 304 * s, kAlbumBarHeight * s });
    m_endBtn->setBackgroundImage(ui::Image::named("mine_picture_history/button_mine_1.png"));
    m_endBtn->setBackgroundImage(ui::Image::named("mine_picture_history/button_mine_1_choose.png"), ui::ControlState::Highlighted);
}

// The upload button alone across the bar, or beside the upload list's
// button while photos are queued (not in manage mode).
void LMQMPhotoViewController::rebuildBottomBar()
{
    // Called from viewWillAppear and list callbacks that may come before the view is built.
    if (!m_endBtn)
        return;
    // The queued count is the length of the upload queue in the shared state, not of the album.
    const auto queued = LMQAppState::sharedInstance()->getTPhotoArray().size();
    const double s = designScale();
    const double y = m_defaultView->bounds().height() - kAlbumBarRise * s;
    // Empty queue: the list button, if ever made, is hidden and the upload button spans the bar.
    if (queued == 0) {
        if (m_uploaderBtn)
            m_uploaderBtn->setHidden(true);
        placeWideButton();
    } else {
        if (!m_uploaderBtn) {
            m_uploaderBtn = makeBarButton("button_mine_3", "");
            m_uploaderBtn->setIdentifier("uploadList");
            m_uploaderBtn->onTouchUpInside(core::weakTarget(weakSelf(this), &LMQMPhotoViewController::uploadListAction));
        }
        // Two half buttons, each 150 wide: 8 + 150 + 4 + 150 + 8 = 320. With 3 photos queued the
        // left title ends in "3".
        m_uploaderBtn->setFrame({ 8 * s, y, 150 * s, kAlbumBarHeight * s });
        m_uploaderBtn->setTitle("上传列表（" + std::to_string(queued) + "）");
        // In manage mode the list button stays hidden and the wide delete button keeps the whole
        // bar.
        m_uploaderBtn->setHidden(isManaging());
        if (isManaging()) {
            placeWideButton();
        } else {
            m_endBtn->setFrame({ 162 * s, y, 150 * s, kAlbumBarHeight * s });
            m_endBtn->setBackgroundImage(ui::Image::named("mine_picture_history/button_mine_2.png"));
            m_endBtn->setBackgroundImage(ui::Image::named("mine_picture_history/button_mine_2_choose.png"), ui::ControlState::Highlighted);
        }
    }
    // Outside manage mode the button is reset to upload; in manage mode its delete title and tag 1
    // are left as they are.
    if (!isManaging()) {
        m_endBtn->setTag(0);
        m_endBtn->setTitle("上传");
    }
}

// The two pairs are always opposite: grid and manage button, or hint and help button.
void LMQMPhotoViewController::showEmptyLayout(bool empty)
{
    m_managerBtn->setHidden(empty);
    m_gridView->setHidden(empty);
    m_helpButton->setHidden(!empty);
    m_imgView->setHidden(!empty);
}

void LMQMPhotoViewController::layoutByAlbumCount()
{
    // Does nothing before viewDidLoad has built the grid.
    if (!m_gridView)
        return;
    const bool empty = LMQAppState::sharedInstance()->getPhotoArray().empty();
    showEmptyLayout(empty);
    // An empty album has its grid hidden, so it is not reloaded.
    if (!empty)
        m_gridView->reloadData();
}

// ---- Appearing ---------------------------------------------------------------------------

void LMQMPhotoViewController::viewWillAppear(bool animated)
{
    auto state = LMQAppState::sharedInstance();
    // Uploads wait for the box list: one that failed is asked for now.
    state->retryBoxList();
    // Without a linked box the empty layout shows whatever the list holds, and nothing is fetched.
    if (!state->isLinkBox()) {
        showEmptyLayout(true);
    } else {
        layoutByAlbumCount();
        rebuildBottomBar();
        // Refetches when an upload flagged a change or the list is still empty, e.g. on the first
        // showing after create cleared it.
        if (m_isNeedUpateList || state->getPhotoArray().empty()) {
            // The flag is cleared before the fetch so the next appearance does not fetch again
            // unless another upload notification sets it.
            m_isNeedUpateList = false;
            fetchWithOverlay();
        }
    }
    SPViewController::viewWillAppear(animated);
}

void LMQMPhotoViewController::viewWillDisappear(bool animated)
{
    // Gives the status bar back if the browser hid it with a tap and the screen is leaving.
    if (m_isHideStatusBar) {
        m_isHideStatusBar = false;
        setNeedsStatusBarAppearanceUpdate();
    }
    SPViewController::viewWillDisappear(animated);
}

void LMQMPhotoViewController::BackAction()
{
    // The browser is closed first because its view lies on the key window and would outlive this
    // screen.
    if (m_photoBroswerVC)
        m_photoBroswerVC->dismissView();
    goBack();
}

void LMQMPhotoViewController::helpAction()
{
    auto page = LMQPWebViewController::helpPage();
    page->setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
    presentViewController(page, true);
}

// ---- The album list -------------------------------------------------------------------

void LMQMPhotoViewController::startWaiting()
{
    // Every startWaiting is matched by one endWaiting in the callback that ends the request.
    m_reqState->startWithOverlay(m_progressHUD);
}

// The overlay goes at once, so the screen answers the next tap.
void LMQMPhotoViewController::endWaiting(LMQReqState outcome)
{
    m_reqState->endAndHide(m_progressHUD, outcome);
}

void LMQMPhotoViewController::fetchWithOverlay()
{
    // The answer arrives through listArrived or listDidFail bound in didCreate.
    startWaiting();
    m_requests->loadList();
}

void LMQMPhotoViewController::listArrived(bool taken)
{
    // When the answer was not applied to the list the layout is left alone, yet the overlay still
    // ends as done.
    if (taken) {
        layoutByAlbumCount();
        rebuildBottomBar();
    }
    endWaiting(LMQReqStateDone);
}

void LMQMPhotoViewController::listDidFail(const core::Error& error)
{
    endWaiting(LMQReqStateFailed);
    // Only this result code offers the box list; any other failure just shows the server message
    // or a default text.
    if (error.infoCode && *error.infoCode == kResultNeedLinkBox) {
        // The box list closes itself once a box is linked, back to the album.
        LMQScreenKit::offerBoxList(*this,
            { .message = error.messageOr("请链接机顶盒"), .linkTitle = "连接机顶盒",
                .style = ui::ModalTransitionStyle::CoverVertical },
            {}, [this] { BackAction(); });
        return;
    }
    LMQScreenKit::showMessage(error.messageOr("获取列表失败"), { .title = "提示" });
}

void LMQMPhotoViewController::offerReload()
{
    // Button index 0 is cancel; index 1, the one extra button, refetches the list.
    ui::AlertView::create("提示", "相册列表失败，请重试", "取消", { "确定" },
        core::weakCall(weakSelf(this), [](LMQMPhotoViewController& self, ui::AlertView&, int index) {
            if (index == 1)
                self.fetchWithOverlay();
        }))
        ->show();
}

// ---- Grid ----------------------------------------------------------------------------------

long LMQMPhotoViewController::numberOfItems(ui::CollectionView&, long)
{
    // One section; the count is the shared list's length at the time of asking.
    return static_cast<long>(LMQAppState::sharedInstance()->getPhotoArray().size());
}

std::shared_ptr<ui::CollectionViewCell> LMQMPhotoViewController::cellForItem(ui::CollectionView& collectionView,
    const ui::IndexPath& indexPath)
{
    // A cell of another class, or none, yields nullptr.
    auto cell = std::dynamic_pointer_cast<LMQPLViewCell>(
        collectionView.dequeueReusableCell(LMQPLViewCell::kReuseIdentifier, indexPath));
    if (!cell)
        return nullptr;
    // auto makes a copy of the list here, so the entry used below stays valid for this call.
    const auto entries = LMQAppState::sharedInstance()->getPhotoArray();
    // A row past the list, e.g. while the grid has not yet reloaded after a deletion, gets the
    // reused cell unfilled.
    if (indexPath.row < 0 || indexPath.row >= static_cast<long>(entries.size()))
        return cell;
    const auto& entry = entries[static_cast<std::size_t>(indexPath.row)];
    // The tag is the row that plViewClickAction later uses to find the entry.
    cell->setTag(indexPath.row);
    cell->setIdentifier("tile" + std::to_string(indexPath.row));
    cell->setPhotoItemModel(entry);

    auto placeholder = ui::Image::named("mine_picture_history/image_default.png");
    // Three sources, tried in order: a thumbnail made from the phone's copy, the placeholder for
    // an entry without a server path, or a download.
    if (album::showLocalThumbnail(*m_localThumbnails, cell->imgView(), indexPath.row, placeholder)) {
        // A photo kept on the phone, made here rather than downloaded.
    } else if (entry->path().empty()) {
        // A reused tile may still have an older download pending; cancelling it keeps that picture
        // from replacing the placeholder.
        pictures::ImageLoader::sharedInstance()->cancel(cell->imgView().get());
        cell->imgView()->setImage(placeholder);
    } else {
        const std::string url = thumbnailURL(entry->path());
        // The callback only logs a failure; the tile keeps the placeholder it was given.
        pictures::ImageLoader::sharedInstance()->setImage(cell->imgView(), url, placeholder, true,
            [url](const std::shared_ptr<ui::Image>&, const std::optional<core::Error>& error) {
                if (error)
                    SK_LOG_WARN("album tile %s: %s", url.c_str(), error->description.c_str());
            });
    }
    // The selection comes from the entry, so tiles scrolled back into view show what manage mode
    // chose.
    cell->selectCell(entry->selected());
    return cell;
}

bool LMQMPhotoViewController::plViewSelect(LMQPLViewCell&)
{
    // Tiles can be selected only while managing; otherwise a tap goes to plViewClickAction.
    return isManaging();
}

void LMQMPhotoViewController::plViewClickAction(LMQPLViewCell& cell)
{
    // Until the last list request is done the browser is not opened on a stale list; a reload is
    // offered instead.
    if (m_requests->listState() != LMQReqStateDone) {
        offerReload();
        return;
    }
    const auto entries = LMQAppState::sharedInstance()->getPhotoArray();
    // The tile's tag, set in cellForItem, is its row in the list.
    const long index = cell.tag();
    if (index < 0 || index >= static_cast<long>(entries.size())) {
        SK_LOG_WARN("album: tile %ld is past the album's %zu photos", index, entries.size());
        return;
    }
    // The index is set before the list so that setPbArray can clamp it to the new length.
    m_photoBroswerVC->setSelectIndex(index);
    m_photoBroswerVC->setPbArray(entries);
    m_photoBroswerVC->showView();
}

// ---- Manage and delete ------------------------------------------------------------------

void LMQMPhotoViewController::managerBtnAction()
{
    // First tap enters manage mode, the next leaves it.
    auto state = LMQAppState::sharedInstance();
    if (!isManaging()) {
        // Nothing to manage: the alert's extra button (index 1) opens the upload list instead.
        if (state->getPhotoArray().empty()) {
            ui::AlertView::create("", "图片不存在，请上传图片", "取消", { "前往" },
                core::weakCall(weakSelf(this), [](LMQMPhotoViewController& self, ui::AlertView&, int index) {
                    if (index == 1)
                        self.uploadListAction();
                }))
                ->show();
            return;
        }
        m_managerBtn->setTitle("完成");
        // Both tags go to 1: isManaging now holds, and uploadAction takes the delete path.
        m_managerBtn->setTag(1);
        if (m_uploaderBtn)
            m_uploaderBtn->setHidden(true);
        placeWideButton();
        m_endBtn->setTitle("删除");
        m_endBtn->setTag(1);
        return;
    }
    leaveManageMode();
}

void LMQMPhotoViewController::leaveManageMode()
{
    // Clears the choice in the model first so cells built later by cellForItem come up unselected
    // too.
    for (const auto& entry : LMQAppState::sharedInstance()->getPhotoArray())
        entry->setSelected(false);
    m_managerBtn->setTitle("管理");
    // The tag returns to 0 before rebuildBottomBar, so it sees browsing mode and resets the upload
    // button's title and tag.
    m_managerBtn->setTag(0);
    rebuildBottomBar();
    // Only visible tiles are redrawn here; the rest pick up the cleared flag when they are next
    // built.
    for (const auto& cell : m_gridView->visibleCells()) {
        if (auto tile = std::dynamic_pointer_cast<LMQPLViewCell>(cell))
            tile->selectCell(false);
    }
}

void LMQMPhotoViewController::uploadAction()
{
    // Tag 1 is manage mode: the button deletes the chosen photos.
    if (m_endBtn->tag() == 1) {
        // With nothing chosen the alert only says so, and its confirm button does nothing.
        bool any = false;
        for (const auto& entry : LMQAppState::sharedInstance()->getPhotoArray())
            any = any || entry->selected();
        ui::AlertView::create("", any ? "你确认删除这些图片吗？" : "你没有选中图片", "取消", { "确定" },
            core::weakCall(weakSelf(this), [any](LMQMPhotoViewController& self, ui::AlertView&, int index) {
                if (index == 1 && any)
                    self.deleteChosen();
            }))
            ->show();
        return;
    }
    // The link check comes first; it offers the box list itself when no box is linked.
    if (!checkLinkForUpload())
        return;
    // Photos are queued for the box number an album list set: not before a
    // list of the linked box has set it (in this visit or an earlier one).
    if (!LMQAppState::sharedInstance()->isStbidOfLink()) {
        offerReload();
        return;
    }
    presentViewController(LMQPhotoListViewController::create(), true);
}

void LMQMPhotoViewController::uploadListAction()
{
    if (!checkLinkForUpload())
        return;
    presentViewController(LMQUploaderViewController::create(false), true);
}

bool LMQMPhotoViewController::checkLinkForUpload()
{
    if (LMQAppState::sharedInstance()->isLinkBox())
        return true;
    LMQScreenKit::offerBoxList(*this, { .message = "连接机顶盒后才能上传", .cancelTitle = "暂不连接" });
    return false;
}

void LMQMPhotoViewController::deleteChosen()
{
    // Collects the chosen entries before the request; at least one is chosen, as uploadAction
    // confirms only then.
    std::vector<std::shared_ptr<LMQPhotoItemModel>> chosen;
    for (const auto& entry : LMQAppState::sharedInstance()->getPhotoArray()) {
        if (entry->selected())
            chosen.push_back(entry);
    }
    // The overlay ends in didDelete or deleteDidFail.
    startWaiting();
    m_requests->remove(std::move(chosen));
}

void LMQMPhotoViewController::deleteDidFail(const core::Error& error)
{
    endWaiting(LMQReqStateFailed);
    LMQScreenKit::showMessage(error.messageOr("删除相片失败"), { .title = "提示" });
}

void LMQMPhotoViewController::didDelete()
{
    // The list is read afresh after the removal.
    endWaiting(LMQReqStateDone);
    // Photos remain: the grid reloads and manage mode stays on for further deletions.
    if (!LMQAppState::sharedInstance()->getPhotoArray().empty()) {
        m_gridView->reloadData();
        return;
    }
    // The last photo went: manage mode ends and the empty hint shows.
    leaveManageMode();
    showEmptyLayout(true);
}

// ---- Browser ------------------------------------------------------------------------------

void LMQMPhotoViewController::jumbLinkBox()
{
    // Called by the browser when its box list wants the linking screen.
    LMQScreenKit::presentBoxList(*this, ui::ModalTransitionStyle::CoverVertical);
}

void LMQMPhotoViewController::finishA()
{
    // The browser closed; it may have deleted photos, so the grid or the empty hint is chosen
    // again.
    layoutByAlbumCount();
}

void LMQMPhotoViewController::needHideStatusBar(bool hide)
{
    // prefersStatusBarHidden reads this flag when the status bar is updated.
    m_isHideStatusBar = hide;
    setNeedsStatusBarAppearanceUpdate();
}
