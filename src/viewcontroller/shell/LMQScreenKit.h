#pragma once

#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {
class AlertView;
class View;
} // namespace ui

// What many screens do alike, done one way: open the box list when a box is
// needed, show a message, head a list's section. (The design's scale, colours
// and labels are in the additions: designScale(), selectedBlueColor(),
// makeLabel().)
class LMQScreenKit {
public:
    LMQScreenKit() = delete;

    // The alert of a screen that needs a linked box and finds none: the
    // message, a button that declines and one that opens the box list.
    struct BoxListOffer {
        std::string message;
        std::string cancelTitle { "取消" };
        std::string linkTitle { "连接" };
        ui::ModalTransitionStyle style { ui::ModalTransitionStyle::CrossDissolve };
        // Runs when the link button is pressed, before the list opens.
        std::function<void()> onAccepted {};
        std::string title {};
        // Opens the box list in the kit's place when set (a screen whose owner
        // presents the list), only while `from` is there; `onLinked` is then
        // not run.
        std::function<void()> openList {};
    };

    // Presents the box list over `from`. It closes itself once a box has
    // become the link through it, and `onLinked` runs then, only while `from`
    // is still there (so it may use it). With `closesWhenLinked` false the
    // list stays until the user closes it, and `onLinked` never runs.
    static void presentBoxList(ui::ViewController& from,
                               ui::ModalTransitionStyle style = ui::ModalTransitionStyle::CoverVertical,
                               std::function<void()> onLinked = {}, bool closesWhenLinked = true);
    // Shows the offer's alert; its link button presents the box list as
    // above, its cancel button runs `onDeclined`. Both run only while `from`
    // is still there.
    static void offerBoxList(ui::ViewController& from, const BoxListOffer& offer, std::function<void()> onLinked = {},
                             std::function<void()> onDeclined = {});

    // The title and the one button of a message.
    struct MessageTitles {
        std::string title {};
        std::string button { "确定" };
    };

    // A message: the alert with one button, by default an empty title and
    // "确定" (`showMessage(text, { .title = "提示" })` for others); `onClosed`
    // runs when the button is pressed.
    static std::shared_ptr<ui::AlertView> showMessage(const std::string& message);
    static std::shared_ptr<ui::AlertView> showMessage(const std::string& message, const MessageTitles& titles,
                                                      std::function<void()> onClosed = {});

    // The header of a list's section: white, `width` x `height`, its title
    // in body text of 18 points from 10 points in to `rightInset` points
    // before the right edge.
    static std::shared_ptr<ui::View> sectionHeader(double width, double height, const std::string& title,
                                                   double rightInset = 10);
};
