#pragma once

#include "platform/services/speech/SpeechWord.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace services {

// The dictation service's result form. One result is a JSON text
//   {"sn":1,"ls":true,"bg":0,"ed":0,"ws":[{"bg":12,"cw":[{"sc":0.91,"w":"sports"}]},
//                                        {"bg":60,"cw":[{"sc":0.88,"w":" news"}]}]}
// ("sn" its number in the dictation, "ls" last, "ws" the words in order, each
// with its candidates "cw", "w" the text, "sc" the confidence, "bg" the first
// frame). Results reach a delegate as an array holding one object whose key
// is that text and whose value is the overall confidence (0 to 100).
class DictationResult {
public:
    DictationResult() = delete;

    static std::string text(const std::vector<SpeechWord>& words, int serial, bool isLast);
    static nlohmann::json results(const std::vector<SpeechWord>& words, int serial, bool isLast);
    // The words of a phrase as a dictation would give them: split at blanks,
    // each later word keeping one blank before it.
    static std::vector<SpeechWord> wordsOf(const std::string& phrase);
};

} // namespace services
