/*
 * Loads pictures by URL for views and buttons on the main thread. load records a Target per view
 * and state with a generation number, shows the placeholder and an optional spinner, then calls
 * loadImage. loadImage answers from the cache, or joins or starts one HTTP fetch per URL in
 * m_inFlight. finish decodes on a worker and posts back to deliver, which hands the result to
 * every waiter. A view's callback applies it only if its Target still has the same generation.
 */
#include "platform/services/ImageLoader.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"
#include "platform/services/ImageCache.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

namespace services {

namespace {
bool isNetworkURL(const std::string& url)
{
    return url.starts_with("http://") || url.starts_with("https://");
}

core::Error loaderError(std::int64_t code, std::string description)
{
    core::Error error;
    error.domain = kImageLoaderErrorDomain;
    error.code = code;
    error.description = std::move(description);
    return error;
}
} // namespace

ImageLoader& ImageLoader::sharedInstance()
{
    // No client of its own: it follows whatever HTTP client is shared at the time of each fetch.
    static ImageLoader loader(nullptr, std::make_shared<ImageCache>());
    return loader;
}

ImageLoader::ImageLoader(std::shared_ptr<net::HttpClient> client, std::shared_ptr<ImageCache> cache)
    : m_client(std::move(client))
    , m_cache(cache ? std::move(cache) : std::make_shared<ImageCache>())
{
}

ImageLoader::~ImageLoader()
{
    *m_alive = false;
    // The fetches are moved out before cancelling. If a cancelled task reports back at once,
    // deliver finds no entry and calls no waiter.
    auto fetches = std::move(m_inFlight);
    for (auto& [url, fetch] : fetches) {
        if (fetch.task)
            fetch.task->cancel();
    }
}

std::shared_ptr<ui::Image> ImageLoader::cachedImage(const std::string& url)
{
    return m_cache->imageForURL(url);
}

void ImageLoader::setImage(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
                           std::shared_ptr<ui::Image> placeholder, bool showIndicator, Completion completion)
{
    if (!view)
        return;
    std::weak_ptr<ui::ImageView> weak = view;
    load(view, -1, url, std::move(placeholder), showIndicator, std::move(completion),
         [weak](const std::shared_ptr<ui::Image>& image) {
             if (auto target = weak.lock())
                 target->setImage(image);
         });
}

void ImageLoader::setImage(const std::shared_ptr<ui::Button>& button, unsigned state, const std::string& url,
                           std::shared_ptr<ui::Image> placeholder, bool showIndicator, Completion completion)
{
    if (!button)
        return;
    std::weak_ptr<ui::Button> weak = button;
    // The state is part of the target key, so each button state has its own pending load; image
    // views use -1.
    load(button, static_cast<long>(state), url, std::move(placeholder), showIndicator, std::move(completion),
         [weak, state](const std::shared_ptr<ui::Image>& image) {
             if (auto target = weak.lock())
                 target->setImage(image, state);
         });
}

void ImageLoader::cancel(const ui::View* view)
{
    // Matches on the view pointer alone, so every state of a button goes. The fetch itself keeps
    // running, and its reply finds no target.
    for (auto it = m_targets.begin(); it != m_targets.end();) {
        if (it->first.first != view) {
            ++it;
            continue;
        }
        if (auto indicator = it->second.indicator.lock())
            indicator->removeFromSuperview();
        it = m_targets.erase(it);
    }
}

void ImageLoader::sweep()
{
    // Run at each load so that targets of destroyed views do not pile up.
    std::erase_if(m_targets, [](const auto& entry) { return entry.second.view.expired(); });
}

void ImageLoader::load(const std::shared_ptr<ui::View>& view, long state, const std::string& url,
                       std::shared_ptr<ui::Image> placeholder, bool showIndicator, Completion completion, Apply apply)
{
    sweep();
    const TargetKey key { view.get(), state };
    // A new request for the view replaces whatever it waited for.
    if (auto old = m_targets.find(key); old != m_targets.end()) {
        if (auto indicator = old->second.indicator.lock())
            indicator->removeFromSuperview();
        m_targets.erase(old);
    }

    // Only http and https URLs are looked up. On a hit the image is applied at once, and the
    // completion runs before load returns.
    if (auto cached = isNetworkURL(url) ? m_cache->imageForURL(url) : nullptr) {
        apply(cached);
        if (completion)
            completion(cached, std::nullopt);
        return;
    }
    // Reached only on a cache miss. A non-network URL gets its placeholder and then fails at once
    // with kImageLoaderBadURL.
    apply(placeholder);
    if (!isNetworkURL(url)) {
        if (completion)
            completion(nullptr, loaderError(kImageLoaderBadURL, "not an http(s) URL"));
        return;
    }

    // Each request for a key gets a fresh number. If a view asks for A (1) and then B (2), A's
    // reply finds 2 stored and is dropped.
    const std::uint64_t generation = m_nextGeneration++;
    Target target;
    target.view = view;
    target.generation = generation;
    if (showIndicator) {
        auto indicator = ui::ActivityIndicator::create(ui::ActivityIndicatorStyle::Gray);
        const ui::Size size = indicator->sizeThatFits({});
        const ui::Rect area = view->bounds();
        // Centred in the view's bounds: a 200 by 100 view at the origin and a 20 by 20 spinner
        // give the frame 90, 40, 20, 20.
        indicator->setFrame({ area.origin.x + (area.size.width - size.width) / 2,
                              area.origin.y + (area.size.height - size.height) / 2, size.width, size.height });
        indicator->setAutoresizingMask(ui::Autoresizing::FlexibleMargins);
        view->addSubview(indicator);
        indicator->startAnimating();
        target.indicator = indicator;
    }
    m_targets[key] = target;

    std::weak_ptr<bool> alive = m_alive;
    loadImage(url, [this, alive, key, generation, apply = std::move(apply), completion = std::move(completion)](
                       const std::shared_ptr<ui::Image>& image, const std::optional<core::Error>& error) {
        // Checked first, because after the loader is destroyed this callback must not touch this.
        if (alive.expired())
            return;
        auto it = m_targets.find(key);
        if (it == m_targets.end() || it->second.generation != generation)
            return; // re-targeted or cancelled
        auto targetView = it->second.view.lock();
        auto indicator = it->second.indicator.lock();
        // Erased before applying, so a completion that starts a new load for the same view
        // installs a fresh target.
        m_targets.erase(it);
        if (!targetView)
            return; // destroyed before the reply
        if (indicator)
            indicator->removeFromSuperview();
        // On failure the placeholder stays, and only the completion learns of the error.
        if (image)
            apply(image);
        if (completion)
            completion(image, error);
    });
}

void ImageLoader::loadImage(const std::string& url, Completion completion)
{
    if (!isNetworkURL(url)) {
        if (completion)
            completion(nullptr, loaderError(kImageLoaderBadURL, "not an http(s) URL"));
        return;
    }
    if (auto cached = m_cache->imageForURL(url)) {
        if (completion)
            completion(cached, std::nullopt);
        return;
    }
    // A fetch already running for the URL gains one more waiter instead of a second request.
    if (auto running = m_inFlight.find(url); running != m_inFlight.end()) {
        running->second.waiters.push_back(std::move(completion));
        return;
    }
    // With no client of its own, the shared one is looked up at each fetch. Having none is
    // reported with the bad-URL code.
    auto client = m_client ? m_client : net::HttpClient::shared();
    if (!client) {
        if (completion)
            completion(nullptr, loaderError(kImageLoaderBadURL, "no HTTP client"));
        return;
    }
    // The entry exists before send, so a reply delivered while send is still running finds its
    // waiters.
    m_inFlight[url].waiters.push_back(std::move(completion));

    net::HttpRequest request;
    request.url = url;
    request.timeout = 30;
    std::weak_ptr<bool> alive = m_alive;
    auto task = client->send(std::move(request), [this, alive, url](const net::HttpResponse& response,
                                                                     const std::optional<core::Error>& error) {
        if (alive.expired())
            return;
        finish(url, response.body, error);
    });
    // Looked up again rather than held, since that early reply may already have erased the entry.
    if (auto it = m_inFlight.find(url); it != m_inFlight.end())
        it->second.task = std::move(task);
}

void ImageLoader::finish(const std::string& url, std::string bytes, const std::optional<core::Error>& error)
{
    if (error) {
        deliver(url, nullptr, error);
        return;
    }
    // Decoding a large picture takes a while: it runs on a worker while the
    // fetch still counts as in flight, so a view asking for the URL meanwhile
    // waits for the same picture.
    std::weak_ptr<bool> alive = m_alive;
    // The cache is captured by shared pointer, so it outlives the loader for as long as the decode
    // runs; the worker never uses this.
    core::DispatchQueue::global().async([this, alive, url, bytes = std::move(bytes), cache = m_cache]() mutable {
        std::string failure;
        auto image = ui::Image::fromData(bytes, 1, {}, &failure);
        if (image)
            cache->store(url, image, bytes);
        // The cache goes back to the main loop, where its last owner lets it go.
        core::MainLoop::main().post([this, alive, url, image, failure, cache = std::move(cache)] {
            // Checked on the main loop before this is used.
            if (alive.expired())
                return;
            std::optional<core::Error> outcome;
            if (!image)
                outcome = loaderError(kImageLoaderCannotDecode, failure);
            deliver(url, image, outcome);
        });
    });
}

void ImageLoader::deliver(const std::string& url, const std::shared_ptr<ui::Image>& image,
                          const std::optional<core::Error>& outcome)
{
    auto it = m_inFlight.find(url);
    if (it == m_inFlight.end())
        return;
    // Waiters are moved out and the entry erased before any runs. A waiter that asks for the same
    // URL then starts a new fetch instead of joining this finished one.
    auto waiters = std::move(it->second.waiters);
    m_inFlight.erase(it);
    if (outcome)
        SK_LOG_WARN("image %s not loaded: %s", url.c_str(), outcome->description.c_str());
    for (auto& waiter : waiters) {
        if (waiter)
            waiter(image, outcome);
    }
}

} // namespace services
