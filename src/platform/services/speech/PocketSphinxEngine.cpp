/*
 * Runs dictations with PocketSphinx on one serial worker queue that is created at the first start.
 * Each start gets a fresh Control whose cancelled and stopped flags are set under the mutex and
 * read by run between blocks; a new start cancels the previous dictation, and the serial queue
 * lets that run finish before the new one begins. run opens the audio input, builds or reuses the
 * decoder, then feeds 100 ms blocks to the decoder and to a SpeechEndpointer and turns its
 * decisions into events on the sink. Only run, through prepareDecoder, and the destructor touch
 * the decoder.
 */
#include "platform/services/speech/PocketSphinxEngine.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/services/speech/PulseAudioInput.h"
#include "platform/services/speech/SpeechAudioRecord.h"
#include "platform/services/speech/SpeechEndpointer.h"
#include "platform/services/speech/SpeechErrorCode.h"
#include "platform/services/speech/SpeechSettings.h"
#include "platform/services/speech/SpeechVolume.h"
#include "platform/services/speech/WavFileInput.h"

#include <pocketsphinx.h>
#include <sphinxbase/err.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace services {

namespace {

// The model's rate: the engine recognises 16 kHz audio only.
constexpr int kModelSampleRate = 16000;
// One block of audio per turn: 100 ms.
constexpr std::size_t kBlockSamples = kModelSampleRate / 10;

bool isFiller(const char* word)
{
    // Fillers such as "<s>", "<sil>" and "[NOISE]" begin with one of these characters and are left
    // out of the words.
    return word[0] == '<' || word[0] == '[' || word[0] == '+';
}

// "read(2)" is the second pronunciation of "read".
std::string withoutVariant(std::string word)
{
    const auto open = word.find('(');
    // Only a parenthesised tail after at least one character is cut: "read(2)" becomes "read",
    // "(laugh)" stays as it is.
    if (open != std::string::npos && open > 0 && word.back() == ')')
        word.erase(open);
    return word;
}

std::vector<SpeechWord> wordsHeard(ps_decoder_t* decoder)
{
    std::vector<SpeechWord> words;
    logmath_t* logmath = ps_get_logmath(decoder);
    // Frames count from the first segment, fillers included, so the first word begins at 0 only
    // when no filler comes before it.
    int firstFrame = -1;
    for (ps_seg_t* segment = ps_seg_iter(decoder); segment; segment = ps_seg_next(segment)) {
        int begin = 0;
        int end = 0;
        ps_seg_frames(segment, &begin, &end);
        // A silence at frames 40 to 59 followed by "sports" at 60 to 80 gives sports a begin of 20
        // and an end of 40.
        if (firstFrame < 0)
            firstFrame = begin;
        const char* text = ps_seg_word(segment);
        if (!text || !*text || isFiller(text))
            continue;
        SpeechWord word;
        word.text = (words.empty() ? "" : " ") + withoutVariant(text);
        word.beginFrame = begin - firstFrame;
        word.endFrame = end - firstFrame;
        // logmath_exp turns the log-domain segment probability into the plain value that
        // DictationResult later clamps to 0..1.
        word.confidence = logmath_exp(logmath, ps_seg_prob(segment, nullptr, nullptr, nullptr));
        words.push_back(std::move(word));
    }
    return words;
}

} // namespace

PocketSphinxEngine::PocketSphinxEngine(Options options)
    : m_options(std::move(options))
{
    // An empty folder means the built-in default model folder.
    if (m_options.modelFolder.empty())
        m_options.modelFolder = kDefaultModelFolder;
}

PocketSphinxEngine::~PocketSphinxEngine()
{
    // Marks the current dictation cancelled, so its run sends no further events and stops at its
    // next check.
    cancel();
    // Lets the running dictation see the cancel and end before the decoder goes.
    m_queue.reset();
    if (m_decoder)
        ps_free(m_decoder);
}

bool PocketSphinxEngine::start(const SpeechSession& session, SpeechEventSink sink)
{
    // Another rate is refused before any state changes, so a dictation already running goes on.
    if (session.sampleRate != kModelSampleRate) {
        SK_LOG_WARN("speech: the engine recognises %d Hz audio, not %d Hz", kModelSampleRate, session.sampleRate);
        return false;
    }
    auto control = std::make_shared<Control>();
    {
        std::lock_guard lock(m_mutex);
        // The older dictation ends without further events: its run sees cancelled, and the new run
        // waits behind it on the serial queue.
        if (m_current)
            m_current->cancelled = true;
        m_current = control;
    }
    // The worker thread exists only once voice search is used.
    if (!m_queue)
        m_queue = core::DispatchQueue::createSerial("skarvo.speech");
    // The session and sink are copied into the task, so the caller may let go of its own.
    m_queue->async([this, control, session, sink = std::move(sink)] { run(control, session, sink); });
    return true;
}

void PocketSphinxEngine::stop()
{
    std::lock_guard lock(m_mutex);
    // Unlike cancel, stopping keeps what was heard: the loop ends and the results and completion
    // are still sent.
    if (m_current)
        m_current->stopped = true;
}

void PocketSphinxEngine::cancel()
{
    std::lock_guard lock(m_mutex);
    if (m_current)
        m_current->cancelled = true;
}

std::unique_ptr<AudioInput> PocketSphinxEngine::makeInput() const
{
    // A configured audio file replaces the microphone.
    if (!m_options.audioFile.empty())
        return std::make_unique<WavFileInput>(m_options.audioFile);
    return std::make_unique<PulseAudioInput>();
}

std::string PocketSphinxEngine::prepareDecoder(int endSilenceMs)
{
    // The voice detector's hang-over is the end silence, so it is part of
    // the decoder's set-up: another one needs another decoder.
    if (m_decoder && m_decoderEndSilenceMs == endSilenceMs)
        return {};
    if (m_decoder) {
        ps_free(m_decoder);
        m_decoder = nullptr;
    }
    const std::string acoustic = core::Paths::join(m_options.modelFolder, "en-us");
    const std::string language = core::Paths::join(m_options.modelFolder, "en-us.lm.bin");
    const std::string dictionary = core::Paths::join(m_options.modelFolder, "cmudict-en-us.dict");
    // Checked first, so a missing model names the missing file rather than ending in a bare load
    // failure.
    for (const auto& file : { core::Paths::join(acoustic, "mdef"), language, dictionary }) {
        if (!core::Paths::fileExists(file))
            return "the speech model is missing " + file;
    }
    const std::string logTarget = SpeechSettings::engineLogTarget();
    // An empty target silences the engine's log, "-" sends it to standard error, and any other
    // value is passed on as a file through -logfn.
    if (logTarget.empty())
        err_set_logfp(nullptr);
    else if (logTarget == "-")
        err_set_logfp(stderr);
    // The end silence is divided by 10 into a frame count: 700 ms gives 70, 5 ms gives 1 rather
    // than 0, and 0 or less gives 50.
    const std::string frames = std::to_string(endSilenceMs > 0 ? std::max(1, endSilenceMs / 10) : 50);
    const std::string rate = std::to_string(kModelSampleRate);
    cmd_ln_t* config = nullptr;
    if (logTarget.empty() || logTarget == "-") {
        config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", acoustic.c_str(), "-lm", language.c_str(), "-dict",
            dictionary.c_str(), "-samprate", rate.c_str(), "-vad_postspeech", frames.c_str(), nullptr);
    } else {
        config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", acoustic.c_str(), "-lm", language.c_str(), "-dict",
            dictionary.c_str(), "-samprate", rate.c_str(), "-vad_postspeech", frames.c_str(), "-logfn",
            logTarget.c_str(), nullptr);
    }
    if (!config)
        return "the speech engine refused its settings";
    m_decoder = ps_init(config);
    // The configuration is released here whether or not ps_init succeeded.
    cmd_ln_free_r(config);
    if (!m_decoder)
        return "the speech model in " + m_options.modelFolder + " cannot be loaded";
    // Stored only after success, so a failed build leaves no decoder and the next dictation tries
    // again.
    m_decoderEndSilenceMs = endSilenceMs;
    return {};
}

void PocketSphinxEngine::run(const std::shared_ptr<Control>& control, const SpeechSession& session,
    const SpeechEventSink& sink)
{
    // A run queued behind another can be cancelled before it starts; it then sends nothing at all.
    if (control->cancelled)
        return;
    auto input = makeInput();
    std::string reason;
    if (!input->open(session.sampleRate, &reason)) {
        // The error code tells a bad audio file apart from a missing microphone.
        const bool fromFile = !m_options.audioFile.empty();
        SK_LOG_WARN("speech: %s", reason.c_str());
        if (!control->cancelled) {
            sink(SpeechEvent::completed(fromFile ? kSpeechErrorAudioInput : kSpeechErrorNoAudioInput,
                fromFile ? reason : "no microphone: " + reason + ", and no audio file is set"));
        }
        return;
    }
    reason = prepareDecoder(session.endSilenceMs);
    if (!reason.empty()) {
        SK_LOG_ERROR("speech: %s", reason.c_str());
        if (!control->cancelled)
            sink(SpeechEvent::completed(kSpeechErrorEngine, reason));
        return;
    }

    SpeechAudioRecord record;
    // A recording that cannot be opened is only logged; the dictation goes on without it.
    if (!session.recordPath.empty() && !record.open(session.recordPath, &reason))
        SK_LOG_WARN("speech: the recorded audio cannot be kept: %s", reason.c_str());

    if (control->cancelled)
        return;
    // Listening is announced only once the input, the decoder and the recording are ready.
    sink(SpeechEvent::listening());

    SpeechEndpointer endpointer(session.beginSilenceMs, session.speechLimitMs);
    std::vector<std::int16_t> block(kBlockSamples);
    std::uint64_t heardSamples = 0;
    bool failed = false;
    ps_start_utt(m_decoder);
    // Each turn reads one block; the loop also ends at the end of the source or on a read failure.
    while (!control->cancelled && !control->stopped && !endpointer.hasEnded()) {
        const long count = input->read(block.data(), block.size());
        if (count < 0) {
            failed = true;
            break;
        }
        if (count == 0)
            break;
        const auto samples = static_cast<std::size_t>(count);
        if (record.isOpen())
            record.append(block.data(), samples);
        // One volume event for each block read, about ten a second from a live input.
        sink(SpeechEvent::volumeLevel(speechVolumeLevel(block.data(), samples)));
        ps_process_raw(m_decoder, block.data(), samples, FALSE, FALSE);
        heardSamples += samples;
        // Three full blocks are 4800 samples, which is 300 ms at 16 kHz.
        const double audioMs = static_cast<double>(heardSamples) * 1000.0 / session.sampleRate;
        const bool inSpeech = ps_get_in_speech(m_decoder) != 0;
        bool wordsHeard = false;
        // The partial hypothesis is looked up only until the endpointer reports that speech has
        // begun; after that false is passed.
        if (inSpeech && !endpointer.hasBegun()) {
            const char* partial = ps_get_hyp(m_decoder, nullptr);
            wordsHeard = partial && *partial;
        }
        switch (endpointer.update(audioMs, inSpeech, wordsHeard)) {
        case SpeechEndpointer::Decision::BeginOfSpeech:
            sink(SpeechEvent::beginOfSpeech());
            break;
        case SpeechEndpointer::Decision::EndOfSpeech:
        // Both endings send the same event; the words follow only after the loop.
        case SpeechEndpointer::Decision::SpeechTooLong:
            sink(SpeechEvent::endOfSpeech());
            break;
        case SpeechEndpointer::Decision::NoSpeech:
        case SpeechEndpointer::Decision::None:
            break;
        }
    }
    // Ends the utterance on every path, cancel included, so the next run's ps_start_utt begins
    // afresh.
    ps_end_utt(m_decoder);
    record.remove();
    // After a cancel nothing more reaches the sink.
    if (control->cancelled)
        return;
    if (failed) {
        SK_LOG_WARN("speech: the audio input failed while recording");
        sink(SpeechEvent::completed(kSpeechErrorAudioInput, "the audio input failed while recording"));
        return;
    }
    // Stopped, or the audio ran out, while speech went on: that is its end.
    if (endpointer.hasBegun() && !endpointer.hasEnded())
        sink(SpeechEvent::endOfSpeech());
    // Without speech the detector passed nothing on: no words, whatever
    // the decoder makes of it.
    auto words = endpointer.hasBegun() ? wordsHeard(m_decoder) : std::vector<SpeechWord> {};
    SK_LOG_INFO("speech: %zu words heard in %.1f s of audio", words.size(),
        static_cast<double>(heardSamples) / session.sampleRate);
    // The results always come before the completion, and are empty when no speech began.
    sink(SpeechEvent::results(std::move(words), true));
    sink(SpeechEvent::completed());
}

} // namespace services
