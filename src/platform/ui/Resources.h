#pragma once

#include <optional>
#include <string>

namespace ui {

// The application's bundled assets: the folder named by the setting
// SKARVO_RESOURCES, else the nearest share/skarvo/resources above the running
// program (where an installed tree keeps them; a build tree links it to the
// repository's resources/ folder).
class Resources {
public:
    // Empty when there is none: then no asset is found.
    static std::string directory();

    // The file for an asset name such as "home/icon_voice" or "loading.png",
    // preferring the variant for the screen's scale ("name@2x.png"), with the
    // scale of the file found. Names are confined to the folder: absolute
    // names, ".." parts, backslashes and symbolic links that lead out answer
    // nothing, as does a missing asset.
    struct Found {
        std::string path;
        double scale { 1 };
    };
    static std::optional<Found> find(const std::string& name);
};

} // namespace ui
