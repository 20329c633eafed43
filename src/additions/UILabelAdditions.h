#pragma once

#include "additions/UIColorAdditions.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TextStyle.h"

#include <memory>
#include <string>

namespace ui {
class Label;
}

// How a label of the screens looks: the system font at a size (bold when
// asked), a colour and an alignment, on a clear background.
struct LabelStyle {
    double fontSize { 15 };
    ui::Color color { bodyTextColor() };
    ui::TextAlignment alignment { ui::TextAlignment::Left };
    bool bold { false };
};

// The one label factory of the screens:
//
//     auto name = makeLabel({ 10, 5, 200, 20 }, "客厅");
//     auto time = makeLabel(frame, "", { .fontSize = 13, .color = secondaryTextColor(),
//                                        .alignment = ui::TextAlignment::Right });
std::shared_ptr<ui::Label> makeLabel(const ui::Rect& frame, const std::string& text = {}, const LabelStyle& style = {});
