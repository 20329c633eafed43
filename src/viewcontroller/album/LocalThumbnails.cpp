/*
 * Builds thumbnails for the photos kept on the phone. A lambda turns the grid indexes asked for
 * into thumbnail sources, each a cache key plus a callback that sizes the picture. ThumbnailWindow
 * gets that lambda together with the shared ThumbnailMaker. showLocalThumbnail then fills a cell's
 * image view from the window and cancels the image loader's work for the same view, so a reused
 * tile is not overwritten by a download.
 */
#include "viewcontroller/album/LocalThumbnails.h"

#include "additions/Global.h"
#include "manager/LMQAppState.h"
#include "model/LMQPhotoItemModel.h"
#include "platform/pictures/ImageLoader.h"
#include "platform/pictures/ThumbnailWindow.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"

#include <cmath>

namespace album {

std::shared_ptr<pictures::ThumbnailWindow> localThumbnails(const std::shared_ptr<ui::CollectionView>& grid,
    std::function<std::vector<std::shared_ptr<LMQPhotoItemModel>>()> items, double side)
{
    // Each slot stays empty when its index falls outside the list or its item is not on the phone,
    // so the window leaves that tile alone. The list is read once per call, so all indexes of one
    // call refer to the same list.
    auto sourcesAt = [items = std::move(items), side](const std::vector<long>& indexes) {
        std::vector<std::optional<pictures::ThumbnailWindow::Source>> sources(indexes.size());
        const auto listed = items();
        const std::string root = LMQAppState::sharedInstance()->fileRootPath();
        for (std::size_t n = 0; n < indexes.size(); ++n) {
            if (indexes[n] < 0 || indexes[n] >= static_cast<long>(listed.size()))
                continue;
            const auto& item = listed[static_cast<std::size_t>(indexes[n])];
            if (!item->isLocal())
                continue;
            const std::string path = root + item->path();
            // The key joins the full path with the side rounded to whole pixels, so a side of
            // 104.6 gives "file:" + path + "#105". The same file at another size is therefore a
            // different thumbnail.
            sources[n] = { "file:" + path + "#" + std::to_string(std::lround(side)),
                [path, side] { return Global::getImageSize(path, "", { side, side }); } };
        }
        return sources;
    };
    return pictures::ThumbnailWindow::create(grid, std::move(sourcesAt), pictures::ThumbnailMaker::sharedInstance());
}

bool showLocalThumbnail(pictures::ThumbnailWindow& thumbnails, const std::shared_ptr<ui::ImageView>& view, long index,
                        std::shared_ptr<ui::Image> placeholder)
{
    // A false show leaves the view untouched, so its pending download keeps running.
    if (!thumbnails.show(view, index, std::move(placeholder)))
        return false;
    // A tile reused from a photo of the server's: its download must not land here.
    pictures::ImageLoader::sharedInstance()->cancel(view.get());
    return true;
}

} // namespace album
