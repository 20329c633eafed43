#pragma once

#include "platform/ui/Color.h"

#include <atomic>
#include <memory>
#include <string>

namespace core {
struct Error;
}
namespace ui {
class Button;
class CollectionViewFlowLayout;
class Label;
class ProgressOverlay;
class View;
} // namespace ui

// What the album screens share: the head bar, the colours and the texts of
// their failure alerts.
namespace album {

inline constexpr ui::Color kPageGrey = ui::Color::rgb(245, 245, 245);
inline constexpr ui::Color kBodyText = ui::Color::rgb(54, 54, 54);
inline constexpr ui::Color kSelectedBlue = ui::Color::rgb(75, 177, 255);
inline constexpr double kHeadHeight = 44;
// How often a progress overlay's worker looks at its request state, in seconds.
inline constexpr double kWaitStep = 0.2;

// The head bar: `width` x 44 points, grey 245, the line image along its
// bottom edge, the back button (42 x 42 at the left) and the centred title
// (100 x 30 at y 7, system font 20).
struct AlbumHeadBar {
    std::shared_ptr<ui::View> view;
    std::shared_ptr<ui::Button> backButton;
    std::shared_ptr<ui::Label> titleLabel;
};
// Built into `into` when given (its frame is set), else into a new view.
AlbumHeadBar makeHeadBar(double width, const std::string& title, std::shared_ptr<ui::View> into = nullptr);

// The manage button of the head bar: "管理" in body text, blue while held,
// 40 x 20 with its left edge 60 points before the right end.
std::shared_ptr<ui::Button> makeManageButton(double width, double fontSize);

// A grid of square tiles `tile` design points wide, `gap` points between the
// tiles, between the rows and around them all, scaled to the screen.
std::shared_ptr<ui::CollectionViewFlowLayout> squareTileLayout(double tile, double gap);

// The error's "msg" when it is a text with something in it, else `fallback`.
std::string messageOf(const core::Error& error, const std::string& fallback);

// The width of the screen over the 320-point design width.
double designScale();

// A request state (LMQReqState: 0 idle, 1 running, 2 done, 3 failed) that a
// progress overlay's worker polls. Shared, so the worker never reaches into a
// screen that has gone.
using RequestState = std::shared_ptr<std::atomic<int>>;
RequestState makeRequestState();

// A progress overlay over `view`, black at alpha 0.5.
std::shared_ptr<ui::ProgressOverlay> makeProgressOverlay(const std::shared_ptr<ui::View>& view);
// Shows the overlay while `state` is 1, looking every `step` seconds.
void showWhileRunning(const std::shared_ptr<ui::ProgressOverlay>& overlay, const RequestState& state, double step);
// The request ended (2 done, 3 failed): the overlay goes at once, so the
// screen answers the next tap without waiting for the worker's next look.
void endWaiting(const std::shared_ptr<ui::ProgressOverlay>& overlay, const RequestState& state, int outcome);

} // namespace album
