#pragma once

#include "platform/ui/Color.h"

// A colour from red, green and blue given 0-255 and alpha given 0-1.
inline ui::Color colorWithFullRed(double red, double green, double blue, double alpha)
{
    return ui::Color::rgb(red, green, blue, alpha);
}

// ---- The named colours of the design ------------------------------------------
// Screens take their colours from here rather than writing the numbers.

// What is chosen or can be tapped: the chosen row and tab, switches, text buttons.
inline constexpr ui::Color selectedBlueColor() { return ui::Color::rgb(75, 177, 255); }
// The chosen row of a pop-over picker (on its dark list).
inline constexpr ui::Color pickerChosenColor() { return ui::Color::rgb(47, 112, 225); }
// Body text.
inline constexpr ui::Color bodyTextColor() { return ui::Color::rgb(54, 54, 54); }
// Behind pages, title bars and rows not chosen.
inline constexpr ui::Color backgroundGreyColor() { return ui::Color::rgb(245, 245, 245); }
// Behind the search screen and the web detail page.
inline constexpr ui::Color shadedBackgroundColor() { return ui::Color::rgb(233, 233, 233); }
// Secondary text: captions, hints, dates.
inline constexpr ui::Color secondaryTextColor() { return ui::Color::rgb(131, 131, 131); }
// Faint text: what is over, a player's duration.
inline constexpr ui::Color faintTextColor() { return ui::Color::rgb(201, 201, 201); }
// What is on now: the programme on air, the connected box.
inline constexpr ui::Color onAirOrangeColor() { return ui::Color::rgb(255, 129, 72); }
// The hint bubbles.
inline constexpr ui::Color bubbleGreyColor() { return ui::Color::rgb(230, 230, 230); }
// The light greys of lines and panels, a shade apart as the design has them:
// thin borders (the episode buttons),
inline constexpr ui::Color borderGreyColor() { return ui::Color::rgb(216, 216, 216); }
// behind the remote's keys,
inline constexpr ui::Color keypadGreyColor() { return ui::Color::rgb(218, 218, 218); }
// the line under a title bar drawn by its screen (the programme detail's).
inline constexpr ui::Color dividerGreyColor() { return ui::Color::rgb(220, 220, 220); }
