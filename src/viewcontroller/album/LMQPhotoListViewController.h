#pragma once

#include "platform/core/DelayedCall.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "viewcontroller/album/LMQAsset.h"
#include "viewcontroller/album/LMQLPhotoViewDelegate.h"
#include "viewcontroller/shell/SPViewController.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pictures {
class ThumbnailMaker;
}
namespace services {
class PhotoAlbum;
class PhotoLibrary;
} // namespace services
namespace ui {
class Image;
class ProgressOverlay;
class TableView;
} // namespace ui

class LMQLPhotoView;
class LMQPhotoGroupRead;

// The phone photo picker: the library's groups in a table ("groups") and,
// laid over it, the grid of one group's photos (LMQLPhotoView, the saved
// photos first). The chosen
// photos are copied into the linked box's upload queue, and the upload list
// opens over the picker.
//
// The library is listed on a worker, without decoding a picture; what the
// screen shows (the groups, the photos) changes on the main thread. The
// thumbnails of the tiles and the groups' posters are made on a worker by
// one ThumbnailMaker, only for what is on screen and a little around it, and
// kept within its budget.
class LMQPhotoListViewController : public SPViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public LMQLPhotoViewDelegate {
public:
    static constexpr double kRowHeight = 75;

    // On the library the settings name.
    static std::shared_ptr<LMQPhotoListViewController> create();
    // `thumbnails` null: a maker of the default budget.
    static std::shared_ptr<LMQPhotoListViewController> create(std::shared_ptr<services::PhotoLibrary> library,
        std::shared_ptr<pictures::ThumbnailMaker> thumbnails = nullptr);
    ~LMQPhotoListViewController() override;

    const LMQAssetList& assets() const { return *m_assets; }
    // Whether the library's groups or the photos of the group shown are
    // still being read.
    bool isReading() const;

    void BackAction();
    void uploadAction(const std::vector<std::shared_ptr<LMQAsset>>& selection) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    long numberOfRows(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

protected:
    LMQPhotoListViewController(std::shared_ptr<services::PhotoLibrary> library,
        std::shared_ptr<pictures::ThumbnailMaker> thumbnails);

private:
    // How the photos handed over fared.
    struct HandOver {
        std::size_t queued { 0 };
        std::size_t noBox { 0 };
        std::size_t unreadable { 0 };
        std::size_t notCopied { 0 };
        std::size_t tooLarge { 0 };
    };
    using Groups = std::vector<std::shared_ptr<services::PhotoAlbum>>;

    void loadAssets();
    // Reads the group's photos on a worker into the grid, a few at a time,
    // unless another group is chosen meanwhile; `done` runs on the main loop
    // after the last.
    void readGroup(const std::shared_ptr<services::PhotoAlbum>& group, std::function<void()> done = {});
    void showGroups(Groups groups);
    void appendPhotos(std::vector<std::shared_ptr<LMQAsset>> photos);
    // After the rows have changed: one update of the posters wanted.
    void schedulePosters();
    void updatePosters();
    void showPoster(const std::shared_ptr<services::PhotoAlbum>& group, const std::shared_ptr<ui::Image>& poster);
    void showGrid(bool show);
    void handOverDone(const HandOver& counts);

    std::shared_ptr<services::PhotoLibrary> m_assetsLibrary;
    std::shared_ptr<pictures::ThumbnailMaker> m_thumbnails;
    Groups m_assetGroups;
    // Shared with the grid, which shows it as it grows.
    std::shared_ptr<LMQAssetList> m_assets { std::make_shared<LMQAssetList>() };
    bool m_postersScheduled { false };
    std::shared_ptr<services::PhotoAlbum> m_shownGroup;
    bool m_loadingGroups { false };
    // The library's groups on their way.
    core::DelayedCall m_groupsRead;
    std::shared_ptr<LMQPhotoGroupRead> m_groupRead;

    std::shared_ptr<ui::TableView> m_photoTableView;
    std::shared_ptr<LMQLPhotoView> m_lphotoView;
    std::shared_ptr<ui::ProgressOverlay> m_progressHUD;
};
