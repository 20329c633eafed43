#pragma once

#include <memory>
#include <optional>
#include <string>

namespace ui {
class Image;
}

// The picture of a video source, by the "icon" id its programme reply gives
// (the detail's source row and list, the player's source panel).
class LMQSourceIcons {
public:
    // The picture's file under "bofangyuan_icon/"; none for an id the table
    // does not list (and for "3", which has no picture).
    static std::optional<std::string> fileForIcon(const std::string& iconId);
    // That picture, loaded; none when the id has no file or it does not load.
    static std::shared_ptr<ui::Image> imageForIcon(const std::string& iconId);
};
