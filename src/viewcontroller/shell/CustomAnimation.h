#pragma once

#include "platform/ui/TimingFunction.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class ViewController;
}

// Push, pop, present and dismiss with a chosen layer transition. The type,
// subtype and timing given to the storing operations are kept for the
// controller (until it is gone) and used by the operations that take none.

std::string typeAnimation(const ui::ViewController& controller);
void setTypeAnimation(const ui::ViewController& controller, const std::string& type);
std::string subTypeAnimation(const ui::ViewController& controller);
void setSubTypeAnimation(const ui::ViewController& controller, const std::string& subType);
std::optional<ui::TimingFunction> mediaTimimgFunction(const ui::ViewController& controller);
void setMediaTimimgFunction(const ui::ViewController& controller, std::optional<ui::TimingFunction> timing);

// Stores the values, then pushes `screen` onto the controller's navigation
// container under a 0.4 s transition.
void presentNavVCAnimation(ui::ViewController& controller, const std::shared_ptr<ui::ViewController>& screen,
    const std::string& type, const std::string& subType, std::optional<ui::TimingFunction> mediaTFun);
// Pushes under a 0.2 s transition of the stored values.
void presentNavVCAnimation(ui::ViewController& controller, const std::shared_ptr<ui::ViewController>& screen);
// Pops the top screen under a 0.5 s transition.
void dismissNavVCAnimation(ui::ViewController& controller, const std::string& type, const std::string& subType,
    std::optional<ui::TimingFunction> mediaTFun);
void dismissNavVCAnimation(ui::ViewController& controller);
// Stores the values, then presents `screen` modally under a 0.5 s transition
// played at half speed on the controller's own view.
void presentVCAnimation(ui::ViewController& controller, const std::shared_ptr<ui::ViewController>& screen,
    const std::string& type, const std::string& subType, std::optional<ui::TimingFunction> mediaTFun);
// Dismisses modally under a 0.3 s transition of the stored values.
void dismissVCAnimation(ui::ViewController& controller);
