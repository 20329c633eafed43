#pragma once

#include <string>
#include <string_view>

// Reads the text out of one dictation result in the recognizer's JSON form
// ({"ws": [{"cw": [{"w": ...}, ...]}, ...]}): every "w" of every candidate
// of every word, in order, joined without anything between them. The text
// is read as a stream, so a result cut short still gives the words before
// the cut; a root that is not an object gives nothing.
class ISRDataHelper {
public:
    static ISRDataHelper& shareInstance();

    std::string getResultFromJson(std::string_view json) const;

private:
    ISRDataHelper() = default;
};
