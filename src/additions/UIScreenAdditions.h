#pragma once

// The main screen's size in points. Screens are drawn from a 320-point-wide
// design and multiply the design values by screenWidth() / 320 themselves.
float screenWidth();
float screenHeight();
