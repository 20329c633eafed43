#pragma once

#include "platform/ui/Color.h"

#include <memory>
#include <string>

namespace core {
struct Error;
}
class LMQReqStateMonitor;
namespace ui {
class Button;
class CollectionViewFlowLayout;
class ImageView;
class Label;
class ProgressOverlay;
class View;
} // namespace ui

// What the album screens share: the manage button, the colours and the texts of
// their failure alerts.
namespace album {

inline constexpr ui::Color kPageGrey = ui::Color::rgb(245, 245, 245);
inline constexpr ui::Color kBodyText = ui::Color::rgb(54, 54, 54);
inline constexpr ui::Color kSelectedBlue = ui::Color::rgb(75, 177, 255);
inline constexpr double kHeadHeight = 44;

// The manage button of the head bar: "管理" in body text, blue while held,
// 40 x 20 with its left edge 60 points before the right end.
std::shared_ptr<ui::Button> makeManageButton(double width, double fontSize);

// A grid of square tiles `tile` design points wide, `gap` points between the
// tiles, between the rows and around them all, scaled to the screen.
std::shared_ptr<ui::CollectionViewFlowLayout> squareTileLayout(double tile, double gap);

// A tile's picture, added to `tile` (its frame is the tile's to set): the
// picture scaled to cover it and cut to it; touches pass to what lies below.
std::shared_ptr<ui::ImageView> addCoverPicture(ui::View& tile);

// The error's "msg" when it is a text with something in it, else `fallback`.
std::string messageOf(const core::Error& error, const std::string& fallback);

// The width of the screen over the 320-point design width.
double designScale();

// Shows the overlay until `state` ends; its worker waits on the state, not
// on the screen.
void startWaiting(const std::shared_ptr<ui::ProgressOverlay>& overlay, LMQReqStateMonitor& state);
// The request ended with `outcome` (LMQReqStateDone, LMQReqStateFailed): the
// overlay goes at once, so the screen answers the next tap.
void endWaiting(const std::shared_ptr<ui::ProgressOverlay>& overlay, LMQReqStateMonitor& state, long outcome);

} // namespace album
