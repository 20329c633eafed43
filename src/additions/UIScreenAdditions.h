#pragma once

// The main screen's size in points.
float screenWidth();
float screenHeight();

// The screens are drawn from a design 320 points wide; a length of the design
// is multiplied by the design scale to become points on this screen, written
// one way, a single length too: `const double s = designScale();` then
// `12 * s`.
inline constexpr double kDesignWidth = 320;

// Points on this screen per design point: screenWidth() / 320.
double designScale();
// Points per design point for a view `width` points wide drawn from the
// 320-point design: width / 320.
double designScale(double width);

// Whether this is the 3.5-inch phone: 640 x 960 pixels, or 320 x 480 points.
bool isSmallScreen();
