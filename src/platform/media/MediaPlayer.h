#pragma once

#include "platform/media/VideoFillMode.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class View;
}

namespace media {

class MediaPlayerDelegate;

// Error codes of the media player's error report (domain kMediaErrorDomain).
inline constexpr const char* kMediaErrorDomain = "media";
inline constexpr std::int64_t kMediaErrorNoDataSource = 1;       // prepare without an accepted address
inline constexpr std::int64_t kMediaErrorUnsupportedAddress = 2; // the address is not a network stream
inline constexpr std::int64_t kMediaErrorBackendUnavailable = 3; // the playback engine did not start
inline constexpr std::int64_t kMediaErrorOpenFailed = 4;         // the stream could not be opened or decoded

// The media player component: plays one network stream into the view it is
// attached to and reports to that view's delegate on the main loop. There is
// one shared instance; every call is made on the main thread.
//
// A stream goes: setDataSource (and setOptions) -> prepareAsync -> the
// prepared report (paused at the start) -> start / pause / seekTo -> the
// complete report at the end; reset returns to the beginning from any point.
// Positions and durations are milliseconds; 0 while nothing is prepared and
// for a stream of unknown length.
class MediaPlayer {
public:
    virtual ~MediaPlayer() = default;

    // The process's player (libmpv) unless a test has put another in place.
    static std::shared_ptr<MediaPlayer> sharedInstance();
    // nullptr goes back to the libmpv player.
    static void setSharedInstance(std::shared_ptr<MediaPlayer> player);

    // Shows the picture at the back of `host`, filling it, and sends the
    // reports to `delegate` (held weakly). A null host detaches: the picture
    // leaves the view and reports go nowhere; playback is left as it is.
    virtual void attach(const std::shared_ptr<ui::View>& host, const std::weak_ptr<MediaPlayerDelegate>& delegate) = 0;
    // Stops playback, detaches and frees the playback engine (its threads and
    // buffers); the next attach or prepare starts a new one.
    virtual void releasePlayer() = 0;

    // The stream to play; a stream under way is reset first. `header` holds
    // extra HTTP request header lines ("Name: value", separated by CRLF),
    // empty for none. Answers false, keeping no address, for anything but a
    // network address (StreamAddress) or a malformed header; the next
    // prepareAsync then reports an error.
    virtual bool setDataSource(const std::string& url, const std::string& header = {}) = 0;
    // Stream options for the next prepare, as key and value lists of one
    // length (false otherwise, nothing kept). Known: "-rtmp_live" with "-1"
    // (a live stream), "0" (recorded) or "-2" (either); other keys are logged
    // and ignored. A new data source or a reset forgets them.
    virtual bool setOptions(const std::vector<std::string>& keys, const std::vector<std::string>& values) = 0;
    // How many bytes of stream to read ahead, from the next prepare on.
    virtual void setBufferSize(std::int64_t bytes) = 0;
    virtual void setVideoFillMode(VideoFillMode mode) = 0;

    // Opens the stream; ends in the prepared report or the error report.
    virtual void prepareAsync() = 0;
    // From prepared or paused; after the end it starts again from the beginning.
    virtual void start() = 0;
    virtual void pause() = 0;
    virtual void reset() = 0;
    virtual bool isPlaying() const = 0;
    virtual void seekTo(std::int64_t milliseconds) = 0;
    virtual std::int64_t currentPosition() const = 0;
    virtual std::int64_t duration() const = 0;
    // Hides or shows the picture; playback goes on either way.
    virtual void setVideoShown(bool shown) = 0;
    virtual bool isVideoShown() const = 0;

protected:
    // The lines of a data source's header, each "Name: value" with a token
    // for a name; none when a line is malformed. Empty lines are skipped.
    static std::optional<std::vector<std::string>> headerFields(const std::string& header);
};

} // namespace media
