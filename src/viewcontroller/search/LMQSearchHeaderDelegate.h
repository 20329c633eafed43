#pragma once

#include <string>

// What the search screen hears of its header (LMQSearchHeader).
class LMQSearchHeaderDelegate {
public:
    virtual ~LMQSearchHeaderDelegate() = default;

    // The keyword field's search key with a keyword (its blanks trimmed, not empty).
    virtual void keywordSubmitted(const std::string& keyword) = 0;
    // The field's clear button.
    virtual void keywordCleared() = 0;
    // A source was picked from the list (the label shows it already).
    virtual void sourcePicked() = 0;
    // The small voice button.
    virtual void voiceTapped() = 0;
    // "取消".
    virtual void cancelTapped() = 0;
};
