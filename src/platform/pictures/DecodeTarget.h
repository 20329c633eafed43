#pragma once

#include "platform/ui/Geometry.h"

#include <memory>
#include <string>
#include <string_view>

namespace core {
class ReadOnlyFile;
}

namespace ui {
class Image;
class View;
} // namespace ui

namespace pictures {

// The pixels a picture is decoded at for the place that shows it: enough to
// cover `pixelWidth` x `pixelHeight` (a view it fills stretched), that much
// of its middle only (a view it fills keeping its aspect, which shows no
// more), or enough to fit in them (a view that shows it whole), keeping its
// aspect. A picture is never enlarged, and ui::Image's own bound (4096 x
// 4096) stays the outer limit.
struct DecodeTarget {
    enum class Mode { Cover, Fill, Fit };
    static constexpr int kMaxPixels = 1 << 30;

    int pixelWidth { 0 };
    int pixelHeight { 0 };
    Mode mode { Mode::Cover };

    constexpr bool operator==(const DecodeTarget&) const = default;

    // As large as the decoder allows: a picture made or decoded for it is
    // all there is of it, and stands for every size.
    static constexpr DecodeTarget whole() { return { kMaxPixels, kMaxPixels, Mode::Cover }; }
    // `points` at the screen's scale, in whole pixels (at least 1 x 1).
    static DecodeTarget forPoints(ui::Size points, Mode mode = Mode::Cover);
    // The screen's size, covered: the most any view can show.
    static DecodeTarget screen();
    // What `view` shows of a picture: its bounds covered for scale-to-fill,
    // filled for aspect-fill, fitted for aspect-fit. A view not laid out yet (no
    // size), and one that shows a picture at its own size (centre, top...),
    // get the screen's size: nothing larger can be seen.
    static DecodeTarget forView(const ui::View& view);

    // Whether `image` has the pixels this target asks for, of the part of
    // the picture it shows (a picture cut to a view's shape meets only the
    // targets that show no more of it). A picture decoded for a target that
    // it does not meet is all there is of it (it has no more pixels, or
    // reached the decoder's bound): no target gets more.
    bool isMetBy(const ui::Image& image) const;
    // The smallest target that meets both (one decode for two views).
    DecodeTarget joined(const DecodeTarget& other) const;

    // Decodes the picture in `file` for this target, from the file (never
    // read into memory whole first); none when it does not decode (then
    // `failure` says why). Worker threads only, as ui::Image's decoder.
    std::shared_ptr<ui::Image> decode(const core::ReadOnlyFile& file, std::string* failure) const;
    // The same from bytes held in memory (a download the disk could not take).
    std::shared_ptr<ui::Image> decode(std::string_view bytes, std::string* failure) const;
    // A thumbnail of exactly this target's pixels, whatever its mode: the
    // picture decoded no larger than it takes to cover them, scaled to cover
    // them keeping its aspect and its centre cut out, in one drawing (a long,
    // thin picture never needs a huge bitmap between), at scale 1. None when
    // it does not decode (then `failure` says why). Worker threads only.
    std::shared_ptr<ui::Image> decodeCropped(const core::ReadOnlyFile& file, std::string* failure) const;

private:
    // `image`, decoded to cover this target, as this target's mode shows it.
    std::shared_ptr<ui::Image> shown(std::shared_ptr<ui::Image> image) const;
};

} // namespace pictures
