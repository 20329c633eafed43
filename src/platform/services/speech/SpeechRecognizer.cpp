/*
 * Keeps the process-wide recognizer and drives one dictation at a time. startListening reads the
 * parameters into a session, starts the engine with a sink that posts each event to the main loop,
 * and arms a time-out. Every event carries its dictation number, so deliver drops those from older
 * dictations or from after the end. A dictation ends in finish (on the engine's Completed report
 * or the time-out) or in cancel, which reports onCancel and then onCompleted on a later main-loop
 * turn.
 */
#include "platform/services/speech/SpeechRecognizer.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/RunThenOnMain.h"
#include "platform/core/SharedSlot.h"
#include "platform/services/speech/DictationResult.h"
#include "platform/services/speech/PocketSphinxEngine.h"
#include "platform/services/speech/SpeechAudioRecord.h"
#include "platform/services/speech/SpeechEngine.h"
#include "platform/services/speech/SpeechRecognizerDelegate.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <optional>
#include <sstream>
#include <utility>

namespace services {

namespace {

// Empty until createUtility fills it.
core::SharedSlot<SpeechRecognizer>& sharedRecognizer()
{
    // Allocated once and never deleted, so no destructor runs on it at exit.
    static auto* slot = new core::SharedSlot<SpeechRecognizer>();
    return *slot;
}

std::string trimmed(const std::string& text)
{
    // Only spaces and tabs are trimmed; an all-blank text gives an empty one.
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::optional<int> parseInt(const std::string& text)
{
    // from_chars must use up the whole text, so "12ms", " 12", "+12", an empty text and values
    // beyond int all give nothing.
    int value = 0;
    const char* end = text.data() + text.size();
    auto [rest, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || rest != end)
        return std::nullopt;
    return value;
}

} // namespace

std::shared_ptr<SpeechRecognizer> SpeechRecognizer::createUtility(const std::string& parameters,
    std::shared_ptr<SpeechEngine> engine)
{
    if (!engine)
        engine = std::make_shared<PocketSphinxEngine>();
    std::shared_ptr<SpeechRecognizer> made(new SpeechRecognizer(std::move(engine)));
    std::istringstream in(parameters);
    std::string item;
    // Items are comma-separated name=value pairs. Items without '=' and unknown names are skipped,
    // and a repeated name keeps its last value; for example, "appid=x, timeout=15000" gives a 15 s
    // start-up time-out.
    while (std::getline(in, item, ',')) {
        const auto equals = item.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string name = trimmed(item.substr(0, equals));
        const std::string value = trimmed(item.substr(equals + 1));
        if (name == "appid") {
            made->m_appId = value;
        } else if (name == "timeout") {
            const auto ms = parseInt(value);
            // A zero, negative or unparsable value keeps the current time-out, 20 s unless set
            // before.
            if (ms && *ms > 0)
                made->m_startupTimeout = *ms / 1000.0;
            else
                SK_LOG_WARN("speech: start-up time-out \"%s\" is not a positive number of ms", value.c_str());
        }
    }
    // Only whether an app id is set gets logged, never its value.
    SK_LOG_INFO("speech: recognizer ready, app id %s, time-out %.1f s", made->hasAppId() ? "set" : "unset",
        made->m_startupTimeout);
    // The earlier recognizer is cancelled only once the slot holds the new one, so sharedInstance
    // no longer returns it.
    auto previous = sharedRecognizer().current();
    sharedRecognizer().set(made);
    if (previous)
        previous->cancel();
    return made;
}

std::shared_ptr<SpeechRecognizer> SpeechRecognizer::sharedInstance()
{
    return sharedRecognizer().get();
}

SpeechRecognizer::SpeechRecognizer(std::shared_ptr<SpeechEngine> engine)
    : m_engine(std::move(engine))
{
}

SpeechRecognizer::~SpeechRecognizer()
{
    m_timeout.cancel();
    // An engine still hearing is cancelled so it reports nothing more; the delegate gets no report
    // from here.
    if (m_listening)
        m_engine->cancel();
}

void SpeechRecognizer::setDelegate(std::weak_ptr<SpeechRecognizerDelegate> delegate)
{
    m_delegate = std::move(delegate);
}

bool SpeechRecognizer::setParameter(const std::string& name, const std::string& value)
{
    if (name.empty())
        return false;
    // Because an empty value erases the entry, parameter answers an empty text for it, just as for
    // a name never set.
    if (value.empty())
        m_parameters.erase(name);
    else
        m_parameters[name] = value;
    return true;
}

std::string SpeechRecognizer::parameter(const std::string& name) const
{
    auto found = m_parameters.find(name);
    return found == m_parameters.end() ? std::string() : found->second;
}

int SpeechRecognizer::numberParameter(const std::string& name, int fallback) const
{
    const std::string text = parameter(name);
    if (text.empty())
        return fallback;
    if (auto value = parseInt(text))
        return *value;
    // For example, "vad_eos" set to "abc" logs this warning and the caller's fallback is used.
    SK_LOG_WARN("speech: parameter %s \"%s\" is not a number; %d is used", name.c_str(), text.c_str(), fallback);
    return fallback;
}

SpeechSession SpeechRecognizer::session() const
{
    SpeechSession session;
    // Each setting keeps SpeechSession's own default when its parameter is absent or not a whole
    // number.
    session.sampleRate = numberParameter("sample_rate", session.sampleRate);
    session.beginSilenceMs = numberParameter("vad_bos", session.beginSilenceMs);
    session.endSilenceMs = numberParameter("vad_eos", session.endSilenceMs);
    session.speechLimitMs = numberParameter("speech_timeout", session.speechLimitMs);
    const std::string audioName = parameter("asr_audio_path");
    if (!audioName.empty()) {
        const std::string folder = core::Paths::join(core::Paths::cachesDir(), "speech");
        // The audio file goes in a "speech" folder under the caches folder; a name that pathFor
        // rejects leaves recordPath at its default and is only logged.
        if (auto path = SpeechAudioRecord::pathFor(folder, audioName))
            session.recordPath = *path;
        else
            SK_LOG_WARN("speech: the recorded audio is kept only under a plain file name; nothing is recorded");
    }
    return session;
}

bool SpeechRecognizer::startListening()
{
    if (m_listening) {
        SK_LOG_WARN("speech: a dictation is already running");
        return false;
    }
    // Raising the number before the engine starts makes anything still queued from an earlier
    // dictation stale; results are counted afresh from 1.
    const std::uint64_t dictation = ++m_dictation;
    m_resultSerial = 0;
    // The engine's events come on its own thread: each goes to the main loop.
    auto sink = [weak = weak_from_this(), dictation](SpeechEvent event) {
        core::postToOwner(weak, [dictation, event = std::move(event)](SpeechRecognizer& self) { self.deliver(dictation, event); });
    };
    // On refusal no time-out is armed and m_listening stays false, though the dictation number has
    // already moved on.
    if (!m_engine->start(session(), std::move(sink))) {
        SK_LOG_WARN("speech: the engine did not start");
        return false;
    }
    m_listening = true;
    armTimeout();
    return true;
}

void SpeechRecognizer::armTimeout()
{
    const int limitMs = numberParameter("timeout", 0);
    // "timeout" set to "8000" gives 8 s; when it is absent, zero or invalid, the start-up time-out
    // applies.
    const double limit = limitMs > 0 ? limitMs / 1000.0 : m_startupTimeout;
    const std::uint64_t dictation = m_dictation;
    // Re-arming replaces the earlier timer, so the Listening report restarts the full period
    // rather than adding a second timer.
    m_timeout.cancel();
    m_timeout = core::postToOwnerAfter(weak_from_this(), limit, [dictation](SpeechRecognizer& self) {
        // A firing for an older dictation, or after the end, does nothing. Otherwise the engine is
        // cancelled and the delegate gets kSpeechErrorTimedOut.
        if (self.m_dictation != dictation || !self.m_listening)
            return;
        self.m_engine->cancel();
        self.finish(kSpeechErrorTimedOut, "the dictation took too long");
    });
}

void SpeechRecognizer::stopListening()
{
    // Does nothing when no dictation runs; the end report comes later through deliver as
    // Completed.
    if (m_listening)
        m_engine->stop();
}

void SpeechRecognizer::cancel()
{
    if (!m_listening)
        return;
    // Cleared at once so that deliver drops engine events already queued; the delegate hears of
    // the cancel on a later main-loop turn, not inside this call.
    m_listening = false;
    m_timeout.cancel();
    m_engine->cancel();
    const std::uint64_t dictation = m_dictation;
    core::postToOwner(weak_from_this(), [dictation](SpeechRecognizer& self) { self.reportCancel(dictation); });
}

void SpeechRecognizer::reportCancel(std::uint64_t dictation)
{
    // A dictation started since then owns the delegate's attention.
    if (dictation != m_dictation)
        return;
    if (auto delegate = m_delegate.lock())
        delegate->onCancel();
    // Checked again because the delegate may start a new dictation from onCancel; the cancelled
    // one then gets no onCompleted.
    if (dictation != m_dictation)
        return;
    if (auto delegate = m_delegate.lock()) {
        core::Error error { kSpeechErrorDomain, kSpeechErrorCancelled, {}, {}, "cancelled" };
        delegate->onCompleted(error);
    }
}

void SpeechRecognizer::deliver(std::uint64_t dictation, const SpeechEvent& event)
{
    if (dictation != m_dictation || !m_listening)
        return;
    if (event.kind == SpeechEvent::Kind::Completed) {
        // Completed ends the dictation even without a delegate, so m_listening and the timer are
        // always cleared.
        finish(event.errorCode, event.errorDescription);
        return;
    }
    // An engine that first had to get ready (load its model) has the whole
    // time-out again for hearing: its set-up is not the dictation's.
    if (event.kind == SpeechEvent::Kind::Listening) {
        armTimeout();
        return;
    }
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    switch (event.kind) {
    case SpeechEvent::Kind::Volume:
        delegate->onVolumeChanged(event.volume);
        break;
    case SpeechEvent::Kind::BeginOfSpeech:
        delegate->onBeginOfSpeech();
        break;
    case SpeechEvent::Kind::EndOfSpeech:
        delegate->onEndOfSpeech();
        break;
    case SpeechEvent::Kind::Results:
        // The serial counts this dictation's results from 1, and isLast goes both into the results
        // and to the delegate.
        delegate->onResults(DictationResult::results(event.words, ++m_resultSerial, event.isLast), event.isLast);
        break;
    case SpeechEvent::Kind::Listening:
    case SpeechEvent::Kind::Completed:
        break;
    }
}

void SpeechRecognizer::finish(std::int64_t code, const std::string& description)
{
    // State is cleared before the delegate is called, so onCompleted may start a new dictation.
    m_listening = false;
    m_timeout.cancel();
    if (code != 0)
        SK_LOG_WARN("speech: the dictation ended with error %lld: %s", static_cast<long long>(code), description.c_str());
    if (auto delegate = m_delegate.lock()) {
        core::Error error { kSpeechErrorDomain, code, {}, {}, description };
        delegate->onCompleted(error);
    }
}

} // namespace services
