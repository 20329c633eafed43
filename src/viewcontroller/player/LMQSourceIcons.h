#pragma once

#include <memory>
#include <optional>
#include <string>

namespace ui {
class Image;
}

// The picture of a video source by its icon id ("icon" of a source, compared
// as text), under "bofangyuan_icon/". Id "3", an unknown id and a picture
// that cannot be loaded all mean no icon.
class LMQSourceIcons {
public:
    // The bundled picture's name ("bofangyuan_icon/youku.png"); none for an
    // id the table does not list.
    static std::optional<std::string> fileForIcon(const std::string& iconId);
    // That picture, loaded; none when the id has no file or it does not load.
    static std::shared_ptr<ui::Image> imageForIcon(const std::string& iconId);
};
