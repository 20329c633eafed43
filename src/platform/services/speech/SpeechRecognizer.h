#pragma once

#include "platform/core/DelayedCall.h"
#include "platform/services/speech/SpeechErrorCode.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace services {

class SpeechEngine;
class SpeechRecognizerDelegate;
struct SpeechEvent;
struct SpeechSession;

// The application's speech recognizer: one shared instance, created at
// start-up with an app id and a time-out ("appid=...,timeout=MS"); its
// parameters are set by name; it runs one dictation at a time on its engine
// and reports to its delegate on the main loop. Used from the main thread.
//
// Parameters it reads when listening starts (values are texts; times in ms):
//   "sample_rate"     the audio's rate (the engine may refuse others)
//   "vad_bos"         silence allowed before speech begins
//   "vad_eos"         silence that ends speech
//   "speech_timeout"  the longest speech
//   "timeout"         how long a dictation may take in all (else the
//                     start-up time-out)
//   "asr_audio_path"  a file name for the recorded audio, kept in the cache
//                     folder while the dictation runs and deleted after it
//   "result_type"     "json", the only form of results
// Others ("domain", "asr_ptt" ...) are kept and answered but change nothing.
// The app id is never logged or answered.
class SpeechRecognizer : public std::enable_shared_from_this<SpeechRecognizer> {
public:
    // Creates the shared recognizer, replacing (and cancelling) an earlier
    // one. Without an engine it recognises with pocketsphinx from the
    // microphone. (The design's name for this slot's setter.)
    static std::shared_ptr<SpeechRecognizer> createUtility(const std::string& parameters,
        std::shared_ptr<SpeechEngine> engine = nullptr);
    // The recognizer made by createUtility; none before.
    static std::shared_ptr<SpeechRecognizer> sharedInstance();

    ~SpeechRecognizer();
    SpeechRecognizer(const SpeechRecognizer&) = delete;
    SpeechRecognizer& operator=(const SpeechRecognizer&) = delete;

    void setDelegate(std::weak_ptr<SpeechRecognizerDelegate> delegate);
    std::shared_ptr<SpeechRecognizerDelegate> delegate() const { return m_delegate.lock(); }

    // An empty value removes the parameter. False for an empty name.
    bool setParameter(const std::string& name, const std::string& value);
    std::string parameter(const std::string& name) const;

    // Starts a dictation; false when one is running or the engine cannot
    // start (nothing is reported then).
    bool startListening();
    // Stops hearing; the results of what was heard follow.
    void stopListening();
    // Ends the dictation at once: onCancel, then onCompleted with
    // kSpeechErrorCancelled; no result, volume or speech report after it.
    // Nothing happens when no dictation runs.
    void cancel();
    // From a start until the dictation's end report (or a cancel).
    bool isListening() const { return m_listening; }

    bool hasAppId() const { return !m_appId.empty(); }
    // The start-up time-out in seconds.
    double startupTimeout() const { return m_startupTimeout; }

private:
    SpeechRecognizer(std::shared_ptr<SpeechEngine> engine);

    SpeechSession session() const;
    int numberParameter(const std::string& name, int fallback) const;
    void deliver(std::uint64_t dictation, const SpeechEvent& event);
    // The dictation's time-out ("timeout", else the start-up one), from now.
    void armTimeout();
    void finish(std::int64_t code, const std::string& description);
    void reportCancel(std::uint64_t dictation);

    std::shared_ptr<SpeechEngine> m_engine;
    std::weak_ptr<SpeechRecognizerDelegate> m_delegate;
    std::map<std::string, std::string> m_parameters;
    std::string m_appId;
    double m_startupTimeout { 20 };
    bool m_listening { false };
    std::uint64_t m_dictation { 0 };
    int m_resultSerial { 0 };
    core::DelayedCall m_timeout;
};

} // namespace services
