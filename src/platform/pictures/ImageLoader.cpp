/*
 * Puts network pictures into views by keeping two maps that meet only at the URL. m_targets holds,
 * per view and state, what each view waits for, along with a generation number. m_inFlight holds
 * one fetch per URL with every waiter for it. A request runs through load, then request, then
 * readDisk or download, then downloaded and decode, and ends in deliver, which closes the fetch,
 * fills the memory cache and calls each waiter back. Work done on workers or by the network holds
 * the loader weakly, so a loader let go of hands nothing back.
 */
#include "platform/pictures/ImageLoader.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/RunThenOnMain.h"
#include "platform/core/SharedSlot.h"
#include "platform/core/WeakCall.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"
#include "platform/pictures/DecodeWorkers.h"
#include "platform/pictures/ImageCache.h"
#include "platform/pictures/ImageDownload.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

#include <cstdio>
#include <string_view>

namespace pictures {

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

// Used only by the log line deliver writes once nothing is in flight.
double megabytes(std::size_t bytes)
{
    return static_cast<double>(bytes) / ImageCache::kBytesPerMB;
}

// Shows a picture in `view` while it is there.
std::function<void(const std::shared_ptr<ui::Image>&)> showIn(const std::shared_ptr<ui::ImageView>& view)
{
    return core::weakCall(std::weak_ptr<ui::ImageView>(view),
        [](ui::ImageView& target, const std::shared_ptr<ui::Image>& image) { target.setImage(image); });
}


// The slot's factory passes a null client and a null cache, so each download resolves
// HttpClient::sharedInstance() at the time it starts, and the cache is a fresh ImageCache.
core::SharedSlot<ImageLoader>& sharedLoader()
{
    // No client of its own: it follows whatever HTTP client is shared at the time of each fetch.
    static auto* slot = new core::SharedSlot<ImageLoader>([] { return ImageLoader::create(nullptr, nullptr); });
    return *slot;
}

} // namespace

std::shared_ptr<ImageLoader> ImageLoader::sharedInstance()
{
    return sharedLoader().get();
}

void ImageLoader::setSharedInstance(std::shared_ptr<ImageLoader> loader)
{
    sharedLoader().set(std::move(loader));
}

std::shared_ptr<ImageLoader> ImageLoader::create(std::shared_ptr<net::HttpClient> client, std::shared_ptr<ImageCache> cache,
                                                 std::size_t workers)
{
    return adopt(new ImageLoader(std::move(client), std::move(cache), workers));
}

// A null cache is replaced here, so m_cache is never null and no method checks it.
ImageLoader::ImageLoader(std::shared_ptr<net::HttpClient> client, std::shared_ptr<ImageCache> cache, std::size_t workers)
    : m_client(std::move(client))
    , m_cache(cache ? std::move(cache) : std::make_shared<ImageCache>())
    , m_workers(DecodeWorkers::create("image-loader", workers))
{
}

ImageLoader::~ImageLoader()
{
    // What the cancellations hand back finds the loader gone.
    auto fetches = std::move(m_inFlight);
    // Each fetch's task is cancelled and its download discarded. Waiters are dropped without being
    // called, because the map was emptied before these calls.
    for (auto& [url, fetch] : fetches) {
        if (fetch.task)
            fetch.task->cancel();
        if (fetch.download)
            fetch.download->discard(); // its file goes now, not when the transport lets go of it
    }
    // Spinners live in the views, which may outlive the loader, so they are taken out here; the
    // targets themselves simply die with the map.
    for (auto& [key, target] : m_targets) {
        if (auto indicator = target.indicator.lock())
            indicator->removeFromSuperview();
    }
    // m_workers goes last: its workers finish what they run and drop the rest.
}

std::shared_ptr<ui::Image> ImageLoader::cachedImage(const std::string& url)
{
    return m_cache->memoryImageForURL(url);
}

void ImageLoader::setImage(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
                           std::shared_ptr<ui::Image> placeholder, bool showIndicator, Completion completion,
                           std::optional<DecodeTarget> size)
{
    // A null view gets nothing: no placeholder and no completion.
    if (!view)
        return;
    // forView is read now, so a view resized while its picture loads still gets the size it had
    // when asked.
    load(view, -1, url, size ? *size : DecodeTarget::forView(*view), std::move(placeholder), showIndicator,
         std::move(completion), showIn(view));
}

void ImageLoader::setImage(const std::shared_ptr<ui::Button>& button, unsigned state, const std::string& url,
                           std::shared_ptr<ui::Image> placeholder, bool showIndicator, Completion completion,
                           std::optional<DecodeTarget> size)
{
    if (!button)
        return;
    // Each button state is its own target, so the normal and highlighted pictures of one button
    // load and replace independently.
    load(button, static_cast<long>(state), url, size ? *size : DecodeTarget::forView(*button), std::move(placeholder),
         showIndicator, std::move(completion),
         core::weakCall(std::weak_ptr<ui::Button>(button),
             [state](ui::Button& target, const std::shared_ptr<ui::Image>& image) { target.setImage(image, state); }));
}

// Only targets are forgotten; the fetch keeps running for its other waiters. This view's landed
// callback later finds no target and returns without calling the completion.
void ImageLoader::cancel(const ui::View* view)
{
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
    // Runs at the start of each load, so targets of destroyed views do not pile up in the map.
    std::erase_if(m_targets, [](const auto& entry) { return entry.second.view.expired(); });
}

void ImageLoader::load(const std::shared_ptr<ui::View>& view, long state, const std::string& url,
                       const DecodeTarget& size, std::shared_ptr<ui::Image> placeholder, bool showIndicator,
                       Completion completion, Apply apply)
{
    sweep();
    const TargetKey key { view.get(), state };
    // A new request for the view replaces whatever it waited for.
    if (auto old = m_targets.find(key); old != m_targets.end()) {
        if (auto indicator = old->second.indicator.lock())
            indicator->removeFromSuperview();
        m_targets.erase(old);
    }

    // Only a picture already decoded shows at once: anything else would
    // decode here, on the main loop.
    std::shared_ptr<ui::Image> cached;
    // memoryImage gets the size, so a cached picture decoded smaller than this view needs does not
    // count and is fetched again at the right size.
    if (isNetworkURL(url))
        cached = m_cache->memoryImage(url, size);
    if (cached) {
        apply(cached);
        if (completion)
            completion(cached, std::nullopt);
        return;
    }
    // The placeholder is applied even when it is null.
    apply(placeholder);
    if (!isNetworkURL(url)) {
        if (completion)
            completion(nullptr, loaderError(kImageLoaderBadURL, "not an http(s) URL"));
        return;
    }

    // Generations start at 1 and only grow. For example, load(v, A) gets 1 and then load(v, B)
    // gets 2 under the same key; when A arrives, landed sees 2 ≠ 1 and returns, so v never shows
    // A.
    const std::uint64_t generation = m_nextGeneration++;
    Target target;
    target.view = view;
    target.generation = generation;
    if (showIndicator) {
        auto indicator = ui::ActivityIndicator::create(ui::ActivityIndicatorStyle::Gray);
        const ui::Size indicatorSize = indicator->sizeThatFits({});
        const ui::Rect area = view->bounds();
        // Centres the spinner: bounds at (0,0) sized 100×80 with a 20×20 spinner give the frame
        // (40, 30, 20, 20).
        indicator->setFrame({ area.origin.x + (area.size.width - indicatorSize.width) / 2,
                              area.origin.y + (area.size.height - indicatorSize.height) / 2, indicatorSize.width,
                              indicatorSize.height });
        indicator->setAutoresizingMask(ui::Autoresizing::FlexibleMargins);
        view->addSubview(indicator);
        indicator->startAnimating();
        target.indicator = indicator;
    }
    m_targets[key] = target;

    Completion landed = core::weakCall(weakSelf(this),
        [key, generation, apply = std::move(apply), completion = std::move(completion)](
            ImageLoader& self, const std::shared_ptr<ui::Image>& image, const std::optional<core::Error>& error) {
            // The target is looked up again because it may have been cancelled, swept or replaced
            // since the request.
            auto it = self.m_targets.find(key);
            if (it == self.m_targets.end() || it->second.generation != generation)
                return; // re-targeted or cancelled
            auto targetView = it->second.view.lock();
            auto indicator = it->second.indicator.lock();
            // Erased before apply and completion run, so a completion that calls setImage for the
            // same view starts cleanly instead of replacing this target.
            self.m_targets.erase(it);
            if (!targetView)
                return; // destroyed before the picture came
            if (indicator)
                indicator->removeFromSuperview();
            // On failure the image is null, so the placeholder stays and only the completion hears
            // of the error.
            if (image)
                apply(image);
            if (completion)
                completion(image, error);
        });
    request(url, { size, std::move(landed) });
}

// No target is recorded, so cancel cannot stop this completion; it runs unless the loader is gone.
void ImageLoader::loadImage(const std::string& url, Completion completion, DecodeTarget size)
{
    if (!isNetworkURL(url)) {
        if (completion)
            completion(nullptr, loaderError(kImageLoaderBadURL, "not an http(s) URL"));
        return;
    }
    if (auto cached = m_cache->memoryImage(url, size)) {
        if (completion)
            completion(cached, std::nullopt);
        return;
    }
    request(url, { size, std::move(completion) });
}

void ImageLoader::request(const std::string& url, Waiter waiter)
{
    // Any later request for a running URL only adds a waiter. Its size counts only if it arrives
    // before readDisk or decode calls sizeFor; otherwise deliver sends it round again.
    if (auto running = m_inFlight.find(url); running != m_inFlight.end()) {
        running->second.waiters.push_back(std::move(waiter));
        return;
    }
    Fetch& fetch = m_inFlight[url];
    fetch.waiters.push_back(std::move(waiter));
    // started is set once per fetch, so timeout messages and the logged delay include any disk
    // read that fell back to a download.
    fetch.started = core::Clock::sharedInstance()->now();
    if (m_cache->hasBytes(url))
        readDisk(url);
    else
        download(url);
}

DecodeTarget ImageLoader::sizeFor(const std::string& url) const
{
    auto it = m_inFlight.find(url);
    if (it == m_inFlight.end() || it->second.waiters.empty())
        return DecodeTarget::screen();
    // With no waiters it falls back to screen size; otherwise all sizes are joined so that one
    // decode serves everyone.
    DecodeTarget size = it->second.waiters.front().size;
    for (const auto& waiter : it->second.waiters)
        size = size.joined(waiter.size);
    return size;
}

void ImageLoader::readDisk(const std::string& url)
{
    // The size is fixed here, before the worker runs.
    const DecodeTarget size = sizeFor(url);
    // The read ends its fetch, which the views asking for the address wait
    // for; the loader's going ends it.
    core::runThenOnMain(weakSelf(this),
        [url, size, cache = m_cache, before = m_beforeDecode]() mutable {
            if (before)
                before(url);
            auto image = cache->diskImage(url, size);
            // The cache travels back in Decoded, so the worker's reference is released on the main
            // loop.
            return Decoded { std::move(image), {}, std::move(cache) };
        },
        [url, size](ImageLoader& self, Decoded read) {
            // A failed read keeps the fetch and its waiters in flight and goes to the network
            // instead.
            if (read.image)
                self.deliver(url, read.image, size, std::nullopt);
            else
                self.download(url); // gone, or no longer a picture
        },
        *m_workers)
        .detach();
}

void ImageLoader::download(const std::string& url)
{
    // A loader made without a client follows the shared client of the moment, so each download may
    // use a different one.
    auto client = m_client ? m_client : net::HttpClient::sharedInstance();
    if (!client) {
        // Ends the fetch at once, and every waiter gets the error.
        deliver(url, nullptr, {}, loaderError(kImageLoaderBadURL, "no HTTP client"));
        return;
    }
    auto download = m_cache->newDownload();
    net::HttpRequest request;
    request.url = url;
    request.timeout = kIdleTimeout;
    request.overallTimeout = kOverallTimeout;
    request.maxReplyBytes = kMaxPictureBytes;
    // append's result goes back to the client, which refuses the bytes once the download fails or
    // is discarded.
    request.replySink = [download](std::string_view bytes) { return download->append(bytes); };
    // Locked by hand, not through weakCall: the file goes even when nobody is left to decode it.
    auto task = client->send(std::move(request), [weak = weakSelf(this), url, download](
                                                     const net::HttpResponse&, const std::optional<core::Error>& error) {
        auto self = weak.lock();
        // Discarded on error too; downloaded still reads failure() from it to explain what
        // happened.
        if (error || !self)
            download->discard(); // no picture, or nobody left to decode it
        if (!self)
            return;
        self->downloaded(url, download, error);
    });
    // Looked up with find rather than operator[], so a fetch already ended by the time send
    // returns is not recreated as an empty entry.
    if (auto it = m_inFlight.find(url); it != m_inFlight.end()) {
        it->second.task = std::move(task);
        it->second.download = std::move(download);
    }
}

void ImageLoader::downloaded(const std::string& url, const std::shared_ptr<ImageDownload>& download,
                             const std::optional<core::Error>& error)
{
    if (!error) {
        decode(url, download);
        return;
    }
    auto outcome = *error;
    // A storage failure outranks whatever the transport reported, because it is the cause of the
    // refused bytes.
    if (auto why = download->failure(); !why.empty()) { // neither the disk nor memory took the bytes
        outcome.code = kImageLoaderCannotStore;
        outcome.domain = kImageLoaderErrorDomain;
        outcome.description = why;
    }
    if (outcome.domain == core::kHttpClientErrorDomain && outcome.code == core::kErrorTimedOut) {
        auto it = m_inFlight.find(url);
        // Tells which limit ran out by the elapsed time: started 100, now 160 gives took 60 ≥ 60 −
        // 1e-6, so the overall message; took 35 gives the idle message "no byte for 30 s".
        const double took = it == m_inFlight.end() ? 0 : core::Clock::sharedInstance()->now() - it->second.started;
        // 96 chars holds both messages at these limits; snprintf would cut a longer one.
        char why[96];
        if (took >= kOverallTimeout - 1e-6)
            std::snprintf(why, sizeof why, "timed out: still loading after %.0f s, the limit for a picture", kOverallTimeout);
        else
            std::snprintf(why, sizeof why, "timed out: no byte for %.0f s", kIdleTimeout);
        outcome.description = why;
    }
    deliver(url, nullptr, {}, outcome);
}

void ImageLoader::decode(const std::string& url, std::shared_ptr<ImageDownload> download)
{
    // Decoding a large picture takes a while: it runs on a worker while the
    // fetch still counts as in flight, so a view asking for the URL meanwhile
    // waits for the same picture. The decode ends the fetch; the loader's
    // going ends it.
    const DecodeTarget size = sizeFor(url);
    core::runThenOnMain(weakSelf(this),
        [url, size, download = std::move(download), cache = m_cache, before = m_beforeDecode]() mutable {
            if (before)
                before(url);
            Decoded decoded;
            decoded.image = download->decode(size, cache->folder(), &decoded.failure);
            // Bytes held in memory are not kept: the disk could not take them.
            if (auto file = download->file(); decoded.image && file && !download->isDiscarded())
                cache->keepDownload(url, *file);
            // Runs in every case, so a download that failed to decode, or was held in memory, lets
            // go of its bytes here on the worker.
            download->discard();
            decoded.cache = std::move(cache);
            return decoded;
        },
        [url, size](ImageLoader& self, Decoded decoded) {
            std::optional<core::Error> outcome;
            if (!decoded.image)
                outcome = loaderError(kImageLoaderCannotDecode, decoded.failure);
            self.deliver(url, decoded.image, size, outcome);
        },
        *m_workers)
        .detach();
}

void ImageLoader::deliver(const std::string& url, const std::shared_ptr<ui::Image>& image,
                          const DecodeTarget& decodedFor, const std::optional<core::Error>& outcome)
{
    auto it = m_inFlight.find(url);
    // A fetch already ended makes a second delivery for its URL a no-op.
    if (it == m_inFlight.end())
        return;
    // Waiters are moved out and the fetch erased before any completion runs, so a completion
    // asking for the same URL starts a new fetch rather than joining this one.
    auto waiters = std::move(it->second.waiters);
    const double took = core::Clock::sharedInstance()->now() - it->second.started;
    m_inFlight.erase(it);
    if (outcome)
        SK_LOG_WARN("image %s not loaded: %s", url.c_str(), outcome->description.c_str());
    else if (image)
        SK_LOG_INFO("image %s: %d x %d, %.2f s after it was asked for", url.c_str(), image->pixelWidth(),
                    image->pixelHeight(), took);
    if (image)
        m_cache->keep(url, image, decodedFor);
    // All there is of the picture serves every size.
    const bool whole = image && !decodedFor.isMetBy(*image);
    std::vector<Waiter> wantMore;
    for (auto& waiter : waiters) {
        // Otherwise a waiter that joined after sizeFor ran and needs more pixels is sent round
        // again. Because the fetch is gone, it starts a new one, read from disk when the cache now
        // holds the bytes.
        if (image && !whole && !waiter.size.isMetBy(*image)) {
            // Came to wait while a smaller decode ran: decoded again for it.
            wantMore.push_back(std::move(waiter));
            continue;
        }
        if (waiter.completion)
            waiter.completion(image, outcome);
    }
    for (auto& waiter : wantMore)
        request(url, std::move(waiter));
    // Checked after the re-requests, so this logs only when nothing at all is left in flight.
    if (m_inFlight.empty())
        SK_LOG_INFO("pictures at rest: %zu decoded in memory, %.1f MB of %.0f MB", m_cache->memoryCount(),
                    megabytes(m_cache->memoryBytes()), megabytes(m_cache->budgetBytes()));
}

} // namespace pictures
