/*
 * Plays a network stream through libmpv into a VideoView at the back of the attached host, and
 * turns the session's events into delegate reports. A state field (Idle, Initialized, Preparing,
 * Prepared, Started, Paused, Completed, Failed) decides which calls act and which events are still
 * reported. A generation counter, raised by setDataSource and reset, lets queued work and nested
 * reports notice that their stream is gone. ensureSession makes the MpvSession and its renderer
 * lazily, on attach or open; releasePlayer and the destructor drop the renderer before closing the
 * session. Session callbacks reach the player only through weak references.
 */
#include "platform/media/MpvMediaPlayer.h"

#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunThenOnMain.h"
#include "platform/core/WeakCall.h"
#include "platform/media/MediaPlayerDelegate.h"
#include "platform/media/MpvSession.h"
#include "platform/media/MpvVideoRenderer.h"
#include "platform/media/StreamAddress.h"
#include "platform/media/VideoFrameSlot.h"
#include "platform/media/VideoView.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace media {

std::shared_ptr<MpvMediaPlayer> MpvMediaPlayer::create()
{
    // Made as a shared_ptr from the start, because ensureSession and postToOwner rely on
    // weak_from_this.
    auto player = std::shared_ptr<MpvMediaPlayer>(new MpvMediaPlayer());
    // As on the phone, a video does not play on out of sight: it pauses when
    // the application goes to the background, and the screen showing it
    // starts it again when the application is back.
    core::NotificationCenter::defaultCenter().addObserver(player.get(), core::kAppDidEnterBackground,
        core::weakTarget(std::weak_ptr<MpvMediaPlayer>(player), [](MpvMediaPlayer& self) {
            // Only a playing stream is paused; nothing in this player resumes it.
            if (!self.isPlaying())
                return;
            SK_LOG_INFO("the application is in the background: playback pauses");
            self.pause();
        }));
    return player;
}

MpvMediaPlayer::MpvMediaPlayer()
    : m_videoView(VideoView::create())
{
}

MpvMediaPlayer::~MpvMediaPlayer()
{
    // The observer was registered under this pointer, so it is removed the same way.
    core::NotificationCenter::defaultCenter().removeObserver(this);
    // The renderer first: it works on the core.
    m_renderer.reset();
    if (m_session)
        m_session->close();
}

bool MpvMediaPlayer::ensureSession()
{
    if (m_session)
        return true;
    // Each event goes through a weak reference, so a callback arriving after the player is gone
    // does nothing.
    const std::weak_ptr<MpvMediaPlayer> weak = weak_from_this();
    MpvSession::Events events;
    events.on_loaded = core::weakCall(weak, &MpvMediaPlayer::streamLoaded);
    events.on_failed = core::weakCall(weak, &MpvMediaPlayer::streamFailed);
    events.on_ended = core::weakCall(weak, &MpvMediaPlayer::streamEnded);
    events.on_buffering = core::weakCall(weak, &MpvMediaPlayer::buffering);
    events.on_bufferingProgress = core::weakCall(weak, &MpvMediaPlayer::bufferingProgress);
    events.on_downloadSpeed = core::weakCall(weak, &MpvMediaPlayer::downloadSpeed);
    events.on_seekDone = core::weakCall(weak, &MpvMediaPlayer::seekDone);
    // The video size goes straight to the view's frame slot, not through the player's state.
    events.on_videoSize = [slot = m_videoView->frameSlot()](int width, int height) {
        slot->setVideoSize({ width, height });
    };
    auto session = MpvSession::open(true, std::move(events));
    if (!session)
        return false;
    auto renderer = MpvVideoRenderer::create(session, m_videoView->frameSlot(),
                                             core::weakCall(weak, &MpvMediaPlayer::firstFrame));
    // If the renderer cannot be made, the session is closed and nothing is kept, so the next call
    // tries both again.
    if (!renderer) {
        session->close();
        return false;
    }
    m_session = std::move(session);
    m_renderer = std::move(renderer);
    return true;
}

void MpvMediaPlayer::attach(const std::shared_ptr<ui::View>& host, const std::weak_ptr<MediaPlayerDelegate>& delegate)
{
    // Detaching leaves the session and playback as they are; only the picture and the reports go.
    if (!host) {
        m_videoView->removeFromSuperview();
        m_delegate.reset();
        return;
    }
    m_delegate = delegate;
    m_videoView->setFrame(host->bounds());
    m_videoView->setAutoresizingMask(ui::Autoresizing::FlexibleSize);
    m_videoView->setHidden(!m_videoShown);
    // Index 0 places the video behind the host's other subviews.
    host->insertSubview(m_videoView, 0);
    m_videoView->layoutIfNeeded();
    // Starting the core now saves that time on the first prepare; a core that
    // does not start is reported then.
    ensureSession();
    // The preference report is posted rather than sent now, so the delegate hears it after attach
    // has returned.
    core::postToOwner(weak_from_this(), [](MpvMediaPlayer& self) {
        self.report([&](MediaPlayerDelegate& d) { d.mediaPlayerSetupManagerPreference(self); });
    });
}

void MpvMediaPlayer::releasePlayer()
{
    // reset stops the stream while the session still exists; then the renderer goes before the
    // session is closed.
    reset();
    attach(nullptr, {});
    m_renderer.reset();
    if (m_session)
        m_session->close();
    m_session.reset();
}

bool MpvMediaPlayer::setDataSource(const std::string& url, const std::string& header)
{
    // A new source stops whatever was open, so that stream cannot report into the new one.
    if (m_state != State::Idle)
        reset();
    // Raised even from Idle, so a failure already queued for an earlier source is dropped.
    ++m_generation;
    const auto fields = headerFields(header);
    if (!StreamAddress::isNetwork(url) || !fields) {
        SK_LOG_WARN("media source refused: %s%s", StreamAddress::forLog(url).c_str(),
                    fields ? "" : " (malformed header)");
        // Remembered so that prepareAsync reports an unsupported address rather than a missing
        // source.
        m_addressRefused = true;
        return false;
    }
    m_url = url;
    m_headerFields = *fields;
    m_state = State::Initialized;
    return true;
}

bool MpvMediaPlayer::setOptions(const std::vector<std::string>& keys, const std::vector<std::string>& values)
{
    if (keys.size() != values.size()) {
        SK_LOG_WARN("stream options ignored: %zu keys for %zu values", keys.size(), values.size());
        return false;
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Only the three known values are honoured: -1 means live, while 0 and -2 both leave the
        // stream not live.
        if (keys[i] == "-rtmp_live" && (values[i] == "-1" || values[i] == "0" || values[i] == "-2"))
            m_live = values[i] == "-1";
        else
            SK_LOG_INFO("stream option %s=%s not known; ignored", keys[i].c_str(), values[i].c_str());
    }
    return true;
}

void MpvMediaPlayer::setBufferSize(std::int64_t bytes)
{
    // Negative sizes become 0; the value is handed to the next load.
    m_bufferSize = std::max<std::int64_t>(bytes, 0);
}

void MpvMediaPlayer::setVideoFillMode(VideoFillMode mode)
{
    m_videoView->setFillMode(mode);
}

void MpvMediaPlayer::prepareAsync()
{
    // A second call while opening is ignored, so the stream is loaded once.
    if (m_state == State::Preparing)
        return;
    if (m_url.empty()) {
        m_state = State::Failed;
        // The failure is posted rather than sent, so the delegate hears it after prepareAsync
        // returns.
        postFailure(m_addressRefused ? kMediaErrorUnsupportedAddress : kMediaErrorNoDataSource,
                    m_addressRefused ? "the address is not a network stream" : "no data source");
        return;
    }
    // From Failed a prepare may try again; a stream that is open already is not reopened.
    if (m_state != State::Initialized && m_state != State::Failed) {
        SK_LOG_DEBUG("prepare ignored: the stream is open already");
        return;
    }
    m_state = State::Preparing;
    // Opening waits for the main loop and carries the current generation; a reset or a new source
    // in between makes openStream return.
    core::postToOwner(weak_from_this(), [generation = m_generation](MpvMediaPlayer& self) { self.openStream(generation); });
}

void MpvMediaPlayer::openStream(std::uint64_t generation)
{
    if (generation != m_generation || m_state != State::Preparing)
        return;
    // The delegate may reset the player or set a new source from this report, so the check is
    // repeated before loading.
    report([&](MediaPlayerDelegate& d) { d.mediaPlayerSetupPlayerPreference(*this); });
    if (generation != m_generation || m_state != State::Preparing)
        return;
    if (!ensureSession()) {
        fail({ kMediaErrorDomain, kMediaErrorBackendUnavailable, std::nullopt, std::nullopt, "libmpv did not start" });
        return;
    }
    // Frames are accepted again and the renderer rearmed before the load, since reset cleared the
    // frame slot.
    m_videoView->frameSlot()->acceptFrames();
    m_renderer->rearm();
    SK_LOG_INFO("opening %s%s", StreamAddress::forLog(m_url).c_str(), m_live ? " (live)" : "");
    // A load refused at once is reported here; failures after that arrive through streamFailed.
    if (!m_session->load({ m_url, m_headerFields, m_live, m_bufferSize }))
        fail({ kMediaErrorDomain, kMediaErrorOpenFailed, std::nullopt, std::nullopt, "libmpv refused the stream" });
}

void MpvMediaPlayer::start()
{
    switch (m_state) {
    // After the end, start plays again from the beginning: seek to 0, then unpause.
    case State::Completed:
        m_session->seek(0);
        [[fallthrough]];
    case State::Prepared:
    case State::Paused:
        m_session->setPaused(false);
        m_state = State::Started;
        return;
    // Start does nothing from Idle, Initialized, Preparing, Failed, or when already Started.
    default:
        return;
    }
}

void MpvMediaPlayer::pause()
{
    if (m_state != State::Started)
        return;
    m_session->setPaused(true);
    m_state = State::Paused;
}

void MpvMediaPlayer::reset()
{
    ++m_generation;
    // libmpv is told to stop only when something was set or loaded; from Idle it is left alone.
    if (m_session && m_state != State::Idle)
        m_session->stop();
    m_state = State::Idle;
    m_url.clear();
    m_headerFields.clear();
    m_addressRefused = false;
    m_live = false;
    // The last picture is cleared so that a new stream does not show the old one.
    m_videoView->frameSlot()->clear();
}

bool MpvMediaPlayer::isOpen() const
{
    // Open means a stream has loaded and has not been reset or failed; seeks, positions and most
    // buffering reports count only then.
    return m_session
        && (m_state == State::Prepared || m_state == State::Started || m_state == State::Paused
            || m_state == State::Completed);
}

bool MpvMediaPlayer::isPlaying() const
{
    return m_state == State::Started;
}

void MpvMediaPlayer::seekTo(std::int64_t milliseconds)
{
    if (!isOpen())
        return;
    // Negative positions clamp to 0; e.g. 2500 ms becomes a seek to 2.5 s.
    m_session->seek(static_cast<double>(std::max<std::int64_t>(milliseconds, 0)) / 1000.0);
    // At the end the core holds paused; a seek leaves the end behind.
    if (m_state == State::Completed)
        m_state = State::Paused;
}

std::int64_t MpvMediaPlayer::currentPosition() const
{
    // Seconds become rounded milliseconds, e.g. 1.2346 s gives 1235.
    return isOpen() ? std::llround(m_session->position() * 1000.0) : 0;
}

std::int64_t MpvMediaPlayer::duration() const
{
    return isOpen() ? std::llround(m_session->duration() * 1000.0) : 0;
}

void MpvMediaPlayer::setVideoShown(bool shown)
{
    // The flag is kept so that a later attach hides or shows the view the same way.
    m_videoShown = shown;
    m_videoView->setHidden(!shown);
}

bool MpvMediaPlayer::isVideoShown() const
{
    return m_videoShown;
}

void MpvMediaPlayer::report(const std::function<void(MediaPlayerDelegate&)>& deliver)
{
    // Locked for the call so the delegate lives through it; without one the report is dropped.
    if (auto delegate = m_delegate.lock())
        deliver(*delegate);
}

void MpvMediaPlayer::fail(core::Error error)
{
    SK_LOG_WARN("media playback failed: %s", error.description.c_str());
    // The state becomes Failed before the report, so a delegate that calls prepareAsync from it
    // can try again.
    m_state = State::Failed;
    report([&](MediaPlayerDelegate& d) { d.mediaPlayerError(*this, error); });
}

void MpvMediaPlayer::postFailure(std::int64_t code, std::string description)
{
    core::postToOwner(weak_from_this(),
        [generation = m_generation, code, description = std::move(description)](MpvMediaPlayer& self) {
            // Dropped when a new source, a reset, or a retried prepare came in between.
            if (generation != self.m_generation || self.m_state != State::Failed)
                return;
            self.fail({ kMediaErrorDomain, code, std::nullopt, std::nullopt, description });
        });
}

void MpvMediaPlayer::streamLoaded()
{
    // Only a load the player is waiting for counts; one arriving after a reset is ignored.
    if (m_state != State::Preparing)
        return;
    m_state = State::Prepared;
    const auto generation = m_generation;
    // Read before the prepared report because the delegate may reset from it; the generation
    // checks then drop the follow-up reports.
    const bool seekable = m_session->isSeekable();
    const bool cached = m_session->hasCache();
    report([&](MediaPlayerDelegate& d) { d.mediaPlayerDidPrepare(*this); });
    if (!seekable && generation == m_generation)
        report([&](MediaPlayerDelegate& d) { d.mediaPlayerInfo(*this, MediaInfo::NotSeekable); });
    if (!cached && generation == m_generation)
        report([&](MediaPlayerDelegate& d) { d.mediaPlayerCacheNotAvailable(*this); });
}

void MpvMediaPlayer::streamFailed(const core::Error& error)
{
    // Ignored when no stream is under way or a failure was already reported, so the delegate hears
    // each failure once.
    if (m_state == State::Idle || m_state == State::Initialized || m_state == State::Failed)
        return;
    fail(error);
}

void MpvMediaPlayer::streamEnded()
{
    // A stream ends only once it has loaded; an end after a reset or failure is ignored.
    if (m_state != State::Started && m_state != State::Paused && m_state != State::Prepared)
        return;
    m_state = State::Completed;
    report([&](MediaPlayerDelegate& d) { d.mediaPlayerPlaybackComplete(*this); });
}

void MpvMediaPlayer::buffering(bool waiting)
{
    if (!isOpen())
        return;
    if (waiting)
        report([&](MediaPlayerDelegate& d) { d.mediaPlayerBufferingStart(*this); });
    else
        report([&](MediaPlayerDelegate& d) { d.mediaPlayerBufferingEnd(*this); });
}

void MpvMediaPlayer::bufferingProgress(int percent)
{
    if (isOpen())
        report([&](MediaPlayerDelegate& d) { d.mediaPlayerBufferingUpdate(*this, percent); });
}

void MpvMediaPlayer::downloadSpeed(std::int64_t bytesPerSecond)
{
    if (m_state == State::Preparing || isOpen()) {
        // Bytes become whole kilobytes, capped at the int range, e.g. 1536000 bytes per second
        // gives 1500.
        const int kilobytes = static_cast<int>(std::min<std::int64_t>(bytesPerSecond / 1024, std::numeric_limits<int>::max()));
        report([&](MediaPlayerDelegate& d) { d.mediaPlayerDownloadRate(*this, kilobytes); });
    }
}

void MpvMediaPlayer::seekDone()
{
    if (isOpen())
        report([&](MediaPlayerDelegate& d) { d.mediaPlayerInfo(*this, MediaInfo::SeekComplete); });
}

void MpvMediaPlayer::firstFrame()
{
    // The first picture is reported unless the player was reset or has failed.
    if (m_state != State::Idle && m_state != State::Failed)
        report([&](MediaPlayerDelegate& d) { d.mediaPlayerInfo(*this, MediaInfo::VideoRenderingStart); });
}

} // namespace media
