#pragma once

#include "platform/ui/CollectionViewDataSource.h"
#include "platform/ui/CollectionViewDelegate.h"
#include "platform/ui/View.h"
#include "viewcontroller/album/LMQAsset.h"
#include "viewcontroller/album/LMQAssetDelegate.h"

#include <functional>
#include <memory>
#include <vector>

namespace services {
class ThumbnailMaker;
class ThumbnailWindow;
} // namespace services
namespace ui {
class Button;
class CollectionView;
class Image;
class Label;
} // namespace ui

class LMQLPhotoViewDelegate;

// The picker's grid of one group's photos ("pickerGrid", its list
// "pickerPhotos", each tile "pick<index>"), laid over the group table: keeps the selection (in the
// order it was made, one entry per photo) and carries the upload button
// ("pickerUpload") beside the linked box's name ("boxName"). Photos already queued for the linked box are veiled.
//
// Thumbnails: a services::ThumbnailWindow over the grid, with
// kThumbnailMarginLines lines below and above the tiles on screen; a tile
// shows nothing until its photo's thumbnail is made.
class LMQLPhotoView : public ui::View,
                      public ui::CollectionViewDataSource,
                      public ui::CollectionViewDelegate,
                      public LMQAssetDelegate {
public:
    // Whether a photo (by its asset URL) waits in the linked box's queue.
    using QueuedTest = std::function<bool(const std::string& url)>;

    // Lines of tiles beyond those on screen, below and above, whose
    // thumbnails are made ahead.
    static constexpr long kThumbnailMarginLines = 3;

    static std::shared_ptr<LMQLPhotoView> create(const ui::Rect& frame);
    ~LMQLPhotoView() override;

    std::shared_ptr<LMQLPhotoViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::weak_ptr<LMQLPhotoViewDelegate>& delegate) { m_delegate = delegate; }
    const LMQAssetList& assets() const;
    // The screen's own list, not a copy: it grows as the group is read.
    void setAssets(std::shared_ptr<const LMQAssetList> assets) { m_assets = std::move(assets); }
    // Where the thumbnails come from (one of the grid's own until set).
    void setThumbnailMaker(const std::shared_ptr<services::ThumbnailMaker>& maker);
    const std::vector<std::shared_ptr<LMQAsset>>& assetsSelectArray() const { return m_assetsSelectArray; }
    void setQueuedTest(QueuedTest test) { m_isQueued = std::move(test); }
    // Hides the grid, which shows the group table (the grid's back button).
    void setOnBack(std::function<void()> onBack) { m_onBack = std::move(onBack); }

    void reloadData();
    // Unselects every photo of the selection and empties it.
    void clearSelection();
    void BackAction();
    void uploaderBtnAction();

    void assetSelected(LMQAsset& asset) override;
    void assetDeselected(LMQAsset& asset) override;

    long numberOfItems(ui::CollectionView& collectionView, long section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;

protected:
    explicit LMQLPhotoView(const ui::Rect& frame);
    void didCreate() override;

private:
    void updateUploadTitle();

    std::weak_ptr<LMQLPhotoViewDelegate> m_delegate;
    std::shared_ptr<const LMQAssetList> m_assets;
    std::shared_ptr<services::ThumbnailWindow> m_thumbnails;
    std::vector<std::shared_ptr<LMQAsset>> m_assetsSelectArray;
    QueuedTest m_isQueued;
    std::function<void()> m_onBack;
    std::shared_ptr<ui::CollectionView> m_photoDLView;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::Label> m_boxNameLabel;
    std::shared_ptr<ui::Button> m_uploaderBtn;
};
