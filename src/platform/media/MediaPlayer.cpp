/*
 * Keeps the process-wide media player slot, whose default is the libmpv player, and checks the
 * HTTP header lines given with a data source.
 */
#include "platform/media/MediaPlayer.h"

#include "platform/core/SharedSlot.h"
#include "platform/media/MpvMediaPlayer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

namespace media {

namespace {

core::SharedSlot<MediaPlayer>& sharedPlayer()
{
    // The slot is allocated once and never freed, so it lasts to the end of the process.
    static auto* slot = new core::SharedSlot<MediaPlayer>([] { return MpvMediaPlayer::create(); });
    return *slot;
}

} // namespace

std::shared_ptr<MediaPlayer> MediaPlayer::sharedInstance()
{
    return sharedPlayer().get();
}

std::optional<std::vector<std::string>> MediaPlayer::headerFields(const std::string& header)
{
    std::vector<std::string> fields;
    std::string_view rest(header);
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // Splits on LF, and text after the last newline is still a line, e.g. "A: 1\r\nB: 2" gives
        // "A: 1" and "B: 2".
        rest = end == std::string_view::npos ? std::string_view {} : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        const auto colon = line.find(':');
        // A line needs a non-empty name before a colon; a single line such as ":x" or "x" refuses
        // the whole header.
        if (colon == 0 || colon == std::string_view::npos)
            return std::nullopt;
        const auto name = line.substr(0, colon);
        // The name must be an HTTP token of letters, digits and the listed symbols; a space before
        // the colon fails the check.
        const bool tokenName = std::all_of(name.begin(), name.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || (c != '\0' && std::strchr("!#$%&'*+-.^_`|~", c));
        });
        // The whole line, value included, may hold no control character except tab, so no CR or
        // NUL reaches the stored fields.
        const bool cleanValue = std::none_of(line.begin(), line.end(), [](char c) {
            return c == '\r' || c == '\0' || (static_cast<unsigned char>(c) < 0x20 && c != '\t');
        });
        if (!tokenName || !cleanValue)
            return std::nullopt;
        fields.emplace_back(line);
    }
    return fields;
}

void MediaPlayer::setSharedInstance(std::shared_ptr<MediaPlayer> player)
{
    sharedPlayer().set(std::move(player));
}

} // namespace media
