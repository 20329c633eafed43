/*
 * Wraps one libmpv core per MpvSession. open sets the options the core must have, observes the
 * end-of-file, cache and picture-size properties, and sets a wakeup callback that queues at most
 * one drain on the main loop at a time. drainEvents pulls every pending event, and dispatch turns
 * them into the Events handlers, filtered by the playlist entry that load recorded; m_loaded,
 * m_ended, m_buffering and m_seekPending keep each report from repeating. load sets the per-stream
 * properties, opens the stream paused and records its entry id, while stop and close clear that id
 * so late events of the old stream are dropped. The audio output name is shared by all sessions
 * under a mutex and read only when a core is opened.
 */
#include "platform/media/MpvSession.h"

#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"
#include "platform/core/Raise.h"
#include "platform/media/MediaPlayer.h"
#include "platform/media/StreamAddress.h"

#include <mpv/client.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string_view>
#include <utility>

namespace media {

namespace {

// Guards g_audioOutput, which setAudioOutput may change on one thread while open reads it on
// another.
std::mutex g_outputMutex;
std::string g_audioOutput { "null" };

// Reply ids given to mpv_observe_property; propertyChanged tells the properties apart by
// event.reply_userdata.
enum Observed : std::uint64_t { kEofReached = 1, kPausedForCache, kBufferingState, kCacheSpeed, kWidth, kHeight };

// load clamps a positive read-ahead request into this range, so 10000 bytes becomes 65536 and 2
// GiB becomes 1 GiB.
constexpr std::int64_t kMinReadAhead = 64 * 1024;
constexpr std::int64_t kMaxReadAhead = std::int64_t { 1 } << 30;
// The core's own read-ahead limit, put back for a stream that sets none.
constexpr const char* kDefaultReadAhead = "150MiB";

// An mpv log line without the paths and queries of the addresses in it.
std::string redacted(std::string_view text)
{
    std::string out;
    for (;;) {
        const auto marker = text.find("://");
        if (marker == std::string_view::npos)
            break;
        const auto authorityEnd = text.find_first_of("/?# \t\n'\"", marker + 3);
        out.append(text.substr(0, std::min(authorityEnd, text.size())));
        // The address runs to the end of the text, so nothing is left to append.
        if (authorityEnd == std::string_view::npos) {
            text = {};
            break;
        }
        const auto end = text.find_first_of(" \t\n'\"", authorityEnd);
        if (text[authorityEnd] == '/' || text[authorityEnd] == '?' || text[authorityEnd] == '#')
            out.append("/...");
        text = end == std::string_view::npos ? std::string_view {} : text.substr(end);
    }
    out.append(text);
    // Trailing line breaks are stripped from the message.
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

bool setOption(mpv_handle* handle, const char* name, const std::string& value)
{
    // A refusal is only logged at debug; the caller decides whether it is fatal.
    const int status = mpv_set_option_string(handle, name, value.c_str());
    if (status < 0)
        SK_LOG_DEBUG("mpv option %s not taken: %s", name, mpv_error_string(status));
    return status >= 0;
}

// Sets a list property from a node array, or a key-value property from a
// node map (keys beside values), so commas in the items need no quoting.
enum class Nodes { Array, Map };
void setNodes(mpv_handle* handle, const char* name, Nodes kind, std::vector<std::string> values,
              std::vector<std::string> keys = {})
{
    // For an array the keys are dropped; for a map they are padded or cut to the number of values,
    // padding with empty strings. The nodes point into the values and keys this call holds by
    // value, so they stay valid through mpv_set_property. An empty values list sets an empty list
    // or map.
    keys.resize(kind == Nodes::Map ? values.size() : 0);
    std::vector<mpv_node> nodes(values.size());
    std::vector<char*> keyPointers;
    for (std::size_t i = 0; i < values.size(); ++i) {
        nodes[i].format = MPV_FORMAT_STRING;
        nodes[i].u.string = values[i].data();
    }
    for (auto& key : keys)
        keyPointers.push_back(key.data());
    mpv_node_list list {};
    list.num = static_cast<int>(nodes.size());
    list.values = nodes.data();
    list.keys = kind == Nodes::Map ? keyPointers.data() : nullptr;
    mpv_node node {};
    node.format = kind == Nodes::Map ? MPV_FORMAT_NODE_MAP : MPV_FORMAT_NODE_ARRAY;
    node.u.list = &list;
    if (const int status = mpv_set_property(handle, name, MPV_FORMAT_NODE, &node); status < 0)
        SK_LOG_WARN("mpv property %s not set: %s", name, mpv_error_string(status));
}

bool isRtmp(const std::string& url)
{
    // Any scheme beginning with "rtmp" counts, so "rtmps" and "rtmpt" do too.
    return StreamAddress::scheme(url).starts_with("rtmp");
}

} // namespace

// Kept alive by the core (until it is destroyed) and by each posted drain, so
// neither outlives the other; the session itself is only reached weakly.
struct MpvSession::Wakeup : std::enable_shared_from_this<MpvSession::Wakeup> {
    // Weak so the core's callback never keeps the session alive.
    std::weak_ptr<MpvSession> session;
    std::atomic<bool> posted { false };

    // On any of the core's threads: one drain at a time is queued.
    static void callback(void* context)
    {
        auto* self = static_cast<Wakeup*>(context);
        // exchange returns the old flag: if a drain is already queued this wakeup is folded into
        // it, since a drain reads every pending event.
        if (self->posted.exchange(true))
            return;
        // Not through postToOwner: the flag is cleared whether or not the session is still there.
        core::MainLoop::main().post([keep = self->shared_from_this()] {
            // Cleared before draining, so a wakeup that comes during the drain queues another
            // drain rather than being lost.
            keep->posted = false;
            if (auto owner = keep->session.lock())
                owner->drainEvents();
        });
    }
};

void MpvSession::setAudioOutput(std::string output)
{
    std::lock_guard lock(g_outputMutex);
    // Sessions already open keep their output; open reads this once per core.
    g_audioOutput = std::move(output);
}

std::string MpvSession::audioOutput()
{
    std::lock_guard lock(g_outputMutex);
    return g_audioOutput;
}

std::shared_ptr<MpvSession> MpvSession::open(bool video, Events events)
{
    // Every failure below destroys the handle and returns null, which callers take as no player.
    mpv_handle* handle = mpv_create();
    if (!handle) {
        SK_LOG_ERROR("libmpv could not create a player core");
        return nullptr;
    }
    // What must hold for the core to be used at all: nothing read from the
    // user's mpv folders, no scripts (and so no downloader helper), our own
    // video and audio outputs.
    const std::pair<const char*, std::string> required[] = {
        { "config", "no" },        { "load-scripts", "no" }, { "ytdl", "no" },
        { "osc", "no" },           { "terminal", "no" },     { "input-default-bindings", "no" },
        { "vo", video ? "libmpv" : "null" }, { "vid", video ? "auto" : "no" },
        { "ao", audioOutput() },   { "idle", "yes" },        { "keep-open", "yes" },
        { "load-unsafe-playlists", "no" },
    };
    // A single refused required option abandons the core.
    for (const auto& [name, value] : required) {
        if (!setOption(handle, name, value)) {
            SK_LOG_ERROR("libmpv refused the option %s=%s; no player", name, value.c_str());
            mpv_terminate_destroy(handle);
            return nullptr;
        }
    }
    // Best effort: an option the core does not take is only logged.
    const std::pair<const char*, const char*> wanted[] = {
        { "load-stats-overlay", "no" }, { "load-osd-console", "no" }, { "load-auto-profiles", "no" },
        { "input-vo-keyboard", "no" },  { "hwdec", "no" },             { "sub-auto", "no" },
        { "audio-file-auto", "no" },    { "audio-display", "no" },     { "network-timeout", "20" },
        { "user-agent", "Skarvo" },      { "audio-client-name", "Skarvo" },
    };
    for (const auto& [name, value] : wanted)
        setOption(handle, name, value);
    // All options are set before the core is initialized.
    if (const int status = mpv_initialize(handle); status < 0) {
        SK_LOG_ERROR("libmpv did not start: %s", mpv_error_string(status));
        mpv_terminate_destroy(handle);
        return nullptr;
    }
    // Messages at warn and above come back as log events, which dispatch logs redacted.
    mpv_request_log_messages(handle, "warn");
    mpv_observe_property(handle, kEofReached, "eof-reached", MPV_FORMAT_FLAG);
    mpv_observe_property(handle, kPausedForCache, "paused-for-cache", MPV_FORMAT_FLAG);
    mpv_observe_property(handle, kBufferingState, "cache-buffering-state", MPV_FORMAT_INT64);
    mpv_observe_property(handle, kCacheSpeed, "cache-speed", MPV_FORMAT_INT64);
    // Picture size is observed only for a core that decodes video.
    if (video) {
        mpv_observe_property(handle, kWidth, "dwidth", MPV_FORMAT_INT64);
        mpv_observe_property(handle, kHeight, "dheight", MPV_FORMAT_INT64);
    }

    // The wakeup needs the session's shared pointer, so it is made after the session; the session
    // owns it through m_wakeup, and its raw pointer is the callback context.
    auto session = std::shared_ptr<MpvSession>(new MpvSession(handle, std::move(events)));
    session->m_wakeup = std::make_shared<Wakeup>();
    session->m_wakeup->session = session;
    mpv_set_wakeup_callback(handle, &Wakeup::callback, session->m_wakeup.get());
    return session;
}

MpvSession::MpvSession(mpv_handle* handle, Events events)
    : m_handle(handle)
    , m_events(std::move(events))
{
}

MpvSession::~MpvSession()
{
    // Returns once the core's threads are gone; no callback runs after it.
    mpv_terminate_destroy(m_handle);
}

void MpvSession::close()
{
    // The handlers stay: one of them may be running this very call.
    m_closed = true;
    // m_entry 0 means no stream is open. After close, load refuses and drainEvents dispatches
    // nothing more.
    if (m_entry != 0) {
        const char* command[] = { "stop", nullptr };
        mpv_command(m_handle, command);
    }
    m_entry = 0;
}

bool MpvSession::load(const Stream& stream)
{
    // A closed session refuses every load, so play() reports an error.
    if (m_closed)
        return false;
    // Set on every load, so header fields or lavf options of an earlier stream never carry over;
    // stream-lavf-o is cleared unless the stream is live RTMP.
    setNodes(m_handle, "http-header-fields", Nodes::Array, stream.headerFields);
    if (stream.live && isRtmp(stream.url))
        setNodes(m_handle, "stream-lavf-o", Nodes::Map, { "live" }, { "rtmp_live" });
    else
        setNodes(m_handle, "stream-lavf-o", Nodes::Map, {});
    // Zero or negative restores the core's default, a positive value is clamped into range.
    const std::string readAhead = stream.readAheadBytes > 0
        ? std::to_string(std::clamp(stream.readAheadBytes, kMinReadAhead, kMaxReadAhead))
        : kDefaultReadAhead;
    setProperty("demuxer-max-bytes", readAhead);
    // Opened paused; the owner unpauses once on_loaded arrives.
    setProperty("pause", "yes");

    const char* command[] = { "loadfile", stream.url.c_str(), "replace", nullptr };
    mpv_node result {};
    const int status = mpv_command_ret(m_handle, command, &result);
    if (status < 0) {
        SK_LOG_WARN("libmpv did not take %s: %s", StreamAddress::forLog(stream.url).c_str(), mpv_error_string(status));
        return false;
    }
    // -1 matches the next START_FILE, which then sets the real id.
    m_entry = -1; // any entry, should the core not say which one it made
    if (result.format == MPV_FORMAT_NODE_MAP) {
        for (int i = 0; i < result.u.list->num; ++i) {
            const mpv_node& value = result.u.list->values[i];
            if (std::strcmp(result.u.list->keys[i], "playlist_entry_id") == 0 && value.format == MPV_FORMAT_INT64)
                m_entry = value.u.int64;
        }
    }
    mpv_free_node_contents(&result);
    // Per-stream flags reset so the old stream's reports do not suppress the new one's.
    m_startedEntry = 0;
    m_loaded = m_ended = m_buffering = m_seekPending = false;
    m_videoWidth = m_videoHeight = 0;
    return true;
}

void MpvSession::stop()
{
    // With m_entry 0, END_FILE events are ignored until the next load.
    m_entry = 0;
    m_loaded = m_ended = m_buffering = m_seekPending = false;
    const char* command[] = { "stop", nullptr };
    mpv_command(m_handle, command);
}

void MpvSession::setPaused(bool paused)
{
    setProperty("pause", paused ? "yes" : "no");
}

void MpvSession::setProperty(const char* name, const std::string& value)
{
    if (const int status = mpv_set_property_string(m_handle, name, value.c_str()); status < 0)
        SK_LOG_WARN("mpv property %s=%s not set: %s", name, value.c_str(), mpv_error_string(status));
}

void MpvSession::seek(double seconds)
{
    // Negative targets become 0. On a refused seek, m_seekPending stays as it was and no seek
    // report is expected.
    const std::string target = std::to_string(std::max(0.0, seconds));
    const char* command[] = { "seek", target.c_str(), "absolute", nullptr };
    if (const int status = mpv_command(m_handle, command); status < 0) {
        SK_LOG_DEBUG("seek to %s s not taken: %s", target.c_str(), mpv_error_string(status));
        return;
    }
    // The next PLAYBACK_RESTART then reports on_seekDone, and clearing m_ended lets a later end be
    // reported again.
    m_seekPending = true;
    m_ended = false;
}

double MpvSession::position() const
{
    // A failed read gives 0, as before a stream has loaded.
    double seconds = 0;
    if (mpv_get_property(m_handle, "time-pos", MPV_FORMAT_DOUBLE, &seconds) < 0)
        return 0;
    return seconds;
}

double MpvSession::duration() const
{
    double seconds = 0;
    if (mpv_get_property(m_handle, "duration", MPV_FORMAT_DOUBLE, &seconds) < 0)
        return 0;
    return seconds;
}

bool MpvSession::isSeekable() const
{
    int seekable = 0;
    // A failed read counts as not seekable.
    return mpv_get_property(m_handle, "seekable", MPV_FORMAT_FLAG, &seekable) >= 0 && seekable;
}

bool MpvSession::hasCache() const
{
    int viaNetwork = 0;
    // True when the demuxer reads through the network, false also when the property cannot be
    // read.
    return mpv_get_property(m_handle, "demuxer-via-network", MPV_FORMAT_FLAG, &viaNetwork) >= 0 && viaNetwork;
}

void MpvSession::drainEvents()
{
    // A handler may close the session (or drop the last other reference).
    auto keep = shared_from_this();
    // m_closed is checked before each event, so a handler that closes the session ends the loop;
    // timeout 0 never blocks.
    while (!m_closed) {
        const mpv_event* event = mpv_wait_event(m_handle, 0);
        if (!event || event->event_id == MPV_EVENT_NONE)
            return;
        dispatch(*event);
    }
}

void MpvSession::dispatch(const mpv_event& event)
{
    switch (event.event_id) {
    case MPV_EVENT_LOG_MESSAGE: {
        const auto* message = static_cast<const mpv_event_log_message*>(event.data);
        // Error and fatal lines log as warnings, warnings as info.
        const bool serious = message->log_level <= MPV_LOG_LEVEL_ERROR;
        SK_LOG(serious ? core::LogLevel::Warn : core::LogLevel::Info, "mpv %s: %s", message->prefix,
               redacted(message->text).c_str());
        return;
    }
    case MPV_EVENT_START_FILE:
        m_startedEntry = static_cast<const mpv_event_start_file*>(event.data)->playlist_entry_id;
        // Adopts the started entry when load got no id back.
        if (m_entry == -1)
            m_entry = m_startedEntry;
        return;
    case MPV_EVENT_FILE_LOADED:
        // on_loaded is raised once per load; m_loaded guards repeats.
        if (!isCurrent() || m_loaded)
            return;
        m_loaded = true;
        core::raise(m_events.on_loaded);
        return;
    case MPV_EVENT_END_FILE: {
        const auto* end = static_cast<const mpv_event_end_file*>(event.data);
        // Ends of other entries, such as the one replaced by loadfile, are ignored.
        if (m_entry == 0 || end->playlist_entry_id != m_entry)
            return;
        if (end->reason == MPV_END_FILE_REASON_REDIRECT && end->playlist_insert_num_entries > 0) {
            // A playlist: playback goes on with its first entry.
            m_entry = end->playlist_insert_id;
            return;
        }
        // m_entry is zeroed, so no further events of this entry are reported; the handler gets
        // mpv's error code and its text.
        if (end->reason == MPV_END_FILE_REASON_ERROR) {
            m_entry = 0;
            core::Error error;
            error.domain = kMediaErrorDomain;
            error.code = kMediaErrorOpenFailed;
            error.infoCode = end->error;
            error.description = mpv_error_string(end->error);
            core::raise(m_events.on_failed, error);
        } else if (end->reason == MPV_END_FILE_REASON_EOF && m_loaded && !m_ended) {
            m_ended = true;
            core::raise(m_events.on_ended);
        }
        return;
    }
    case MPV_EVENT_PLAYBACK_RESTART:
        // A restart reports a seek only when one is pending for the loaded current stream.
        if (m_seekPending && isCurrent() && m_loaded) {
            m_seekPending = false;
            core::raise(m_events.on_seekDone);
        }
        return;
    case MPV_EVENT_PROPERTY_CHANGE:
        propertyChanged(event);
        return;
    default:
        return;
    }
}

void MpvSession::propertyChanged(const mpv_event& event)
{
    // Changes before the stream has loaded, or for another stream, are ignored.
    if (!isCurrent() || !m_loaded)
        return;
    const auto* property = static_cast<const mpv_event_property*>(event.data);
    // Any other format, such as a property with no value, gives false and 0.
    const bool flag = property->format == MPV_FORMAT_FLAG && *static_cast<const int*>(property->data);
    const bool number = property->format == MPV_FORMAT_INT64;
    const std::int64_t value = number ? *static_cast<const std::int64_t*>(property->data) : 0;
    switch (event.reply_userdata) {
    case kEofReached:
        // The end is reported once; eof-reached going false, as after a seek back, rearms it.
        if (flag && !m_ended) {
            m_ended = true;
            core::raise(m_events.on_ended);
        } else if (!flag && property->format == MPV_FORMAT_FLAG) {
            m_ended = false;
        }
        return;
    case kPausedForCache:
        // Raised only on a change, with the new waiting state.
        if (property->format == MPV_FORMAT_FLAG && flag != m_buffering) {
            m_buffering = flag;
            core::raise(m_events.on_buffering, flag);
        }
        return;
    case kBufferingState:
        // Progress is reported only while waiting for the cache, clamped to 0..100.
        if (number && m_buffering)
            core::raise(m_events.on_bufferingProgress, static_cast<int>(std::clamp<std::int64_t>(value, 0, 100)));
        return;
    case kCacheSpeed:
        // Negative speeds are reported as 0.
        if (number)
            core::raise(m_events.on_downloadSpeed, std::max<std::int64_t>(value, 0));
        return;
    case kWidth:
    case kHeight: {
        // Absurd sizes count as unknown; the renderer bounds its frames anyway.
        const int size = number && value > 0 && value <= 16384 ? static_cast<int>(value) : 0;
        (event.reply_userdata == kWidth ? m_videoWidth : m_videoHeight) = size;
        // Both sizes go out on each change, so the other may still be 0 at first.
        core::raise(m_events.on_videoSize, m_videoWidth, m_videoHeight);
        return;
    }
    default:
        return;
    }
}

} // namespace media
