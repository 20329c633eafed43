#pragma once

#include <memory>

namespace ui {
class Button;
}

namespace album {

// The manage button of an album screen's title bar: "管理" in body text,
// blue while held, 40 x 20 with its left edge 60 points before the right end
// of a bar `width` points wide.
std::shared_ptr<ui::Button> makeManageButton(double width, double fontSize);

} // namespace album
