/*
 * Presents the album's photos full screen as horizontal pages over the key window, with deleting
 * the shown photo and showing it on the TV. m_selectIndex ties the title, the pager offset, the
 * deletions and the TV requests together; setPbArray, setSelectIndex, albumDidChange,
 * pageDidSettle and didDelete keep it inside the list. One progress monitor serves every request,
 * each started by startWaiting and ended by endWaiting in its callback. m_switchScreenFlag means
 * the photo counts as on the TV: page changes and the showing then send the shown photo, and the
 * TV button sends BACK to end it. Results go back to the album through the weak delegate.
 */
#include "viewcontroller/album/LMQPBViewController.h"

#include "additions/UIColorAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "manager/ErrorLogText.h"
#include "manager/LMQAppState.h"
#include "manager/LMQRemoteManager.h"
#include "manager/LMQSwitchRequest.h"
#include "manager/LMQUploadTask.h"
#include "model/LMQPhotoItemModel.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "view/LMQColumnView.h"
#include "view/LMQTitleBar.h"
#include "viewcontroller/album/LMQAlbumRequests.h"
#include "viewcontroller/album/LMQPBViewCell.h"
#include "viewcontroller/album/LMQPBViewControllerDelegate.h"
#include "viewcontroller/shell/LMQRequester.h"
#include "viewcontroller/shell/LMQScreenKit.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace {

// The length of the fade on showing and of the bar hide or show on a tap.
constexpr double kFadeSeconds = 0.3;
constexpr const char* kTvOffImage = "mine_picture_history/icon_picture_tv1";
constexpr const char* kTvOnImage = "mine_picture_history/icon_picture_tv2";
constexpr const char* kBackNotSent = "退出投屏失败，请稍后再试";

} // namespace

// The delegate is held weakly, so the album owning this browser is not kept alive by it.
std::shared_ptr<LMQPBViewController> LMQPBViewController::create(std::weak_ptr<LMQPBViewControllerDelegate> delegate)
{
    return adopt(new LMQPBViewController(std::move(delegate)));
}

LMQPBViewController::LMQPBViewController(std::weak_ptr<LMQPBViewControllerDelegate> delegate)
    : m_delegate(std::move(delegate))
{
}

// Only the remove events are bound; the album list itself is fetched by the album screen.
void LMQPBViewController::didCreate()
{
    SPViewController::didCreate();
    const auto weak = weakSelf(this);
    m_requests = std::make_unique<LMQAlbumRequests>(requester(),
        LMQAlbumRequests::Events { .photosRemoved = core::weakCall(weak, &LMQPBViewController::didDelete),
            .removeFailed = core::weakCall(weak, &LMQPBViewController::deleteDidFail) });
    // The album list may gain a photo at its front while the browser shows it.
    core::NotificationCenter::defaultCenter().addObserver(this, LMQUploadTask::kUploaderDataNotification,
        core::weakTarget(weak, &LMQPBViewController::albumDidChange));
}

LMQPBViewController::~LMQPBViewController()
{
    // Closing the monitor comes before the observer is dropped, as in the album screen.
    m_reqSwitchScreenFlag->close();
    core::NotificationCenter::defaultCenter().removeObserver(this);
}

// ---- Building --------------------------------------------------------------------------

void LMQPBViewController::viewDidLoad()
{
    SPViewController::viewDidLoad();
    // The browser draws its own head, so the shell's root view is hidden and its title bar moved
    // into the browser's view (see buildHead).
    hideRootView(true);
    const double width = screenWidth();
    const double height = screenHeight();
    view()->setFrame({ 0, 0, width, height });
    view()->setIdentifier("photoBrowser");
    view()->setBackgroundColor(backgroundGreyColor());

    // The column view pages through the list, one screen-wide page per photo
    // (columnViewWidthForColumnAtIndex).
    m_columnView = LMQColumnView::create({ 0, 0, width, height }, weakSelf(this), weakSelf(this));
    m_columnView->setIdentifier("pages");
    m_columnView->setBackgroundColor(ui::Color::white());
    m_columnView->setDelegate(weakSelf(this));
    m_columnView->setM_ColumnSelectItemStyle(1);
    m_columnView->setAlwaysBounceHorizontal(true);
    m_columnView->setAlwaysBounceVertical(false);
    m_columnView->setShowsHorizontalScrollIndicator(false);
    m_columnView->setShowsVerticalScrollIndicator(false);
    // Paging plus the fast deceleration makes each swipe stop on a whole page, which pageDidSettle
    // then reads.
    m_columnView->setPagingEnabled(true);
    m_columnView->setDecelerationRate(ui::ScrollView::kDecelerationRateFast);
    // A tap anywhere on the pages toggles the bars (SingleTap).
    m_columnView->addGestureRecognizer(
        ui::TapGestureRecognizer::create(core::weakTarget(weakSelf(this), &LMQPBViewController::SingleTap)));
    view()->addSubview(m_columnView);

    buildHead();
    buildBottomBar();
    m_progressHUD = addProgressHUD();

    // The index and list may have been set before the view existed; these apply them now that the
    // title and pager exist.
    updateTitle();
    movePager();
}

void LMQPBViewController::buildHead()
{
    const double width = screenWidth();
    // The status strip is made only when the shown area starts below the top of the screen.
    const double top = showScreen().origin.y;
    if (top > 0) {
        m_statusView = ui::View::create({ 0, 0, width, top });
        m_statusView->setBackgroundColor(backgroundGreyColor());
        m_statusView->setOpaque(true);
        view()->addSubview(m_statusView);
    }
    // The browser hides rootView: its bar moves from there into the view, below the status strip.
    auto bar = LMQTitleBar::addTo(*this, "", 0.5);
    // The bar sits below the strip, at y equal to the strip's height.
    m_headView = bar;
    m_headView->setFrame({ 0, top, width, LMQTitleBar::kHeight });
    m_headView->setOpaque(true);
    m_titleLabel = bar->titleLabel();

    m_linkBoxBtn = ui::Button::create(ui::ButtonType::Custom, { width - 60, 2, 50, 40 });
    m_linkBoxBtn->setIdentifier("tv");
    m_linkBoxBtn->onTouchUpInside(core::weakTarget(weakSelf(this), &LMQPBViewController::linkBoxSAction));
    m_headView->addSubview(m_linkBoxBtn);
    // Shows the TV state as it stands when the view is first built.
    showTvState(m_switchScreenFlag);
    view()->addSubview(m_headView);
}

void LMQPBViewController::buildBottomBar()
{
    const double s = designScale();
    const double width = screenWidth();
    const double height = screenHeight();
    // The delete bar sits 70 design points above the bottom, 44 tall, like the album's bottom bar.
    m_otherView = ui::View::create({ 0, height - 70 * s, width, 44 * s });
    m_otherView->setIdentifier("browserBar");
    auto button = ui::Button::create(ui::ButtonType::Custom, { 8 * s, 0, 304 * s, 44 * s });
    button->setBackgroundImage(ui::Image::named("mine_picture_history/button_mine_1.png"));
    button->setBackgroundImage(ui::Image::named("mine_picture_history/button_mine_1_choose.png"), ui::ControlState::Highlighted);
    button->setIdentifier("delete");
    button->setTitle("删除");
    button->titleLabel()->setFont(ui::Font::systemFont(17 * s));
    button->onTouchUpInside(core::weakTarget(weakSelf(this), &LMQPBViewController::delItemAction));
    m_otherView->addSubview(button);
    view()->addSubview(m_otherView);
}

void LMQPBViewController::showTvState(bool onTv)
{
    if (!m_linkBoxBtn)
        return;
    // The tag mirrors the image; the TV logic itself reads m_switchScreenFlag.
    m_linkBoxBtn->setTag(onTv ? 1 : 0);
    m_linkBoxBtn->setImage(ui::Image::named(onTv ? kTvOnImage : kTvOffImage));
}

void LMQPBViewController::updateTitle()
{
    // One-based: index 2 of 10 photos reads "3/10"; an empty list reads "1/0".
    if (m_titleLabel)
        m_titleLabel->setText(std::to_string(m_selectIndex + 1) + "/" + std::to_string(m_pbArray.size()));
}

void LMQPBViewController::movePager()
{
    // Each page is the view's width: index 2 on a 375-point view scrolls to x = 750.
    if (m_columnView)
        m_columnView->setContentOffset({ m_columnView->bounds().width() * static_cast<double>(m_selectIndex), 0 });
}

// ---- What the album sets -------------------------------------------------------------

void LMQPBViewController::setPbArray(std::vector<std::shared_ptr<LMQPhotoItemModel>> entries)
{
    m_pbArray = std::move(entries);
    // An index past the new end moves to the last photo: index 5 with 3 photos becomes 2; an empty
    // list gives 0.
    if (m_selectIndex >= static_cast<long>(m_pbArray.size()))
        m_selectIndex = std::max<long>(0, static_cast<long>(m_pbArray.size()) - 1);
    // An empty list is not reloaded into the pager.
    if (!m_pbArray.empty() && m_columnView)
        m_columnView->reloadData(true);
    updateTitle();
    movePager();
}

void LMQPBViewController::setSelectIndex(long index)
{
    // Negative indexes become 0; there is no upper clamp here, and shownEntry returns nullptr past
    // the end.
    m_selectIndex = std::max<long>(0, index);
    updateTitle();
    movePager();
}

std::shared_ptr<LMQPhotoItemModel> LMQPBViewController::shownEntry() const
{
    // Null when the index lies outside the list.
    if (m_selectIndex < 0 || m_selectIndex >= static_cast<long>(m_pbArray.size()))
        return nullptr;
    return m_pbArray[static_cast<std::size_t>(m_selectIndex)];
}

void LMQPBViewController::albumDidChange()
{
    // Keeps the photo on screen: if it was at 0 and an upload put a new photo in front, the index
    // becomes 1.
    auto shown = shownEntry();
    auto entries = LMQAppState::sharedInstance()->getPhotoArray();
    if (shown) {
        auto it = std::find(entries.begin(), entries.end(), shown);
        if (it != entries.end())
            m_selectIndex = it - entries.begin();
    }
    // A shown photo no longer in the list keeps the old index, which setPbArray then clamps.
    setPbArray(std::move(entries));
}

// ---- Showing and closing -------------------------------------------------------------

void LMQPBViewController::showView()
{
    auto window = ui::Window::keyWindow();
    // No key window or an already shown browser: nothing happens.
    if (!window || m_shown)
        return;
    auto root = window->rootViewController();
    // view() builds the view on first use, so viewDidLoad runs here the first time.
    auto browser = view(); // builds it on the first showing
    browser->setAlpha(0);
    window->addSubview(browser);
    // Becoming a child of the window's root controller lets dismissView detach it again.
    if (root)
        root->addChildViewController(weakSelf(this).lock());
    m_shown = true;
    if (m_columnView) {
        m_columnView->reloadData(true);
        movePager();
    }
    // Fades in from alpha 0; once the fade ends and the browser is still up, a TV mode left on
    // sends the shown photo again.
    ui::Animation::animate(kFadeSeconds, [browser] { browser->setAlpha(1); },
        core::weakTarget(weakSelf(this), [](LMQPBViewController& self) {
            if (self.m_shown && self.m_switchScreenFlag)
                self.reqRSwitching();
        }));
}

// Only a shown browser is taken down; otherwise nothing happens.
void LMQPBViewController::dismissView()
{
    if (!m_shown)
        return;
    m_shown = false;
    // Checks isViewLoaded so an unbuilt view is not built just to be removed.
    if (isViewLoaded())
        view()->removeFromSuperview();
    removeFromParentViewController();
}

void LMQPBViewController::BackAction()
{
    dismissView();
    // finishA tells the album to lay out again, as deletions here changed the shared list.
    if (auto owner = m_delegate.lock())
        owner->finishA();
}

// The album screen opens the linking screen (jumbLinkBox); this browser opens nothing itself.
void LMQPBViewController::LinkBoxAction()
{
    if (auto owner = m_delegate.lock())
        owner->jumbLinkBox();
}

// ---- Paging and bars -------------------------------------------------------------------

std::uint64_t LMQPBViewController::numberOfColumnsInColumnView(UIColumnView&)
{
    // One column per photo in the browser's own list.
    return m_pbArray.size();
}

std::shared_ptr<ui::TableViewCell> LMQPBViewController::columnView(UIColumnView& columnView, std::uint64_t index)
{
    // An index past the list gets no cell.
    if (index >= m_pbArray.size())
        return nullptr;
    // A page is reused when the column view has one; otherwise a new one is made.
    auto cell = std::dynamic_pointer_cast<LMQPBViewCell>(columnView.dequeueReusableCellWithIdentifier(LMQPBViewCell::kReuseIdentifier));
    if (!cell)
        cell = LMQPBViewCell::create();
    cell->setTag(static_cast<long>(index));
    // The picture is only loaded again when the page now shows another entry.
    if (cell->itemModel() != m_pbArray[index])
        cell->setItemModel(m_pbArray[index]);
    return cell;
}

double LMQPBViewController::columnViewWidthForColumnAtIndex(UIColumnView&, std::uint64_t)
{
    // Every page is the screen's width, which pageDidSettle divides by.
    return screenWidth();
}

// Tapping a page does nothing here; taps are taken by the gesture from viewDidLoad.
void LMQPBViewController::columnViewDidSelectColumnAtIndex(UIColumnView&, std::uint64_t)
{
}

void LMQPBViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate)
{
    // A drag that stops without a glide has settled now; one that glides settles in
    // scrollViewDidEndDecelerating.
    if (!willDecelerate)
        pageDidSettle(scrollView);
}

void LMQPBViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView)
{
    pageDidSettle(scrollView);
}

void LMQPBViewController::pageDidSettle(ui::ScrollView& scrollView)
{
    if (m_pbArray.empty())
        return;
    const double width = screenWidth();
    // The offset over the page width gives the page: 750 / 375 = 2; fabs turns a bounce past the
    // left edge into a small positive value.
    long page = static_cast<long>(std::fabs(scrollView.contentOffset().x) / width);
    // A bounce past the last page is pulled back to it.
    page = std::clamp<long>(page, 0, static_cast<long>(m_pbArray.size()) - 1);
    // The title is set even when the page did not change.
    m_titleLabel->setText(std::to_string(page + 1) + "/" + std::to_string(m_pbArray.size()));
    if (page == m_selectIndex)
        return;
    setSelectIndex(page);
    // While the photo is on the TV, the new page's photo is sent there too.
    if (m_switchScreenFlag)
        reqRSwitching();
}

void LMQPBViewController::SingleTap()
{
    // Toggles between 0 (bars shown) and 1 (bars hidden).
    m_clickState = 1 - m_clickState;
    handleHT(m_clickState);
}

void LMQPBViewController::handleHT(int state)
{
    const bool hide = state == 1;
    // Asks the album to hide or show the status bar together with the status strip, head and
    // delete bar.
    ui::Animation::animate(kFadeSeconds, core::weakTarget(weakSelf(this), [hide](LMQPBViewController& self) {
        if (auto owner = self.m_delegate.lock())
            owner->needHideStatusBar(hide);
        for (const auto& bar : { self.m_statusView, self.m_headView, self.m_otherView }) {
            if (bar)
                bar->setHidden(hide);
        }
    }));
}

// ---- Delete ------------------------------------------------------------------------------

void LMQPBViewController::delItemAction()
{
    // Deleting needs a linked box; without one the box list is offered.
    if (!LMQAppState::sharedInstance()->isLinkBox()) {
        // The album screen under the browser opens the box list.
        LMQScreenKit::offerBoxList(*this, { .message = "未绑定机顶盒", .openList = [this] { LinkBoxAction(); } });
        return;
    }
    // The photo on screen now is the one asked about, whatever moves later.
    auto entry = shownEntry();
    // Nothing to delete when no photo is shown.
    if (!entry)
        return;
    ui::AlertView::create("", "你确认删除这张图片？", "取消", { "确定" },
        core::weakCall(weakSelf(this), [entry](LMQPBViewController& self, ui::AlertView&, int index) {
            // Index 1 is the confirm button; the entry is the one captured at the tap.
            if (index == 1)
                self.reqDelete(entry);
        }))
        ->show();
}

// The overlay ends in didDelete or deleteDidFail.
void LMQPBViewController::reqDelete(const std::shared_ptr<LMQPhotoItemModel>& entry)
{
    startWaiting();
    m_requests->remove({ entry });
}

// A failure is shown with the offer to link a box (showFailure).
void LMQPBViewController::deleteDidFail(const core::Error& error)
{
    endWaiting(LMQReqStateFailed);
    showFailure(error.messageOr("删除相片失败"));
}

void LMQPBViewController::didDelete()
{
    auto entries = LMQAppState::sharedInstance()->getPhotoArray();
    // The last photo went: the browser closes and tells the album through BackAction.
    if (entries.empty()) {
        m_pbArray.clear();
        endWaiting(LMQReqStateDone);
        // The overlay is ended before BackAction closes the browser.
        BackAction();
        return;
    }
    // The page keeps its index and now shows the next photo (the last page
    // moves back by one).
    if (m_selectIndex >= static_cast<long>(entries.size()))
        m_selectIndex = static_cast<long>(entries.size()) - 1;
    // The browser's list is replaced by the shared list as it now stands, and the title, pages and
    // offset follow it.
    m_pbArray = std::move(entries);
    updateTitle();
    if (m_columnView)
        m_columnView->reloadData(true);
    movePager();
    // Ends the overlay only after the pages show the new list.
    endWaiting(LMQReqStateDone);
}

// ---- Show on the TV -------------------------------------------------------------------

void LMQPBViewController::linkBoxSAction()
{
    // TV off: the flag turns on before the request, and reqRSwitching turns it off again if
    // sending fails.
    if (!m_switchScreenFlag) {
        m_switchScreenFlag = true;
        reqRSwitching();
        return;
    }
    // TV on: the tap ends the showing by sending the remote's BACK key.
    if (!sendBackKey()) {
        // Another key is on its way and its answer goes to whoever sent it:
        // nothing is waited for, and the photo stays on the TV.
        SK_LOG_INFO("photo browser: a remote key is still in flight; BACK not sent");
        showTvState(true);
        LMQScreenKit::showMessage(kBackNotSent, { .title = "提示" });
        return;
    }
    // The button turns off at once; the photo counts as on the TV until the
    // box has taken the key.
    showTvState(false);
    // The overlay waits for remoteKeyResult.
    startWaiting();
}

void LMQPBViewController::reqRSwitching()
{
    // Nothing is sent when no photo is shown.
    auto entry = shownEntry();
    if (!entry)
        return;
    startWaiting();
    // The request names the photo by its upload id and the page by its index as a string, e.g.
    // "2".
    LMQSwitchRequest request { .source = "photo", .id = std::to_string(entry->uploadId()),
        .seriesCode = std::to_string(m_selectIndex) };
    // The URL is only set for an entry with a server path.
    if (const std::string path = entry->path(); !path.empty())
        request.url = path;
    // Success keeps the TV mode on; a failure turns it off, logs it and offers the box list with
    // the message.
    requester().send(LMQTypeRemoteSwitching, request.body(),
        [this](const Json&) {
            m_switchScreenFlag = true;
            showTvState(true);
            endWaiting(LMQReqStateDone);
        },
        [this](const core::Error& error) {
            SK_LOG_WARN("photo to the TV failed: %s", errorLogText(error).c_str());
            m_switchScreenFlag = false;
            showTvState(false);
            endWaiting(LMQReqStateFailed);
            showFailure(error.messageOr("切屏失败"));
        });
}

// The shared remote sends the key, this browser its delegate: one key at a
// time across the application, the answer back here.
bool LMQPBViewController::sendBackKey()
{
    // Registers this browser as the remote's delegate before the key goes out, so remoteKeyResult
    // comes here.
    auto remote = LMQRemoteManager::sharedInstance();
    remote->setRemoteManagerDelegate(weakSelf(this));
    // False means the key was not sent (see linkBoxSAction).
    return remote->sendRemoteKey(LMQRemoteKeyBack, LMQKeySourcePhoto);
}

void LMQPBViewController::remoteKeyResult(LMQRemoteKey key, bool succF)
{
    if (!succF) {
        // Nothing is said. The photo still counts as on the TV although the
        // button shows it off: the next page goes to the TV, the next tap
        // sends BACK again.
        endWaiting(LMQReqStateFailed);
        return;
    }
    // Only a BACK answer ends the TV mode; other keys just end the wait.
    if (key == LMQRemoteKeyBack)
        m_switchScreenFlag = false;
    endWaiting(LMQReqStateDone);
}

// ---- Waiting and failures -------------------------------------------------------------

void LMQPBViewController::startWaiting()
{
    // One monitor and one overlay for deletes, TV requests and the BACK key alike.
    m_reqSwitchScreenFlag->startWithOverlay(m_progressHUD);
}

// The overlay goes at once, so the screen answers the next tap.
void LMQPBViewController::endWaiting(LMQReqState outcome)
{
    m_reqSwitchScreenFlag->endAndHide(m_progressHUD, outcome);
}

void LMQPBViewController::showFailure(const std::string& message)
{
    // Each failure message comes with a bind button that leads to the box list through the album
    // (LinkBoxAction).
    LMQScreenKit::offerBoxList(*this,
        { .message = message, .linkTitle = "绑定", .title = "提示", .openList = [this] { LinkBoxAction(); } });
}
