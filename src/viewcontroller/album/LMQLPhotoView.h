#pragma once

#include "platform/ui/CollectionViewDataSource.h"
#include "platform/ui/CollectionViewDelegate.h"
#include "platform/ui/View.h"
#include "viewcontroller/album/LMQAssetDelegate.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {
class Button;
class CollectionView;
class Label;
} // namespace ui

class LMQAsset;
class LMQLPhotoViewDelegate;

// The picker's grid of one group's photos ("pickerGrid", its list
// "pickerPhotos", each tile "pick<index>"), laid over the group table: keeps the selection (in the
// order it was made, one entry per photo) and carries the upload button
// ("pickerUpload") beside the linked box's name ("boxName"). Photos already queued for the linked box are veiled.
class LMQLPhotoView : public ui::View,
                      public ui::CollectionViewDataSource,
                      public ui::CollectionViewDelegate,
                      public LMQAssetDelegate {
public:
    // Whether a photo (by its asset URL) waits in the linked box's queue.
    using QueuedTest = std::function<bool(const std::string& url)>;

    static std::shared_ptr<LMQLPhotoView> create(const ui::Rect& frame);

    std::shared_ptr<LMQLPhotoViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::weak_ptr<LMQLPhotoViewDelegate>& delegate) { m_delegate = delegate; }
    const std::vector<std::shared_ptr<LMQAsset>>& assets() const { return m_assets; }
    void setAssets(std::vector<std::shared_ptr<LMQAsset>> assets) { m_assets = std::move(assets); }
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
    std::vector<std::shared_ptr<LMQAsset>> m_assets;
    std::vector<std::shared_ptr<LMQAsset>> m_assetsSelectArray;
    QueuedTest m_isQueued;
    std::function<void()> m_onBack;
    std::shared_ptr<ui::CollectionView> m_photoDLView;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::Label> m_boxNameLabel;
    std::shared_ptr<ui::Button> m_uploaderBtn;
};
