#pragma once

#include <string>

namespace ui {

// A font: family list, size in points (fractional sizes are fine) and weight.
// The system font covers Latin and CJK text alike.
struct Font {
    std::string family { kSystemFamily };
    double size { 17 };
    bool bold { false };

    static constexpr const char* kSystemFamily = "Noto Sans CJK SC,DejaVu Sans";

    static Font systemFont(double size) { return { kSystemFamily, size, false }; }
    static Font boldSystemFont(double size) { return { kSystemFamily, size, true }; }
    Font withSize(double newSize) const { return { family, newSize, bold }; }

    bool operator==(const Font&) const = default;

    // Distance between baselines of two lines, in points.
    double lineHeight() const;
    double ascender() const;
    double descender() const; // positive, below the baseline
};

} // namespace ui
