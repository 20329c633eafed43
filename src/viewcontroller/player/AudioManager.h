#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace core {
class Timer;
}
namespace media {
class MoviePlayer;
enum class MoviePlaybackState;
enum class MovieFinishReason;
}
namespace ui {
class Image;
}

// One shared sound player for a list of stream addresses: it plays them one
// after another (the list repeats until it is cleared) and reports its
// progress on the default notification centre:
//
//   "audioPaly"      the progress timer starts
//   "audioPause"     a running progress timer stops
//   "audioProgress"  every 0.5 s while playing, at a track's start (0), at its
//                    end (1) and on a skip; user info {"progress": fraction}
//   "audioNext"      next() started a track
//   "audioPre"       pre() started a track
//
// Used on the main thread (checked in debug and test builds).
class AudioManager {
public:
    static constexpr const char* kPlayNotification = "audioPaly";
    static constexpr const char* kPauseNotification = "audioPause";
    static constexpr const char* kProgressNotification = "audioProgress";
    static constexpr const char* kNextNotification = "audioNext";
    static constexpr const char* kPreNotification = "audioPre";
    static constexpr const char* kProgressKey = "progress";
    static constexpr double kTickInterval = 0.5;

    // The shared instance, made on first use.
    static AudioManager& defaultManager();

    AudioManager();
    ~AudioManager();
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    // Starts `url` from its beginning and the progress timer.
    void playWithURL(const std::string& url);
    // No track was started since the last finish or clearing.
    bool needURL() const { return m_tempURL.empty(); }

    void startTick();
    void stopTick();
    void tick();
    // The fraction of the track played; 0 while the length is unknown.
    double progress() const;

    // Picture, title and artist for the system's now-playing display.
    void setMediaInfo(const std::shared_ptr<ui::Image>& image, const std::string& title, const std::string& artist);
    // Pauses a playing track (false) or goes on (true).
    bool changeStat();
    media::MoviePlaybackState stat() const;
    bool playing() const;
    // Goes on when no timer runs.
    void resume();
    void pause();

    // The following track (after the last: the first), the previous one
    // (before the first: the last); nothing on an empty list.
    void next();
    void pre();
    void playListAtFirst();
    // Plays entry `index`; an index outside the list plays nothing (logged).
    void playIndex(long index);

    void addAudioToList(const std::string& url);
    void addAudioListToList(const std::vector<std::string>& urls);
    void insertAudioToList(const std::string& url);
    void insertAudioListToList(const std::vector<std::string>& urls);
    void clearAudioList();
    const std::vector<std::string>& playList() const { return m_playList; }

    // Jumps to `fraction` of the track; 1 or more finishes it.
    void skipTo(double fraction);
    // Seconds.
    double duration() const;
    double currentPlaybackTime() const;
    bool hasNext() const;
    bool hasPre() const { return m_currentIndex && *m_currentIndex > 0; }
    // The entry played last; -1 before any.
    long currentIndex() const { return m_currentIndex ? static_cast<long>(*m_currentIndex) : -1; }

    // The finish of a track: its end (or no reason: the caller ends it)
    // moves on; a failure or a stop changes nothing.
    void audiofinished(std::optional<media::MovieFinishReason> reason = std::nullopt);

private:
    void postProgress(double fraction) const;

    std::shared_ptr<media::MoviePlayer> m_player;
    std::vector<std::string> m_playList;
    std::optional<std::size_t> m_currentIndex;
    std::shared_ptr<core::Timer> m_ticker;
    std::string m_tempURL;
};
