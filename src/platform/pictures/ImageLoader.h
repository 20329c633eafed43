#pragma once

#include "platform/core/Creatable.h"
#include "platform/core/Error.h"
#include "platform/pictures/DecodeTarget.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace net {
class HttpClient;
class HttpTask;
} // namespace net

namespace ui {
class ActivityIndicator;
class Button;
class Image;
class ImageView;
class View;
} // namespace ui

namespace pictures {

class DecodeWorkers;
class ImageCache;
class ImageDownload;

inline constexpr const char* kImageLoaderErrorDomain = "ImageLoader";
inline constexpr std::int64_t kImageLoaderBadURL = 1;
inline constexpr std::int64_t kImageLoaderCannotDecode = 2;
inline constexpr std::int64_t kImageLoaderCannotStore = 3; // neither the disk nor memory could take the download

// The picture pipeline, src/platform/pictures, and the path a picture takes
// from its bytes to a view:
//   bytes (a download, or the file the disk cache already holds)
//   -> disk cache (ImageCache: a download is written into its folder as it
//      arrives, and kept there once it decodes)
//   -> source (decode/PictureSource: the file read piece by piece)
//   -> decoder under the budget (decode/Decoder, by the picture's kind, at
//      the size DecodeTarget asks, within DecodeBudget), on a worker
//      (DecodeWorkers: a few at once, more while some are slow)
//   -> kept bitmap (ui::Image)
//   -> memory cache (ImageCache)
//   -> view (ImageLoader::setImage, on the main loop).
// Thumbnails of files on the phone go the same way from the file: a list says
// what it shows through a ThumbnailWindow, a ThumbnailMaker makes them on a
// worker and keeps them in its ThumbnailCache.
//
// Puts pictures from the network into image views and buttons: the
// placeholder at once, an optional spinner while loading, then the picture.
//
// A picture is decoded at the size it is shown at (DecodeTarget: the view's
// size in pixels unless the caller gives one), never on the main loop. The
// memory cache answers at once, on the spot; anything else shows the
// placeholder first: bytes the disk cache holds are read and decoded on the
// loader's workers, and a URL not there is fetched with one HTTP GET however
// many views wait for it, then decoded on the same workers (see ui::Image for
// the pictures it refuses). Pictures decode a few at once, and one that takes
// long holds no other (DecodeWorkers). A download's bytes go into a file in
// the disk cache's folder as they arrive, the picture is decoded from there,
// and the file becomes the disk cache's once it decodes (it is removed when
// it does not); a disk that cannot take them has them held in memory
// (ImageDownload), so the picture shows all the same. Reads, downloads and
// decodes count as in flight until their picture is handed back. A view that is destroyed, or asked for
// another URL before its picture comes, is left alone (its completion does
// not run, and it never shows the older picture). Main thread only:
// completions run there; what runs on its worker or waits for the network
// holds it weakly, so a loader let go of (a test's fresh one in its place)
// hands nothing back.
class ImageLoader : public core::Creatable<ImageLoader> {
public:
    using Completion = std::function<void(const std::shared_ptr<ui::Image>& image, const std::optional<core::Error>& error)>;

    // Picture downloads give up after this long without a byte, and after
    // this long in all however their bytes trickle in.
    static constexpr double kIdleTimeout = 30;
    static constexpr double kOverallTimeout = 60;
    // A picture's download longer than this fails as it arrives.
    static constexpr std::size_t kMaxPictureBytes = 64u * 1024 * 1024;

    // The application's loader (the shared HTTP client of the moment,
    // <caches>/images), made on first use.
    static std::shared_ptr<ImageLoader> sharedInstance();
    // Null: a new one, empty, in the default folder with the settings of the
    // moment, on next use (tests start so).
    static void setSharedInstance(std::shared_ptr<ImageLoader> loader);
    // A null client: the shared HTTP client of the moment; a null cache: a
    // new one in <caches>/images. `workers`: the pictures decoded at once
    // before any is slow (0: the machine's cores, 2 to 4).
    static std::shared_ptr<ImageLoader> create(std::shared_ptr<net::HttpClient> client, std::shared_ptr<ImageCache> cache,
                                               std::size_t workers = 0);
    // Lets go of what it waits for: its downloads are cancelled and their
    // files removed, its spinners removed, and its views are not called
    // back; a read or a decode under way finishes on its worker, its
    // picture lost.
    ~ImageLoader() override;
    ImageLoader(const ImageLoader&) = delete;
    ImageLoader& operator=(const ImageLoader&) = delete;

    // `size`: the pixels to decode for; none: what the view shows
    // (DecodeTarget::forView, at the time of the call).
    void setImage(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
                  std::shared_ptr<ui::Image> placeholder = nullptr, bool showIndicator = false,
                  Completion completion = {}, std::optional<DecodeTarget> size = std::nullopt);
    void setImage(const std::shared_ptr<ui::Button>& button, unsigned state, const std::string& url,
                  std::shared_ptr<ui::Image> placeholder = nullptr, bool showIndicator = false,
                  Completion completion = {}, std::optional<DecodeTarget> size = std::nullopt);
    // Forgets what `view` waits for (all button states).
    void cancel(const ui::View* view);

    // Loads without a view, decoded for `size`: a picture in the memory cache
    // completes at once, before this returns; any other later, on the main
    // loop, once read from the disk cache or downloaded (shared with any view
    // waiting for the same URL) and decoded.
    void loadImage(const std::string& url, Completion completion, DecodeTarget size = DecodeTarget::screen());

    // The picture the memory cache holds for `url`, at whatever size it was
    // decoded; none when it holds none (the disk is not read: that would
    // decode on the caller's thread).
    std::shared_ptr<ui::Image> cachedImage(const std::string& url);
    ImageCache& cache() { return *m_cache; }
    std::size_t fetchesInFlight() const { return m_inFlight.size(); }
    // Runs on the worker before each picture is read or decoded, with its
    // URL (tests hold a decode there).
    void setBeforeDecode(std::function<void(const std::string& url)> hook) { m_beforeDecode = std::move(hook); }

protected:
    ImageLoader(std::shared_ptr<net::HttpClient> client, std::shared_ptr<ImageCache> cache, std::size_t workers);

private:
    struct Target {
        std::weak_ptr<ui::View> view;
        std::uint64_t generation { 0 };
        std::weak_ptr<ui::ActivityIndicator> indicator;
    };
    using TargetKey = std::pair<const ui::View*, long>; // button state, or -1 for an image view
    struct Waiter {
        DecodeTarget size;
        Completion completion;
    };
    struct Fetch {
        std::shared_ptr<net::HttpTask> task;
        std::shared_ptr<ImageDownload> download;
        std::vector<Waiter> waiters;
        double started { 0 };
    };
    using Apply = std::function<void(const std::shared_ptr<ui::Image>&)>;
    // What the worker hands back; the cache goes with it, so that its last
    // owner lets it go on the main loop.
    struct Decoded {
        std::shared_ptr<ui::Image> image;
        std::string failure;
        std::shared_ptr<ImageCache> cache;
    };

    void load(const std::shared_ptr<ui::View>& view, long state, const std::string& url, const DecodeTarget& size,
              std::shared_ptr<ui::Image> placeholder, bool showIndicator, Completion completion, Apply apply);
    void request(const std::string& url, Waiter waiter);
    void readDisk(const std::string& url);
    void download(const std::string& url);
    void downloaded(const std::string& url, const std::shared_ptr<ImageDownload>& download,
                    const std::optional<core::Error>& error);
    void decode(const std::string& url, std::shared_ptr<ImageDownload> download);
    // The size one decode for everyone waiting for `url` needs.
    DecodeTarget sizeFor(const std::string& url) const;
    void deliver(const std::string& url, const std::shared_ptr<ui::Image>& image, const DecodeTarget& decodedFor,
                 const std::optional<core::Error>& outcome);
    void sweep();

    std::shared_ptr<net::HttpClient> m_client;
    std::shared_ptr<ImageCache> m_cache;
    // What the decodes hold at once is DecodeBudget's to bound.
    std::shared_ptr<DecodeWorkers> m_workers;
    std::function<void(const std::string& url)> m_beforeDecode;
    std::map<TargetKey, Target> m_targets;
    std::map<std::string, Fetch> m_inFlight;
    std::uint64_t m_nextGeneration { 1 };
};

} // namespace pictures
