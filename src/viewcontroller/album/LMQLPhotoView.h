#pragma once

#include "platform/ui/CollectionViewDataSource.h"
#include "platform/ui/CollectionViewDelegate.h"
#include "platform/ui/View.h"
#include "viewcontroller/album/LMQAsset.h"
#include "viewcontroller/album/LMQAssetDelegate.h"

#include <functional>
#include <memory>
#include <vector>

namespace pictures {
class ThumbnailMaker;
class ThumbnailWindow;
} // namespace pictures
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
// Thumbnails: a pictures::ThumbnailWindow over the grid, with
// kThumbnailMarginLines lines below and above the tiles on screen; a tile
// shows nothing until its photo's thumbnail is made.
class LMQLPhotoView : public ui::View,
                      public ui::CollectionViewDataSource,
                      public ui::CollectionViewDelegate,
                      public LMQAssetDelegate {
public:
    // What the grid tells its owner.
    struct Events {
        // The back button was tapped (the selection is cleared): the owner
        // hides the grid, which shows the group table.
        std::function<void()> backTapped;
    };
    // What the grid asks its owner.
    struct Questions {
        // Whether a photo (by its asset URL) waits in the linked box's queue;
        // none is while unset.
        std::function<bool(const std::string& url)> isQueued;
    };

    // Lines of tiles beyond those on screen, below and above, whose
    // thumbnails are made ahead.
    static constexpr long kThumbnailMarginLines = 3;

    // `assets`: the screen's own list, not a copy: it grows as the group is
    // read. `maker`: where the thumbnails come from. `delegate` is handed the
    // selection when the upload button is tapped.
    static std::shared_ptr<LMQLPhotoView> create(const ui::Rect& frame, std::shared_ptr<const LMQAssetList> assets,
        std::shared_ptr<pictures::ThumbnailMaker> maker, std::weak_ptr<LMQLPhotoViewDelegate> delegate, Events events,
        Questions questions);
    ~LMQLPhotoView() override;

    std::shared_ptr<LMQLPhotoViewDelegate> delegate() const { return m_delegate.lock(); }
    const LMQAssetList& assets() const;
    const std::vector<std::shared_ptr<LMQAsset>>& assetsSelectArray() const { return m_assetsSelectArray; }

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
    LMQLPhotoView(const ui::Rect& frame, std::shared_ptr<const LMQAssetList> assets,
        std::shared_ptr<pictures::ThumbnailMaker> maker, std::weak_ptr<LMQLPhotoViewDelegate> delegate, Events events,
        Questions questions);
    void didCreate() override;

private:
    void updateUploadTitle();

    std::weak_ptr<LMQLPhotoViewDelegate> m_delegate;
    Events m_events;
    Questions m_questions;
    const std::shared_ptr<const LMQAssetList> m_assets;
    // Handed to the thumbnail window once the grid is made.
    std::shared_ptr<pictures::ThumbnailMaker> m_maker;
    std::shared_ptr<pictures::ThumbnailWindow> m_thumbnails;
    std::vector<std::shared_ptr<LMQAsset>> m_assetsSelectArray;
    std::shared_ptr<ui::CollectionView> m_photoDLView;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::Label> m_boxNameLabel;
    std::shared_ptr<ui::Button> m_uploaderBtn;
};
