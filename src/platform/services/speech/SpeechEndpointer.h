#pragma once

namespace services {

// Decides, from the audio time heard so far, whether the voice detector hears
// speech now and whether the recogniser made out a word yet, where a
// dictation begins and ends. Speech begins when the detector hears something
// in which a word was made out: a detector still learning the room's noise
// hears "speech" in the first second of a fresh start, and noise alone gives
// no words. Speech ends when the detector stops hearing it (its own hang-over
// is the end silence) or when it ran longer than the limit. A dictation that
// has heard nothing by the end of the begin silence ends without speech;
// while the detector hears something it waits for the words. Each decision is
// answered once; after an ending one, None for ever.
class SpeechEndpointer {
public:
    enum class Decision { None, BeginOfSpeech, EndOfSpeech, SpeechTooLong, NoSpeech };

    // Limits in milliseconds; 0 or less is no limit.
    SpeechEndpointer(int beginSilenceMs, int speechLimitMs);

    // `audioMs`: audio heard since the start, growing with each call.
    Decision update(double audioMs, bool inSpeech, bool wordsHeard);

    bool hasBegun() const { return m_begun; }
    bool hasEnded() const { return m_ended; }

private:
    int m_beginSilenceMs;
    int m_speechLimitMs;
    bool m_begun { false };
    bool m_ended { false };
    double m_beginAt { 0 };
};

} // namespace services
