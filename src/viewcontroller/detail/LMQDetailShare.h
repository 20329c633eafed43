#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class View;
}

// Sharing a title: a sheet "分享" of the messaging apps, mail and SMS; the
// chosen one gets the text and the title's share page (the messaging apps as
// a link, mail and SMS in the text), with the cached poster when there is
// one. The outcome shows as "分享成功" or "分享失败" (nothing for a cancel).
// Nothing of it happens once `screen`, the screen sharing, has gone.
class LMQDetailShare {
public:
    // What is shared.
    struct Title {
        std::string id;
        std::string source;
        std::string name;
        std::string image;
    };

    LMQDetailShare() = delete;

    // The platforms the sheet offers, in its order.
    static const std::vector<std::string>& platforms();
    // Shows the sheet in `view`.
    static void offer(ui::View& view, const Title& title, const std::weak_ptr<const void>& screen);
    static void shareTo(const std::string& platformName, const Title& title, const std::weak_ptr<const void>& screen);

    // The share page's address for a title, its values percent-encoded.
    static std::string shareLink(const std::string& pageAddress, const std::string& id, const std::string& source,
                                 std::int64_t uid);
    static std::string shareText(const std::string& appName, const std::string& title);
};
