#pragma once

#include <string>

// Makes the short clip every play address serves: seven colour bars with a
// white square crossing below them, over a 440 Hz tone, as MPEG-4 video and
// AAC audio in Matroska. Nothing in it depends on the time or on chance, so
// every run makes the same bytes.
class ClipEncoder {
public:
    struct Format {
        int width { 640 };
        int height { 360 };
        int framesPerSecond { 25 };
        int seconds { 4 };
        int sampleRate { 44100 };
        double toneHz { 440 };
    };

    // The Matroska bytes; empty, with `error` saying why, when the codecs or
    // the muxer are missing or refuse the format.
    static std::string encode(const Format& format, std::string& error);
};
