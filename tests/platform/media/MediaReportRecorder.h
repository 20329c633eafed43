/*
 * Collects a media player's delegate reports as text, so tests can wait for a report by name or
 * prefix and compare whole sequences. Each override appends one entry to reports in arrival order.
 * The error report also keeps the latest Error. The player-preference report calls an optional
 * hook, so a test can configure the player at that moment. Tests clear reports between steps and
 * read it through has, hasPrefix, steadyReports and text.
 */
#pragma once

#include "platform/media/MediaPlayer.h"
#include "platform/media/MediaPlayerDelegate.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace test {

// A media player delegate that writes each report down as text ("prepared",
// "complete", "error:CODE", "info:N", "managerPreference",
// "playerPreference", "bufferingStart", "buffering:P", "bufferingEnd",
// "rate", "noCache"), and may answer the player-preference report.
struct MediaReportRecorder : media::MediaPlayerDelegate {
    void mediaPlayerDidPrepare(media::MediaPlayer&) override { reports.push_back("prepared"); }
    void mediaPlayerPlaybackComplete(media::MediaPlayer&) override { reports.push_back("complete"); }
    void mediaPlayerError(media::MediaPlayer&, const core::Error& error) override
    {
        // Kept whole so a test can check the code of the latest error, not only that an error
        // came.
        lastError = error;
        reports.push_back("error:" + std::to_string(error.code));
    }
    void mediaPlayerInfo(media::MediaPlayer&, media::MediaInfo info) override
    {
        // The info kind is written as its numeric value; tests build the same text from the enum
        // to compare.
        reports.push_back("info:" + std::to_string(static_cast<int>(info)));
    }
    void mediaPlayerSetupManagerPreference(media::MediaPlayer&) override { reports.push_back("managerPreference"); }
    void mediaPlayerSetupPlayerPreference(media::MediaPlayer& player) override
    {
        reports.push_back("playerPreference");
        // The hook runs inside this report, so a test can set, for example, the buffer size at the
        // point the player asks for its preferences.
        if (on_playerPreference)
            on_playerPreference(player);
    }
    void mediaPlayerBufferingStart(media::MediaPlayer&) override { reports.push_back("bufferingStart"); }
    void mediaPlayerBufferingUpdate(media::MediaPlayer&, int percent) override
    {
        reports.push_back("buffering:" + std::to_string(percent));
    }
    void mediaPlayerBufferingEnd(media::MediaPlayer&) override { reports.push_back("bufferingEnd"); }
    void mediaPlayerDownloadRate(media::MediaPlayer&, int) override { reports.push_back("rate"); }
    void mediaPlayerCacheNotAvailable(media::MediaPlayer&) override { reports.push_back("noCache"); }

    bool has(const std::string& report) const
    {
        return std::find(reports.begin(), reports.end(), report) != reports.end();
    }
    bool hasPrefix(const std::string& prefix) const
    {
        // Used mainly with "error:", to catch an error of any code.
        return std::any_of(reports.begin(), reports.end(), [&](const std::string& r) { return r.starts_with(prefix); });
    }
    // The reports without the download rate (which comes when the network says).
    std::vector<std::string> steadyReports() const
    {
        std::vector<std::string> out;
        // Drops the "rate" entries, whose number and timing depend on the network, so the
        // remaining order can be compared exactly.
        std::copy_if(reports.begin(), reports.end(), std::back_inserter(out),
                     [](const std::string& r) { return r != "rate"; });
        return out;
    }
    std::string text() const
    {
        std::string out;
        // Every report followed by a space, for failure messages.
        for (const auto& r : reports)
            out += r + " ";
        return out;
    }

    std::vector<std::string> reports;
    std::optional<core::Error> lastError;
    // Empty unless a test sets it; when set, it is called with the player on each
    // player-preference report.
    std::function<void(media::MediaPlayer&)> on_playerPreference;
};

} // namespace test
