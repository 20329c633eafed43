#pragma once

#include "platform/services/speech/SpeechEvent.h"
#include "platform/services/speech/SpeechSession.h"

namespace services {

// The part of the speech recognizer that hears and recognises: one dictation
// at a time, reported through the sink (from any thread). The recognizer
// keeps the rules callers see (main loop, nothing after a cancel).
class SpeechEngine {
public:
    virtual ~SpeechEngine() = default;

    // Starts a dictation; false when it cannot (nothing is reported then).
    // A dictation that starts and then fails ends with a Completed report
    // carrying an error code.
    virtual bool start(const SpeechSession& session, SpeechEventSink sink) = 0;
    // Stops hearing: the words heard so far are recognised and reported.
    virtual void stop() = 0;
    // Drops the dictation: the engine reports nothing more for it.
    virtual void cancel() = 0;
};

} // namespace services
