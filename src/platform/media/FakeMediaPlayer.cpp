/*
 * Implements the test player. Each MediaPlayer call appends its text to m_calls and stores what it
 * was given, so a test can check both the order of the calls and the values last handed over.
 * Queries read back those fields or what the test set. The send methods wrap one report in a
 * lambda for send, which delivers it only while the delegate stored by attach is alive. A detach
 * or releasePlayer clears that delegate, after which reports are dropped.
 */
#include "platform/media/FakeMediaPlayer.h"

#include "platform/media/MediaPlayerDelegate.h"
#include "platform/media/StreamAddress.h"

namespace media {

std::shared_ptr<FakeMediaPlayer> FakeMediaPlayer::create()
{
    return std::shared_ptr<FakeMediaPlayer>(new FakeMediaPlayer());
}

bool FakeMediaPlayer::called(const std::string& prefix) const
{
    // A linear search over every recorded call; a short prefix such as "set" matches all setters,
    // so a test needs one long enough to pick a single call.
    for (const auto& call : m_calls) {
        if (call.starts_with(prefix))
            return true;
    }
    return false;
}

void FakeMediaPlayer::attach(const std::shared_ptr<ui::View>& host, const std::weak_ptr<MediaPlayerDelegate>& delegate)
{
    // A null host counts as a detach, and the delegate is dropped with it so that reports stop.
    m_calls.push_back(host ? "attach" : "detach");
    m_host = host;
    m_delegate = host ? delegate : std::weak_ptr<MediaPlayerDelegate> {};
}

void FakeMediaPlayer::releasePlayer()
{
    m_calls.push_back("releasePlayer");
    m_host.reset();
    m_delegate.reset();
    m_playing = false;
}

bool FakeMediaPlayer::setDataSource(const std::string& url, const std::string& header)
{
    // The call is recorded even when refused, and options are cleared before the check, so a
    // refused source also forgets them.
    m_calls.push_back("setDataSource " + url + (header.empty() ? "" : " header=" + header));
    m_options.clear();
    // Accepted only for a network address with a well-formed header; e.g. a header line without a
    // colon makes headerFields answer none.
    const bool accepted = StreamAddress::isNetwork(url) && headerFields(header).has_value();
    m_dataSource = accepted ? url : std::string {};
    return accepted;
}

bool FakeMediaPlayer::setOptions(const std::vector<std::string>& keys, const std::vector<std::string>& values)
{
    std::string call = "setOptions";
    // The recorded text pairs keys and values only up to the shorter list, so a mismatched call
    // shows what could be paired and is then refused with nothing stored.
    for (std::size_t i = 0; i < keys.size() && i < values.size(); ++i)
        call += " " + keys[i] + "=" + values[i];
    m_calls.push_back(call);
    if (keys.size() != values.size())
        return false;
    for (std::size_t i = 0; i < keys.size(); ++i)
        m_options.emplace_back(keys[i], values[i]);
    return true;
}

void FakeMediaPlayer::setBufferSize(std::int64_t bytes)
{
    m_calls.push_back("setBufferSize " + std::to_string(bytes));
    m_bufferSize = bytes;
}

void FakeMediaPlayer::setVideoFillMode(VideoFillMode mode)
{
    m_calls.push_back("setVideoFillMode " + std::to_string(static_cast<int>(mode)));
    m_fillMode = mode;
}

void FakeMediaPlayer::prepareAsync()
{
    m_calls.push_back("prepareAsync");
}

void FakeMediaPlayer::start()
{
    m_calls.push_back("start");
    m_playing = true;
}

void FakeMediaPlayer::pause()
{
    m_calls.push_back("pause");
    m_playing = false;
}

void FakeMediaPlayer::reset()
{
    m_calls.push_back("reset");
    m_playing = false;
    // The duration is cleared too, so a test's setDuration must be repeated after a reset; buffer
    // size, fill mode, host and delegate survive it.
    m_position = 0;
    m_duration = 0;
    m_dataSource.clear();
    m_options.clear();
}

void FakeMediaPlayer::seekTo(std::int64_t milliseconds)
{
    m_calls.push_back("seekTo " + std::to_string(milliseconds));
    m_position = milliseconds;
}

void FakeMediaPlayer::setVideoShown(bool shown)
{
    m_calls.push_back(std::string("setVideoShown ") + (shown ? "1" : "0"));
    m_videoShown = shown;
}

template <typename Report>
void FakeMediaPlayer::send(Report report)
{
    // Locking the weak pointer keeps the delegate alive for the call; with none attached, or one
    // already gone, the report is dropped.
    if (auto delegate = m_delegate.lock())
        report(*delegate);
}

void FakeMediaPlayer::sendPrepared()
{
    send([this](MediaPlayerDelegate& d) { d.mediaPlayerDidPrepare(*this); });
}

void FakeMediaPlayer::sendPlaybackComplete()
{
    send([this](MediaPlayerDelegate& d) { d.mediaPlayerPlaybackComplete(*this); });
}

void FakeMediaPlayer::sendError(std::int64_t code)
{
    // The error carries kMediaErrorDomain and the given code, open-failed by default.
    core::Error error;
    error.domain = kMediaErrorDomain;
    error.code = code;
    error.description = "fake playback error";
    // Captured by reference because delivery happens before this function returns.
    send([&](MediaPlayerDelegate& d) { d.mediaPlayerError(*this, error); });
}

void FakeMediaPlayer::sendInfo(MediaInfo info)
{
    send([&](MediaPlayerDelegate& d) { d.mediaPlayerInfo(*this, info); });
}

void FakeMediaPlayer::sendSetupManagerPreference()
{
    send([this](MediaPlayerDelegate& d) { d.mediaPlayerSetupManagerPreference(*this); });
}

void FakeMediaPlayer::sendSetupPlayerPreference()
{
    send([this](MediaPlayerDelegate& d) { d.mediaPlayerSetupPlayerPreference(*this); });
}

void FakeMediaPlayer::sendBufferingStart()
{
    send([this](MediaPlayerDelegate& d) { d.mediaPlayerBufferingStart(*this); });
}

void FakeMediaPlayer::sendBufferingUpdate(int percent)
{
    send([&](MediaPlayerDelegate& d) { d.mediaPlayerBufferingUpdate(*this, percent); });
}

void FakeMediaPlayer::sendBufferingEnd()
{
    send([this](MediaPlayerDelegate& d) { d.mediaPlayerBufferingEnd(*this); });
}

void FakeMediaPlayer::sendDownloadRate(int kilobytesPerSecond)
{
    send([&](MediaPlayerDelegate& d) { d.mediaPlayerDownloadRate(*this, kilobytesPerSecond); });
}

void FakeMediaPlayer::sendCacheNotAvailable()
{
    send([this](MediaPlayerDelegate& d) { d.mediaPlayerCacheNotAvailable(*this); });
}

} // namespace media
