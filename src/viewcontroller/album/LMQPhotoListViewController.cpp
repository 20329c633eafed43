/*
 * Drives the phone-album picker: a table of the library's groups and, over it, a grid of one
 * group's photos that slides in and out. On load, the group list is read on a worker. If there is
 * a saved-photos group and no group read has started, that group's photos are read into the asset
 * list the grid shares before the table is filled. Picking a row either reloads the grid (same
 * group) or clears the list and starts a new read. Posters for visible rows come from the
 * thumbnail maker in one request per main-loop turn. Upload hands the selected photos to the app
 * state on a background queue and reports how many it could not queue.
 */
#include "viewcontroller/album/LMQPhotoListViewController.h"

#include "additions/UIColorAdditions.h"
#include "manager/LMQAppState.h"
#include "model/LMQPhotoItemModel.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"
#include "platform/core/RunThenOnMain.h"
#include "platform/core/WeakCall.h"
#include "platform/services/photos/PhotoAlbum.h"
#include "platform/services/photos/PhotoAsset.h"
#include "platform/services/photos/PhotoLibrary.h"
#include "platform/pictures/ThumbnailMaker.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Transition.h"
#include "view/LMQTitleBar.h"
#include "view/TouchView.h"
#include "viewcontroller/album/LMQAsset.h"
#include "viewcontroller/album/LMQLPhotoView.h"
#include "viewcontroller/album/LMQPhotoGroupRead.h"
#include "viewcontroller/album/LMQUploaderViewController.h"
#include "viewcontroller/shell/LMQScreenKit.h"

#include <algorithm>

namespace {

// The reuse identifier for group rows.
constexpr const char* kGroupCell = "LMQPhotoGroupCell";

// A group's poster in the thumbnails' cache.
std::string posterKey(const services::PhotoAlbum& group)
{
    // The key is built from the type and the name, so two groups with the same type and name share
    // one cached poster.
    return "poster:" + std::to_string(group.type()) + ":" + group.name();
}

} // namespace

std::shared_ptr<LMQPhotoListViewController> LMQPhotoListViewController::create()
{
    // With no thumbnail maker passed, the constructor makes its own.
    return create(services::PhotoLibrary::create());
}

std::shared_ptr<LMQPhotoListViewController> LMQPhotoListViewController::create(
    std::shared_ptr<services::PhotoLibrary> library, std::shared_ptr<pictures::ThumbnailMaker> thumbnails)
{
    return adopt(new LMQPhotoListViewController(std::move(library), std::move(thumbnails)));
}

LMQPhotoListViewController::LMQPhotoListViewController(std::shared_ptr<services::PhotoLibrary> library,
    std::shared_ptr<pictures::ThumbnailMaker> thumbnails)
    : m_assetsLibrary(std::move(library))
    , m_thumbnails(thumbnails ? std::move(thumbnails) : pictures::ThumbnailMaker::create())
{
    setHidesBottomBarWhenPushed(true);
}

LMQPhotoListViewController::~LMQPhotoListViewController()
{
    // Withdraws the poster jobs this controller asked for; updatePosters files them under the same
    // pointer.
    m_thumbnails->forget(this);
}

// ---- Building --------------------------------------------------------------------------

void LMQPhotoListViewController::viewDidLoad()
{
    SPViewController::viewDidLoad();
    setBGColor(backgroundGreyColor());
    rootView()->setBackgroundColor(ui::Color::white());
    const double width = rootView()->bounds().width();
    const double height = rootView()->bounds().height();

    LMQTitleBar::addTo(*this, "手机相册", LMQTitleBar::kThinDivider);

    // The table starts below the title bar and fills the rest of the view.
    const double top = LMQTitleBar::kThinBottom;
    m_photoTableView = ui::TableView::create({ 0, top, width, height - top });
    m_photoTableView->setIdentifier("groups");
    m_photoTableView->setBackgroundColor(ui::Color::white());
    m_photoTableView->setRowHeight(kRowHeight);
    m_photoTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_photoTableView->setDataSource(weakSelf(this));
    m_photoTableView->setDelegate(weakSelf(this));
    rootView()->addSubview(m_photoTableView);

    // The grid covers the whole root view above the table and reads the same m_assets that the
    // group reads append to. Its back button hides it again. A photo counts as queued when the app
    // state already holds its URL as a local photo.
    m_lphotoView = LMQLPhotoView::create({ 0, 0, width, height }, m_assets, m_thumbnails, weakSelf(this),
        { .backTapped = core::weakTarget(weakSelf(this), [](LMQPhotoListViewController& self) { self.showGrid(false); }) },
        { .isQueued = [](const std::string& url) { return LMQAppState::sharedInstance()->existLocalPhoto(url); } });
    rootView()->addSubview(m_lphotoView);

    m_progressHUD = addProgressHUD();
    loadAssets();
}

void LMQPhotoListViewController::viewWillAppear(bool animated)
{
    SPViewController::viewWillAppear(animated);
    // There is no grid to reset until the view has loaded.
    if (!m_lphotoView)
        return;
    // Each appearance starts the grid with nothing selected and redraws it.
    m_lphotoView->clearSelection();
    m_lphotoView->reloadData();
}

void LMQPhotoListViewController::BackAction()
{
    goBack();
}

void LMQPhotoListViewController::showGrid(bool show)
{
    ui::Transition transition;
    // Showing moves the grid in from the right over 0.5 s, and hiding pushes from the left over
    // 0.3 s. The transition is added before the hidden flag changes, so that change is what it
    // animates.
    transition.type = show ? ui::Transition::kMoveIn : ui::Transition::kPush;
    transition.subtype = show ? ui::Transition::kFromRight : ui::Transition::kFromLeft;
    transition.duration = show ? 0.5 : 0.3;
    transition.timing = ui::TimingFunction::EaseInEaseOut;
    ui::Animation::addTransition(m_lphotoView, transition);
    m_lphotoView->setHidden(!show);
}

// ---- Reading the library -----------------------------------------------------------------

void LMQPhotoListViewController::loadAssets()
{
    // Keeps isReading() true until the group list arrives.
    m_loadingGroups = true;
    auto library = m_assetsLibrary;
    using Read = std::pair<Groups, std::shared_ptr<services::PhotoAlbum>>;
    m_groupsRead = core::runThenOnMain(weakSelf(this),
        [library] {
            std::optional<core::Error> error;
            auto albums = library->albums(&error);
            if (error)
                SK_LOG_WARN("photo library: %s", error->description.c_str());
            // The table lists the groups in the reverse order of the library's.
            Read read;
            auto& [groups, saved] = read;
            // A library that lists A, B, C shows in the table as C, B, A.
            groups.assign(albums.rbegin(), albums.rend());
            // With several saved-photos groups, the last one in the reversed list wins, which is
            // the first in the library's order.
            for (const auto& group : groups) {
                if (group->type() == services::PhotoAlbumTypeSavedPhotos)
                    saved = group;
            }
            return read;
        },
        [](LMQPhotoListViewController& self, Read read) {
            auto& [groups, saved] = read;
            self.m_loadingGroups = false;
            // With no saved-photos group, or with a group read already under way, the table fills
            // at once.
            if (!saved || self.m_groupRead) {
                self.showGroups(std::move(groups));
                return;
            }
            // The group table shows once the saved photos are read.
            self.m_shownGroup = saved;
            // The group list waits in the finished callback. Through the weak target, it reaches
            // the table only if the controller still exists.
            self.readGroup(saved, core::weakTarget(weakSelf(&self), [groups = std::move(groups)](LMQPhotoListViewController& owner) {
                owner.showGroups(groups);
            }));
        });
}

void LMQPhotoListViewController::showGroups(Groups groups)
{
    m_assetGroups = std::move(groups);
    m_photoTableView->reloadData();
}

// The reading of the group shown before, if any, is dropped with what it
// still sends.
void LMQPhotoListViewController::readGroup(const std::shared_ptr<services::PhotoAlbum>& group, std::function<void()> done)
{
    // Replacing m_groupRead releases the previous reading. When called without done, the finished
    // event is empty and the reading only marks itself finished.
    m_groupRead = LMQPhotoGroupRead::create(group,
        { .photosRead = core::weakCall(weakSelf(this), &LMQPhotoListViewController::appendPhotos), .finished = std::move(done) });
}

void LMQPhotoListViewController::appendPhotos(std::vector<std::shared_ptr<LMQAsset>> photos)
{
    // Each batch is appended at the end, so m_assets keeps the group's order. The whole grid
    // reloads once per batch.
    m_assets->insert(m_assets->end(), std::make_move_iterator(photos.begin()), std::make_move_iterator(photos.end()));
    m_lphotoView->reloadData();
}

bool LMQPhotoListViewController::isReading() const
{
    // True while the group list loads or the current group's batches are still arriving. It is
    // false once both are done, or before any group read was started.
    return m_loadingGroups || (m_groupRead && !m_groupRead->isFinished());
}

// ---- Group table --------------------------------------------------------------------------

long LMQPhotoListViewController::numberOfRows(ui::TableView&, long)
{
    return static_cast<long>(m_assetGroups.size());
}

std::shared_ptr<ui::TableViewCell> LMQPhotoListViewController::cellForRow(ui::TableView& tableView,
    const ui::IndexPath& indexPath)
{
    auto cell = tableView.dequeueReusableCell(kGroupCell);
    if (!cell) {
        cell = ui::TableViewCell::create(kGroupCell);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Blue);
    }
    // An out-of-range row gets the cell as dequeued, keeping whatever image and text it last
    // showed.
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (indexPath.row < 0 || row >= m_assetGroups.size())
        return cell;
    const auto& group = m_assetGroups[row];
    // Only a poster already made: making one is a worker's job.
    auto poster = m_thumbnails->cached(posterKey(*group));
    // With no cached poster, the image is cleared, so a recycled cell does not keep another
    // group's poster.
    cell->imageView()->setImage(poster ? *poster : nullptr);
    // For example, a group named Camera with 120 photos reads "Camera (120)".
    cell->textLabel()->setText(group->name() + " (" + std::to_string(group->photoCount()) + ")");
    schedulePosters();
    return cell;
}

// ---- Posters ---------------------------------------------------------------------------------

// Once for all the rows placed before the next turn of the main loop; what
// the update itself causes does not ask again.
void LMQPhotoListViewController::schedulePosters()
{
    // Cells built in the same pass share one update: ten rows laid out together post a single
    // updatePosters.
    if (m_postersScheduled)
        return;
    m_postersScheduled = true;
    core::postToOwner(weakSelf(this), [](LMQPhotoListViewController& self) {
        self.updatePosters();
        self.m_postersScheduled = false;
    });
}

// The posters of the rows on screen.
void LMQPhotoListViewController::updatePosters()
{
    // Only rows on screen at the time of the update get jobs; rows scrolled off before then are
    // not asked for.
    std::vector<pictures::ThumbnailMaker::Job> jobs;
    for (const auto& path : m_photoTableView->indexPathsForVisibleRows()) {
        if (path.row < 0 || static_cast<std::size_t>(path.row) >= m_assetGroups.size())
            continue;
        const auto& group = m_assetGroups[static_cast<std::size_t>(path.row)];
        // Each job carries the cache key, a maker that asks the group for its poster image, and a
        // callback that places the result.
        jobs.push_back({ posterKey(*group), [group] { return group->posterImage(); },
            // The group is held weakly too: the poster of a group no longer listed goes nowhere.
            core::weakCall(weakSelf(this), [group = std::weak_ptr<services::PhotoAlbum>(group)](
                                                LMQPhotoListViewController& self, const std::shared_ptr<ui::Image>& poster) {
                if (auto shown = group.lock())
                    self.showPoster(shown, poster);
            }) });
    }
    // The jobs are filed under this controller, the same pointer the destructor forgets.
    m_thumbnails->want(this, std::move(jobs));
}

void LMQPhotoListViewController::showPoster(const std::shared_ptr<services::PhotoAlbum>& group,
    const std::shared_ptr<ui::Image>& poster)
{
    for (const auto& path : m_photoTableView->indexPathsForVisibleRows()) {
        // Rows are matched by pointer identity, so a poster lands only in rows that show that very
        // group, and nowhere if the row has scrolled off.
        if (path.row < 0 || static_cast<std::size_t>(path.row) >= m_assetGroups.size()
            || m_assetGroups[static_cast<std::size_t>(path.row)] != group)
            continue;
        if (auto cell = m_photoTableView->cellForRow(path)) {
            cell->imageView()->setImage(poster);
            cell->setNeedsLayout();
        }
    }
}

void LMQPhotoListViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    // Deselected right away with animation, so the row does not stay highlighted behind the grid.
    tableView.deselectRow(indexPath, true);
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (indexPath.row < 0 || row >= m_assetGroups.size())
        return;
    const auto& group = m_assetGroups[row];
    // The very group on show (not merely one of its kind) only reloads.
    if (group == m_shownGroup) {
        m_lphotoView->reloadData();
    } else {
        // The list is cleared and the grid reloaded before the new read starts, so the old group's
        // photos never show while the new ones arrive.
        m_assets->clear();
        m_lphotoView->reloadData();
        m_shownGroup = group;
        // No finished callback: the table already shows the groups.
        readGroup(group);
    }
    showGrid(true);
}

// ---- Upload --------------------------------------------------------------------------------

void LMQPhotoListViewController::uploadAction(const std::vector<std::shared_ptr<LMQAsset>>& selection)
{
    // With nothing selected, only the notice shows; no HUD and no work start.
    if (selection.empty()) {
        LMQScreenKit::showMessage("没有选择图片", { .title = "提示" });
        return;
    }
    std::vector<std::shared_ptr<const services::PhotoAsset>> photos;
    for (const auto& asset : selection) {
        // Assets without a library photo are dropped here and are not counted in any total.
        if (auto photo = asset->asset())
            photos.push_back(std::move(photo));
    }
    m_progressHUD->show(true);
    // The photos join the upload queue whatever becomes of the screen.
    core::runThenOnMain(weakSelf(this),
        [photos] {
            HandOver counts;
            for (const auto& photo : photos) {
                // Each photo becomes a new local item whose length is the photo's size and whose
                // sent count starts at zero.
                auto item = std::make_shared<LMQPhotoItemModel>();
                item->setIsLocal(true);
                item->setLocalPath(photo->url());
                item->setLength(photo->size());
                item->setCurLen(0);
                // Every result raises exactly one counter, so the five counts add up to the number
                // of photos handed over.
                switch (LMQAppState::sharedInstance()->writePhoto(*photo, item)) {
                case LMQPhotoWriteResult::Queued: ++counts.queued; break;
                case LMQPhotoWriteResult::NoBox: ++counts.noBox; break;
                case LMQPhotoWriteResult::Unreadable: ++counts.unreadable; break;
                case LMQPhotoWriteResult::NotCopied: ++counts.notCopied; break;
                case LMQPhotoWriteResult::TooLarge: ++counts.tooLarge; break;
                }
            }
            return counts;
        },
        [](LMQPhotoListViewController& self, const HandOver& counts) { self.handOverDone(counts); },
        core::DispatchQueue::global(core::DispatchQueue::Priority::Background))
        .detach();
}

void LMQPhotoListViewController::handOverDone(const HandOver& counts)
{
    m_progressHUD->hide(true);
    // The uploader opens whenever at least one photo was queued, even if others failed.
    if (counts.queued > 0) {
        presentViewController(LMQUploaderViewController::create(true), true);
    }
    // One line for each reason a photo stayed out of the queue.
    std::string message;
    // A line break goes only between lines: two reasons give "A\nB", with no leading break.
    auto addLine = [&message](const std::string& line) { message += (message.empty() ? "" : "\n") + line; };
    if (counts.noBox > 0)
        addLine("未获取到机顶盒编号，" + std::to_string(counts.noBox) + "张图片未加入上传列表");
    if (counts.unreadable > 0)
        addLine(std::to_string(counts.unreadable) + "张图片读取失败，未加入上传列表");
    if (counts.notCopied > 0)
        addLine(std::to_string(counts.notCopied) + "张图片保存失败，未加入上传列表");
    if (counts.tooLarge > 0)
        addLine(std::to_string(counts.tooLarge) + "张图片超过" + std::to_string(kLMQMaxPhotoBytes >> 20)
            + "MB，未加入上传列表");
    // When every photo was queued, there is no notice and no log line.
    if (message.empty())
        return;
    SK_LOG_WARN("picker: %zu photos queued; not queued: %zu without a box number, %zu unreadable, %zu not copied, "
                "%zu too large",
        counts.queued, counts.noBox, counts.unreadable, counts.notCopied, counts.tooLarge);
    LMQScreenKit::showMessage(message, { .title = "提示" });
}
