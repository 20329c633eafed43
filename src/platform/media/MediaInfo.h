#pragma once

namespace media {

// What the media player's info report says; none of it needs an answer.
enum class MediaInfo {
    VideoRenderingStart, // the first picture of the stream reached the host view
    NotSeekable,         // the stream is open but cannot be sought in (a live stream)
    SeekComplete,        // playback goes on from the position of the last seek
};

} // namespace media
