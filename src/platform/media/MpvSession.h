#pragma once

#include "platform/core/Error.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct mpv_handle;
struct mpv_event;

namespace media {

// One libmpv player core, used from the main thread. The core wakes the main
// loop when it has news; its events are read there and boiled down to the
// few facts the players report, each for the stream loaded last only (news
// of a stream stopped or replaced is dropped). No config file, script or
// external helper is ever loaded, and audio goes to audioOutput().
class MpvSession : public std::enable_shared_from_this<MpvSession> {
public:
    struct Events {
        std::function<void()> on_loaded;                     // open, paused at the start
        std::function<void(const core::Error&)> on_failed;   // could not open or play it
        std::function<void()> on_ended;                      // reached the end (and holds there)
        std::function<void(bool waiting)> on_buffering;      // stalled for data / going again
        std::function<void(int percent)> on_bufferingProgress;
        std::function<void(std::int64_t bytesPerSecond)> on_downloadSpeed;
        std::function<void()> on_seekDone;
        std::function<void(int width, int height)> on_videoSize; // the picture's display size
    };
    struct Stream {
        std::string url;
        std::vector<std::string> headerFields; // "Name: value"
        bool live { false };
        std::int64_t readAheadBytes { 0 };      // 0: the engine's default
    };

    // A started core; none (logged) when libmpv cannot start. `video` false
    // decodes no picture (an audio player).
    static std::shared_ptr<MpvSession> open(bool video, Events events);
    ~MpvSession();
    MpvSession(const MpvSession&) = delete;
    MpvSession& operator=(const MpvSession&) = delete;

    // Where cores started from now on send their sound: "null" (no device,
    // the default: headless runs and tests) or an mpv audio output ("auto").
    static void setAudioOutput(std::string output);
    static std::string audioOutput();

    // Opens the stream, paused at its start; false when the core refused.
    bool load(const Stream& stream);
    void stop();
    void setPaused(bool paused);
    // Any runtime property of the core (logged when refused).
    void setProperty(const char* name, const std::string& value);
    void seek(double seconds);
    // Seconds; 0 while unknown.
    double position() const;
    double duration() const;
    bool isSeekable() const;
    // Whether the stream is read through the core's read-ahead cache.
    bool hasCache() const;

    // Delivers nothing more, at once (also from inside an event handler);
    // the core itself goes with the last reference.
    void close();
    bool isClosed() const { return m_closed; }

    // For the video renderer, which works on the same core.
    mpv_handle* handle() const { return m_handle; }

private:
    struct Wakeup;
    MpvSession(mpv_handle* handle, Events events);
    void drainEvents();
    void dispatch(const mpv_event& event);
    void propertyChanged(const mpv_event& event);
    bool isCurrent() const { return m_entry != 0 && m_startedEntry == m_entry; }

    mpv_handle* m_handle { nullptr };
    Events m_events;
    std::shared_ptr<Wakeup> m_wakeup;
    bool m_closed { false };
    // The playlist entry of the last load, the entry the core last started,
    // and what has been reported of it.
    std::int64_t m_entry { 0 };
    std::int64_t m_startedEntry { 0 };
    bool m_loaded { false };
    bool m_ended { false };
    bool m_buffering { false };
    bool m_seekPending { false };
    int m_videoWidth { 0 };
    int m_videoHeight { 0 };
};

} // namespace media
