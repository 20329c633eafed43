#pragma once

#include <string>

// What the search screen hears of its history pane (LMQSearchHistoryPanel).
class LMQSearchHistoryPanelDelegate {
public:
    virtual ~LMQSearchHistoryPanelDelegate() = default;

    // An entry was tapped: its keyword and the source it was searched from.
    virtual void historyEntryChosen(const std::string& title, const std::string& source) = 0;
};
