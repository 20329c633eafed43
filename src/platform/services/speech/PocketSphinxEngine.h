#pragma once

#include "platform/services/speech/SpeechEngine.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace core {
class DispatchQueue;
}

struct ps_decoder_s;

namespace services {

class AudioInput;

// Offline recognition with pocketsphinx: the audio comes from the microphone
// through the sound server, or from a WAV file named in the options; the
// decoder (acoustic model, language model and dictionary of a model folder)
// is loaded on the first dictation and kept. Dictations run one after the
// other on the engine's own worker thread.
class PocketSphinxEngine : public SpeechEngine {
public:
    // Debian's US English model (package pocketsphinx-en-us).
    static constexpr const char* kDefaultModelFolder = "/usr/share/pocketsphinx/model/en-us";

    struct Options {
        // A folder holding "en-us" (acoustic model), "en-us.lm.bin" and
        // "cmudict-en-us.dict"; empty for the default.
        std::string modelFolder;
        // A 16 kHz mono 16-bit WAV file heard in place of the microphone;
        // empty records from the sound server.
        std::string audioFile;
    };

    explicit PocketSphinxEngine(Options options = {});
    ~PocketSphinxEngine() override;
    PocketSphinxEngine(const PocketSphinxEngine&) = delete;
    PocketSphinxEngine& operator=(const PocketSphinxEngine&) = delete;

    bool start(const SpeechSession& session, SpeechEventSink sink) override;
    void stop() override;
    void cancel() override;

private:
    struct Control {
        std::atomic<bool> stopped { false };
        std::atomic<bool> cancelled { false };
    };

    void run(const std::shared_ptr<Control>& control, const SpeechSession& session, const SpeechEventSink& sink);
    // Loads the decoder for this end silence (worker thread); an error text
    // when it cannot.
    std::string prepareDecoder(int endSilenceMs);
    std::unique_ptr<AudioInput> makeInput() const;

    Options m_options;
    std::mutex m_mutex;
    std::shared_ptr<Control> m_current;
    // Made on the first start (main thread); the rest is the worker's.
    ps_decoder_s* m_decoder { nullptr };
    int m_decoderEndSilenceMs { -1 };
    std::shared_ptr<core::DispatchQueue> m_queue;
};

} // namespace services
