#pragma once

#include <functional>
#include <memory>

namespace ui {
class Button;
class View;
class ViewController;
}

// The help of the box screens: the "?" button of their title bars and the
// help page it opens.
class LMQBoxHelp {
public:
    LMQBoxHelp() = delete;

    // A help button ("help") at (x, 2, 40, 40) of `bar`; `action` holds its
    // screen weakly (core::weakTarget).
    static std::shared_ptr<ui::Button> addButton(ui::View& bar, double x, std::function<void(ui::Button&)> action);
    // Presents the help page over `screen`, cross-dissolving.
    static void present(ui::ViewController& screen);
};
