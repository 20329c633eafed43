/*
 * A three-state machine (not begun, begun, ended) moved forward only by update; once ended, every
 * call returns None.
 */
#include "platform/services/speech/SpeechEndpointer.h"

namespace services {

SpeechEndpointer::SpeechEndpointer(int beginSilenceMs, int speechLimitMs)
    : m_beginSilenceMs(beginSilenceMs)
    , m_speechLimitMs(speechLimitMs)
{
}

SpeechEndpointer::Decision SpeechEndpointer::update(double audioMs, bool inSpeech, bool wordsHeard)
{
    if (m_ended)
        return Decision::None;
    if (!m_begun) {
        if (inSpeech && wordsHeard) {
            m_begun = true;
            m_beginAt = audioMs;
            return Decision::BeginOfSpeech;
        }
        // With beginSilenceMs 5000, a quiet call at 5000 ms returns NoSpeech. While the detector
        // hears sound without words, the wait goes on past the limit.
        if (!inSpeech && m_beginSilenceMs > 0 && audioMs >= m_beginSilenceMs) {
            m_ended = true;
            return Decision::NoSpeech;
        }
        return Decision::None;
    }
    if (!inSpeech) {
        m_ended = true;
        return Decision::EndOfSpeech;
    }
    // Measured from the begin time: if speech began at 1200 ms with a limit of 10000, the call at
    // 11200 ms returns SpeechTooLong.
    if (m_speechLimitMs > 0 && audioMs - m_beginAt >= m_speechLimitMs) {
        m_ended = true;
        return Decision::SpeechTooLong;
    }
    return Decision::None;
}

} // namespace services
