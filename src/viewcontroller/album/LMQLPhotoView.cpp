/*
 * Builds the picker's upload screen: a title bar, a grid of square photo tiles over the screen's
 * shared asset list, and a footer with the linked box's name and the upload button. Each shown
 * tile's LMQAsset gets this view as its parent, so a tap on a cell reaches assetSelected or
 * assetDeselected here. Those keep the ordered selection and the count in the button's title.
 * Thumbnails come from a ThumbnailWindow that maps grid indexes to each photo's URL and thumbnail.
 * The subviews and the window exist only after didCreate, and reloadData and cellForItem rely on
 * them.
 */
#include "viewcontroller/album/LMQLPhotoView.h"

#include "additions/UIColorAdditions.h"
#include "additions/UILabelAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "manager/LMQAppState.h"
#include "platform/core/Raise.h"
#include "platform/core/WeakCall.h"
#include "platform/services/photos/PhotoAsset.h"
#include "platform/pictures/ThumbnailWindow.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "view/LMQTitleBar.h"
#include "viewcontroller/album/LMQAsset.h"
#include "viewcontroller/album/LMQLPhotoViewCell.h"
#include "viewcontroller/album/LMQLPhotoViewDelegate.h"
#include "viewcontroller/album/TileGrid.h"

#include <algorithm>

namespace {

// These are design points, scaled by designScale where they are used: a 75-point tile, 4 points
// between tiles and an 80-point footer.
constexpr double kPickerTile = 75;
constexpr double kPickerGap = 4;
constexpr double kPickerFooter = 80;

} // namespace

std::shared_ptr<LMQLPhotoView> LMQLPhotoView::create(const ui::Rect& frame, std::shared_ptr<const LMQAssetList> assets,
    std::shared_ptr<pictures::ThumbnailMaker> maker, std::weak_ptr<LMQLPhotoViewDelegate> delegate, Events events,
    Questions questions)
{
    return adopt(new LMQLPhotoView(frame, std::move(assets), std::move(maker), std::move(delegate), std::move(events),
        std::move(questions)));
}

LMQLPhotoView::LMQLPhotoView(const ui::Rect& frame, std::shared_ptr<const LMQAssetList> assets,
    std::shared_ptr<pictures::ThumbnailMaker> maker, std::weak_ptr<LMQLPhotoViewDelegate> delegate, Events events,
    Questions questions)
    : ui::View(frame)
    , m_delegate(std::move(delegate))
    , m_events(std::move(events))
    , m_questions(std::move(questions))
    , m_assets(std::move(assets))
    , m_maker(std::move(maker))
{
}

LMQLPhotoView::~LMQLPhotoView() = default;

void LMQLPhotoView::didCreate()
{
    ui::View::didCreate();
    setIdentifier("pickerGrid");
    setBackgroundColor(ui::Color::white());
    const double width = bounds().width();
    const double height = bounds().height();
    const double s = designScale();

    auto bar = LMQTitleBar::create(width, "上传", { .backTapped = core::weakTarget(weakSelf(this), &LMQLPhotoView::BackAction) },
        LMQTitleBar::kThinDivider);
    m_titleLabel = bar->titleLabel();
    addSubview(bar);

    const double top = LMQTitleBar::kThinBottom;
    // The grid fills the space from under the title bar down to the footer; with a height of 568
    // and scale 1, the footer starts at 488.
    m_photoDLView = ui::CollectionView::create({ 0, top, width, height - top - kPickerFooter * s },
        album::squareTileLayout(kPickerTile, kPickerGap));
    m_photoDLView->setIdentifier("pickerPhotos");
    m_photoDLView->setBackgroundColor(ui::Color::white());
    m_photoDLView->registerCellClass<LMQLPhotoViewCell>(LMQLPhotoViewCell::kReuseIdentifier);
    m_photoDLView->setDataSource(weakSelf(this));
    m_photoDLView->setDelegate(weakSelf(this));
    addSubview(m_photoDLView);
    m_thumbnails = pictures::ThumbnailWindow::create(m_photoDLView,
        core::weakCall(weakSelf(this), [](LMQLPhotoView& self, const std::vector<long>& indexes) {
            // There is one slot per index asked for. An index outside the list leaves its slot
            // empty, because the list may have changed size since the window asked.
            std::vector<std::optional<pictures::ThumbnailWindow::Source>> sources(indexes.size());
            const auto& photos = self.assets();
            for (std::size_t n = 0; n < indexes.size(); ++n) {
                if (indexes[n] < 0 || indexes[n] >= static_cast<long>(photos.size()))
                    continue;
                const auto& asset = photos[static_cast<std::size_t>(indexes[n])];
                // The library photo is read once here and kept by the thumbnail function, which
                // gives null when the place is not in the group.
                sources[n] = { asset->url(), [photo = asset->asset()] { return photo ? photo->thumbnail() : nullptr; } };
            }
            return sources;
        }),
        std::move(m_maker), kThumbnailMarginLines);

    const double footerTop = height - kPickerFooter * s;
    // The box name is read only once, here. The label takes the left half of the footer, and the
    // button starts at its middle.
    m_boxNameLabel = makeLabel({ 0, footerTop + 10 * s, width / 2, 44 * s },
        LMQAppState::sharedInstance()->getLinkBoxName() + "机顶盒",
        { .fontSize = 15 * s, .color = secondaryTextColor(), .alignment = ui::TextAlignment::Center });
    m_boxNameLabel->setIdentifier("boxName");
    addSubview(m_boxNameLabel);

    m_uploaderBtn = ui::Button::create(ui::ButtonType::Custom, { width / 2, footerTop + 10 * s, 151 * s, 44 * s });
    m_uploaderBtn->setIdentifier("pickerUpload");
    m_uploaderBtn->setBackgroundImage(ui::Image::named("mine_picture_history/button_mine_2.png"));
    m_uploaderBtn->setBackgroundImage(ui::Image::named("mine_picture_history/button_mine_2_choose.png"), ui::ControlState::Highlighted);
    m_uploaderBtn->setTitle("上传");
    m_uploaderBtn->titleLabel()->setFont(ui::Font::systemFont(17 * s));
    m_uploaderBtn->onTouchUpInside(core::weakTarget(weakSelf(this), &LMQLPhotoView::uploaderBtnAction));
    addSubview(m_uploaderBtn);
}

void LMQLPhotoView::reloadData()
{
    m_photoDLView->reloadData();
    // Fewer tiles, or none, want fewer thumbnails.
    m_thumbnails->update();
}

const LMQAssetList& LMQLPhotoView::assets() const
{
    static const LMQAssetList none;
    // A view made without a list shows no photos, through a shared empty list.
    return m_assets ? *m_assets : none;
}


// ---- Grid ----------------------------------------------------------------------------------

long LMQLPhotoView::numberOfItems(ui::CollectionView&, long)
{
    return static_cast<long>(assets().size());
}

std::shared_ptr<ui::CollectionViewCell> LMQLPhotoView::cellForItem(ui::CollectionView& collectionView,
    const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<LMQLPhotoViewCell>(
        collectionView.dequeueReusableCell(LMQLPhotoViewCell::kReuseIdentifier, indexPath));
    const auto& photos = assets();
    // A cell that is not an LMQLPhotoViewCell, or a row past the end of the list, is returned as
    // dequeued, with no photo.
    if (!cell || indexPath.row < 0 || indexPath.row >= static_cast<long>(photos.size()))
        return cell;
    const auto& asset = photos[static_cast<std::size_t>(indexPath.row)];
    const std::string url = asset->url();
    // The parent is set before the cell touches the selection, so the setSelected calls below
    // reach this view.
    asset->setParent(weakSelf(this));
    cell->setIdentifier("pick" + std::to_string(indexPath.row));
    cell->setAsset(asset);
    m_thumbnails->show(cell->imgView(), indexPath.row);
    // A queued photo is veiled and, through setEnable, leaves the selection; when the question is
    // unset, every photo counts as not queued. Otherwise selectCell applies the photo's own flag
    // again, which calls back into assetSelected for each selected tile that shows.
    if (m_questions.isQueued && m_questions.isQueued(url)) {
        cell->setEnable(false);
    } else {
        cell->setEnable(true);
        cell->selectCell(asset->selected());
    }
    return cell;
}

// ---- Selection -----------------------------------------------------------------------------

void LMQLPhotoView::assetSelected(LMQAsset& asset)
{
    const std::string url = asset.url();
    // selectCell calls this again each time a selected tile is shown, so a URL already in the list
    // is not added a second time.
    const bool listed = std::any_of(m_assetsSelectArray.begin(), m_assetsSelectArray.end(),
        [&](const std::shared_ptr<LMQAsset>& chosen) { return chosen->url() == url; });
    if (listed)
        return;
    // The list's own shared pointer is found by address. An asset that is not in the list adds
    // nothing, but the title is still refreshed.
    for (const auto& candidate : assets()) {
        if (candidate.get() == &asset) {
            m_assetsSelectArray.push_back(candidate);
            break;
        }
    }
    updateUploadTitle();
}

void LMQLPhotoView::assetDeselected(LMQAsset& asset)
{
    const std::string url = asset.url();
    // Only the first entry with that URL is removed; an unlisted asset leaves the title as it is.
    auto it = std::find_if(m_assetsSelectArray.begin(), m_assetsSelectArray.end(),
        [&](const std::shared_ptr<LMQAsset>& chosen) { return chosen->url() == url; });
    if (it == m_assetsSelectArray.end())
        return;
    m_assetsSelectArray.erase(it);
    updateUploadTitle();
}

void LMQLPhotoView::updateUploadTitle()
{
    // Three photos give "上传(3)", and an empty selection gives plain "上传".
    m_uploaderBtn->setTitle(m_assetsSelectArray.empty() ? "上传" : "上传(" + std::to_string(m_assetsSelectArray.size()) + ")");
}

void LMQLPhotoView::clearSelection()
{
    // Unselecting takes a photo out of the list: walk a copy of it.
    const auto chosen = m_assetsSelectArray;
    for (const auto& asset : chosen) {
        asset->setSelected(false);
        // The parent is cleared after the deselection, so that call still reaches this view and
        // later calls do not.
        asset->setParent({});
    }
    m_assetsSelectArray.clear();
    updateUploadTitle();
}

void LMQLPhotoView::BackAction()
{
    // The selection is cleared before the event, so the owner sees it empty.
    clearSelection();
    core::raise(m_events.backTapped);
}

void LMQLPhotoView::uploaderBtnAction()
{
    // The selection is handed over in the order it was made, even when it is empty; with no
    // delegate the tap does nothing.
    if (auto owner = delegate())
        owner->uploadAction(m_assetsSelectArray);
}
