/*
 * Builds dictations as timed lists of events and replays them. start takes the next queued
 * dictation, or else the repeating one, and schedules each step on the main loop after its delay.
 * Every step of one start shares a Run flag. A new start, a cancel or the engine's destruction
 * sets that flag, so steps of an abandoned dictation still fire but report nothing. stop only
 * counts the call, so a stopped dictation plays to its end.
 */
#include "platform/services/speech/ScriptedSpeechEngine.h"

#include "platform/core/MainLoop.h"
#include "platform/services/speech/DictationResult.h"

namespace services {

ScriptedSpeechEngine::Dictation ScriptedSpeechEngine::Dictation::saying(const std::string& phrase)
{
    Dictation dictation;
    // The volume rises from 3 to 16, speech begins at 0.3 s and ends at 1.4 s, and both the last
    // result and the normal end come at 1.5 s.
    dictation.volume(0.1, 3).volume(0.3, 14).beginOfSpeech(0.3).volume(0.6, 16).volume(0.9, 2).endOfSpeech(1.4);
    dictation.result(1.5, phrase, true).completed(1.5);
    return dictation;
}

ScriptedSpeechEngine::Dictation ScriptedSpeechEngine::Dictation::silent(int level)
{
    Dictation dictation;
    dictation.volume(0.1, level).volume(0.5, level).result(1.0, "", true).completed(1.0);
    return dictation;
}

ScriptedSpeechEngine::Dictation ScriptedSpeechEngine::Dictation::failing(std::int64_t code)
{
    Dictation dictation;
    dictation.completed(0.1, code);
    return dictation;
}

ScriptedSpeechEngine::Dictation& ScriptedSpeechEngine::Dictation::listening(double at)
{
    m_steps.push_back({ at, SpeechEvent::listening() });
    return *this;
}

ScriptedSpeechEngine::Dictation& ScriptedSpeechEngine::Dictation::volume(double at, int level)
{
    m_steps.push_back({ at, SpeechEvent::volumeLevel(level) });
    return *this;
}

ScriptedSpeechEngine::Dictation& ScriptedSpeechEngine::Dictation::beginOfSpeech(double at)
{
    m_steps.push_back({ at, SpeechEvent::beginOfSpeech() });
    return *this;
}

ScriptedSpeechEngine::Dictation& ScriptedSpeechEngine::Dictation::endOfSpeech(double at)
{
    m_steps.push_back({ at, SpeechEvent::endOfSpeech() });
    return *this;
}

ScriptedSpeechEngine::Dictation& ScriptedSpeechEngine::Dictation::result(double at, const std::string& phrase, bool isLast)
{
    m_steps.push_back({ at, SpeechEvent::results(DictationResult::wordsOf(phrase), isLast) });
    return *this;
}

ScriptedSpeechEngine::Dictation& ScriptedSpeechEngine::Dictation::completed(double at, std::int64_t code)
{
    // A nonzero code gets a fixed description; zero gets an empty one.
    m_steps.push_back({ at, SpeechEvent::completed(code, code ? "scripted failure" : "") });
    return *this;
}

ScriptedSpeechEngine::~ScriptedSpeechEngine()
{
    if (m_run)
        m_run->cancelled = true;
}

void ScriptedSpeechEngine::enqueue(Dictation dictation)
{
    m_queue.push_back(std::move(dictation));
}

void ScriptedSpeechEngine::setRepeating(std::optional<Dictation> dictation)
{
    m_repeating = std::move(dictation);
}

bool ScriptedSpeechEngine::start(const SpeechSession& session, SpeechEventSink sink)
{
    // Counted and remembered even when the start then fails, so tests see refused starts too.
    ++m_starts;
    m_lastSession = session;
    if (m_startFails)
        return false;
    // The previous dictation's pending steps are silenced before a new flag replaces it.
    if (m_run)
        m_run->cancelled = true;
    m_run = std::make_shared<Run>();
    std::optional<Dictation> dictation;
    if (!m_queue.empty()) {
        dictation = std::move(m_queue.front());
        m_queue.pop_front();
    } else {
        // Copies the repeating dictation so it stays for later starts; with neither a queued nor a
        // repeating dictation, nothing is scheduled and start still returns true.
        dictation = m_repeating;
    }
    if (!dictation)
        return true;
    // One shared sink serves all the step callbacks of this start.
    auto shared = std::make_shared<SpeechEventSink>(std::move(sink));
    for (const auto& step : dictation->steps()) {
        // Each callback holds the flag made at this start rather than reading m_run, so a later
        // start's fresh flag cannot revive it.
        core::MainLoop::main().after(step.at, [run = m_run, shared, event = step.event] {
            if (!run->cancelled)
                (*shared)(event);
        });
    }
    return true;
}

void ScriptedSpeechEngine::stop()
{
    ++m_stops;
}

void ScriptedSpeechEngine::cancel()
{
    ++m_cancels;
    if (m_run)
        m_run->cancelled = true;
}

} // namespace services
