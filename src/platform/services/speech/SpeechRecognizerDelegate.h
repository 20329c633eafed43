#pragma once

#include <nlohmann/json_fwd.hpp>

namespace core {
struct Error;
}

namespace services {

// What the speech recognizer reports of a dictation, always on the main loop.
// A dictation ends with exactly one onCompleted: code 0 after its results, an
// error code when it failed; a cancel reports onCancel and then onCompleted
// with kSpeechErrorCancelled, and nothing else follows it.
class SpeechRecognizerDelegate {
public:
    virtual ~SpeechRecognizerDelegate() = default;

    // `results`: an array whose first element is an object whose key is the
    // result's JSON text (see DictationResult) and whose value is its
    // confidence. `isLast`: no further results come in this dictation.
    virtual void onResults(const nlohmann::json& results, bool isLast) = 0;
    virtual void onCompleted(const core::Error& error) = 0;
    // The loudness heard, 0 to 30.
    virtual void onVolumeChanged(int /*level*/) { }
    virtual void onBeginOfSpeech() { }
    virtual void onEndOfSpeech() { }
    virtual void onCancel() { }
};

} // namespace services
