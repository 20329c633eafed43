#pragma once

#include "platform/core/Error.h"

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

namespace services {

class ImageCache;

inline constexpr const char* kImageLoaderErrorDomain = "ImageLoader";
inline constexpr std::int64_t kImageLoaderBadURL = 1;
inline constexpr std::int64_t kImageLoaderCannotDecode = 2;

// Puts pictures from the network into image views and buttons: the
// placeholder at once, an optional spinner while loading, then the picture.
// Memory cache, then disk cache, then one HTTP GET per URL however many views
// wait for it; a downloaded picture is decoded on a worker (see ui::Image for
// the pictures it refuses), and counts as in flight until then. A view that is
// destroyed, or asked for another URL before the reply, is left alone (and
// its completion does not run). Main thread only: completions run there.
class ImageLoader {
public:
    using Completion = std::function<void(const std::shared_ptr<ui::Image>& image, const std::optional<core::Error>& error)>;

    // The application's loader (the shared HTTP client, <caches>/images).
    static ImageLoader& sharedInstance();
    // A null client: the shared HTTP client of the moment.
    ImageLoader(std::shared_ptr<net::HttpClient> client, std::shared_ptr<ImageCache> cache);
    ~ImageLoader();
    ImageLoader(const ImageLoader&) = delete;
    ImageLoader& operator=(const ImageLoader&) = delete;

    void setImage(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
                  std::shared_ptr<ui::Image> placeholder = nullptr, bool showIndicator = false,
                  Completion completion = {});
    void setImage(const std::shared_ptr<ui::Button>& button, unsigned state, const std::string& url,
                  std::shared_ptr<ui::Image> placeholder = nullptr, bool showIndicator = false,
                  Completion completion = {});
    // Forgets what `view` waits for (all button states).
    void cancel(const ui::View* view);

    // Loads without a view: from the caches when there, else from the network
    // (shared with any view waiting for the same URL). A cached image
    // completes at once, before this returns; a downloaded one once it is
    // decoded.
    void loadImage(const std::string& url, Completion completion);

    std::shared_ptr<ui::Image> cachedImage(const std::string& url);
    ImageCache& cache() { return *m_cache; }
    std::size_t fetchesInFlight() const { return m_inFlight.size(); }

private:
    struct Target {
        std::weak_ptr<ui::View> view;
        std::uint64_t generation { 0 };
        std::weak_ptr<ui::ActivityIndicator> indicator;
    };
    using TargetKey = std::pair<const ui::View*, long>; // button state, or -1 for an image view
    struct Fetch {
        std::shared_ptr<net::HttpTask> task;
        std::vector<Completion> waiters;
    };
    using Apply = std::function<void(const std::shared_ptr<ui::Image>&)>;

    void load(const std::shared_ptr<ui::View>& view, long state, const std::string& url,
              std::shared_ptr<ui::Image> placeholder, bool showIndicator, Completion completion, Apply apply);
    void finish(const std::string& url, std::string bytes, const std::optional<core::Error>& error);
    void deliver(const std::string& url, const std::shared_ptr<ui::Image>& image, const std::optional<core::Error>& outcome);
    void sweep();

    std::shared_ptr<net::HttpClient> m_client;
    std::shared_ptr<ImageCache> m_cache;
    std::map<TargetKey, Target> m_targets;
    std::map<std::string, Fetch> m_inFlight;
    std::uint64_t m_nextGeneration { 1 };
    std::shared_ptr<bool> m_alive { std::make_shared<bool>(true) };
};

} // namespace services
