#pragma once

#include "platform/services/speech/SpeechEngine.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace services {

// A speech engine that plays prepared dictations instead of hearing: each
// start takes the next queued dictation (or the repeating one) and reports
// its steps on the main loop at their times on the current clock, so tests
// on a manual clock step through them. It keeps what callers did.
class ScriptedSpeechEngine : public SpeechEngine {
public:
    struct Step {
        double at { 0 }; // seconds after the start
        SpeechEvent event;
    };

    // One dictation as a list of steps; the builders add to it.
    class Dictation {
    public:
        // Someone says `phrase`: loud enough, speech begins and ends, one
        // last result with its words, a normal end.
        static Dictation saying(const std::string& phrase);
        // Nobody speaks: the volume stays at `level`, then an empty last
        // result and a normal end.
        static Dictation silent(int level = 0);
        // The dictation ends at once with an error code.
        static Dictation failing(std::int64_t code);

        // The engine is ready to hear only at `at` (as one loading a model).
        Dictation& listening(double at);
        Dictation& volume(double at, int level);
        Dictation& beginOfSpeech(double at);
        Dictation& endOfSpeech(double at);
        Dictation& result(double at, const std::string& phrase, bool isLast);
        Dictation& completed(double at, std::int64_t code = 0);

        const std::vector<Step>& steps() const { return m_steps; }

    private:
        std::vector<Step> m_steps;
    };

    ScriptedSpeechEngine() = default;
    ~ScriptedSpeechEngine() override;

    void enqueue(Dictation dictation);
    // Played whenever the queue is empty (a start with neither reports nothing).
    void setRepeating(std::optional<Dictation> dictation);
    // The next starts fail (the engine cannot start).
    void setStartFails(bool fails) { m_startFails = fails; }

    bool start(const SpeechSession& session, SpeechEventSink sink) override;
    void stop() override;
    void cancel() override;

    int startCount() const { return m_starts; }
    int stopCount() const { return m_stops; }
    int cancelCount() const { return m_cancels; }
    // The session of the last start.
    const SpeechSession& lastSession() const { return m_lastSession; }

private:
    struct Run {
        bool cancelled { false };
    };

    std::deque<Dictation> m_queue;
    std::optional<Dictation> m_repeating;
    std::shared_ptr<Run> m_run;
    SpeechSession m_lastSession;
    bool m_startFails { false };
    int m_starts { 0 };
    int m_stops { 0 };
    int m_cancels { 0 };
};

} // namespace services
