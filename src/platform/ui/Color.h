/*
 * Straight RGBA colours with every channel held as a double in 0-1. Constructors, the rgb factory
 * and the named constants all build this one plain value type, and nothing clamps it. Two colours
 * compare equal only when all four channels match exactly.
 */
#pragma once

namespace ui {

// Straight (not premultiplied) RGBA, each channel 0-1.
struct Color {
    double r { 0 };
    double g { 0 };
    double b { 0 };
    double a { 0 };

    constexpr Color() = default;
    // Alpha defaults to 1, so a colour built from three channels is opaque.
    constexpr Color(double red, double green, double blue, double alpha = 1) : r(red), g(green), b(blue), a(alpha) {}
    constexpr bool operator==(const Color&) const = default;

    // Channels as 0-255 values, alpha 0-1.
    static constexpr Color rgb(double red, double green, double blue, double alpha = 1)
    {
        // Only the colour channels are divided, and alpha is taken as given: rgb(255, 128, 0)
        // gives about (1, 0.502, 0, 1).
        return { red / 255.0, green / 255.0, blue / 255.0, alpha };
    }
    // The level is used for all three channels, so white(0, 1) is opaque black and white(1, 0.5)
    // is half-transparent white.
    static constexpr Color white(double level, double alpha) { return { level, level, level, alpha }; }

    constexpr Color withAlpha(double alpha) const { return { r, g, b, alpha }; }
    // Any alpha at or below zero counts as clear, whatever the colour channels hold.
    constexpr bool isClear() const { return a <= 0; }

    static constexpr Color clear() { return { 0, 0, 0, 0 }; }
    static constexpr Color black() { return { 0, 0, 0, 1 }; }
    static constexpr Color white() { return { 1, 1, 1, 1 }; }
    static constexpr Color gray() { return { 0.5, 0.5, 0.5, 1 }; }
    // The grays are evenly spaced: darkGray is one third, gray is one half and lightGray is two
    // thirds (about 0.667).
    static constexpr Color lightGray() { return { 2.0 / 3, 2.0 / 3, 2.0 / 3, 1 }; }
    static constexpr Color darkGray() { return { 1.0 / 3, 1.0 / 3, 1.0 / 3, 1 }; }
    static constexpr Color red() { return { 1, 0, 0, 1 }; }
    static constexpr Color green() { return { 0, 1, 0, 1 }; }
    static constexpr Color blue() { return { 0, 0, 1, 1 }; }
    static constexpr Color yellow() { return { 1, 1, 0, 1 }; }
    static constexpr Color orange() { return { 1, 0.5, 0, 1 }; }
    static constexpr Color cyan() { return { 0, 1, 1, 1 }; }
    static constexpr Color magenta() { return { 1, 0, 1, 1 }; }
};

} // namespace ui
