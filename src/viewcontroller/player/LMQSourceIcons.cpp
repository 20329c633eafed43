/*
 * Maps a video source's icon id to a bundled picture through a fixed table of id and file pairs,
 * searched in order. imageForIcon loads whatever file fileForIcon finds, and gives none when no
 * file is found.
 */
#include "viewcontroller/player/LMQSourceIcons.h"

#include "platform/ui/Image.h"

#include <array>
#include <string_view>
#include <utility>

namespace {

// Ids are matched as exact strings, so an id such as "01" or one with spaces finds nothing.
constexpr std::array<std::pair<std::string_view, std::string_view>, 20> kIconFiles { {
    { "1", "bofangyuan_icon/youku.png" },
    { "2", "bofangyuan_icon/tudou.png" },
    { "4", "bofangyuan_icon/pps.png" },
    { "5", "bofangyuan_icon/sohu.png" },
    { "6", "bofangyuan_icon/qq.png" },
    { "7", "bofangyuan_icon/56.png" },
    { "8", "bofangyuan_icon/cntv.png" },
    { "9", "bofangyuan_icon/leshi.png" },
    { "10", "bofangyuan_icon/ku6.png" },
    { "11", "bofangyuan_icon/jidongwang.png" },
    { "12", "bofangyuan_icon/8tv.png" },
    { "13", "bofangyuan_icon/sina.png" },
    { "14", "bofangyuan_icon/fenghuang.png" },
    { "15", "bofangyuan_icon/m1905.png" },
    { "16", "bofangyuan_icon/pptv.png" },
    { "17", "bofangyuan_icon/tianyi.png" },
    { "18", "bofangyuan_icon/fengxing.png" },
    { "19", "bofangyuan_icon/aiqiyi.png" },
    { "20", "bofangyuan_icon/mangguo.png" },
    { "21", "bofangyuan_icon/skarvo.png" },
} };

} // namespace

std::optional<std::string> LMQSourceIcons::fileForIcon(const std::string& iconId)
{
    for (const auto& [id, file] : kIconFiles) {
        if (id == iconId)
            return std::string(file);
    }
    return std::nullopt;
}

std::shared_ptr<ui::Image> LMQSourceIcons::imageForIcon(const std::string& iconId)
{
    auto file = fileForIcon(iconId);
    // An unknown id returns none without trying to load anything.
    return file ? ui::Image::named(*file) : nullptr;
}
