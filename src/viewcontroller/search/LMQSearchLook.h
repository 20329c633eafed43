#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TextStyle.h"

#include <memory>
#include <string>

namespace ui {
class ImageView;
class Label;
}

// What the search, voice search and play history screens draw alike: their
// text colours, their plain labels and their divider lines.
class LMQSearchLook {
public:
    LMQSearchLook() = delete;

    // Body text, RGB (54, 54, 54).
    static ui::Color textColor() { return ui::Color::rgb(54, 54, 54); }
    // Secondary text, RGB (131, 131, 131).
    static ui::Color greyTextColor() { return ui::Color::rgb(131, 131, 131); }
    // The application's blue, RGB (75, 177, 255).
    static ui::Color blueColor() { return ui::Color::rgb(75, 177, 255); }
    // s: the screen width over the 320-point design width.
    static double screenScale();

    // A one-line label in the system font, on a clear background.
    static std::shared_ptr<ui::Label> label(const ui::Rect& frame, double fontSize, const ui::Color& color,
        ui::TextAlignment alignment = ui::TextAlignment::Left, const std::string& text = {});
    // A divider drawn with a bundled line picture.
    static std::shared_ptr<ui::ImageView> line(const ui::Rect& frame, const std::string& imageName);
};
