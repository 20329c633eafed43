#pragma once

#include <memory>
#include <string>

namespace ui {
class Image;
}

namespace media {

// What is playing, as the system shows it outside the application.
struct NowPlayingInfo {
    std::string albumTitle;
    std::string artist;
    double playbackDuration { 0 }; // seconds
    std::shared_ptr<ui::Image> artwork;
};

} // namespace media
