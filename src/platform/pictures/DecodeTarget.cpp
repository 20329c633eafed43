#include "platform/pictures/DecodeTarget.h"

#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

namespace pictures {

namespace {
// Far beyond any screen; keeps a huge view's arithmetic in range.
constexpr double kMaxSide = 16384;

int wholePixels(double points, double scale)
{
    if (!(points > 0))
        return 1;
    // Past rounding errors: 96 points at 2x is 192 pixels, not 193.
    return static_cast<int>(std::clamp(std::ceil(points * scale - 1e-6), 1.0, kMaxSide));
}
} // namespace

DecodeTarget DecodeTarget::forPoints(ui::Size points, Mode mode)
{
    const double scale = ui::Screen::mainScale();
    return { wholePixels(points.width, scale), wholePixels(points.height, scale), mode };
}

DecodeTarget DecodeTarget::screen()
{
    return forPoints(ui::Screen::mainBounds().size);
}

DecodeTarget DecodeTarget::forView(const ui::View& view)
{
    const ui::Size size = view.bounds().size;
    if (!(size.width > 0 && size.height > 0))
        return screen();
    switch (view.contentMode()) {
    case ui::ContentMode::ScaleToFill:
        return forPoints(size, Mode::Cover);
    case ui::ContentMode::ScaleAspectFill:
        return forPoints(size, Mode::Fill);
    case ui::ContentMode::ScaleAspectFit:
        return forPoints(size, Mode::Fit);
    default:
        return screen();
    }
}

bool DecodeTarget::isMetBy(const ui::Image& image) const
{
    const bool wide = image.pixelWidth() >= pixelWidth;
    const bool tall = image.pixelHeight() >= pixelHeight;
    const ui::Size part = image.keptPart();
    if (part.width >= 1 && part.height >= 1)
        return mode == Mode::Fit ? wide || tall : wide && tall;
    // A cut picture shows as this target asks if the middle the target's
    // shape shows of the whole picture is within the part kept (a pixel's
    // rounding aside).
    if (mode != Mode::Fill || !wide || !tall || pixelWidth <= 0 || pixelHeight <= 0)
        return false;
    const double pictureAspect = (image.pixelWidth() / part.width) / (image.pixelHeight() / part.height);
    const double aspect = static_cast<double>(pixelWidth) / pixelHeight;
    const double shownWidth = aspect < pictureAspect ? aspect / pictureAspect : 1;
    const double shownHeight = aspect < pictureAspect ? 1 : pictureAspect / aspect;
    return shownWidth <= part.width * (1 + 1.0 / image.pixelWidth()) && shownHeight <= part.height * (1 + 1.0 / image.pixelHeight());
}

DecodeTarget DecodeTarget::joined(const DecodeTarget& other) const
{
    const int width = std::max(pixelWidth, other.pixelWidth);
    const int height = std::max(pixelHeight, other.pixelHeight);
    if (mode == Mode::Fit && other.mode == Mode::Fit)
        return { width, height, Mode::Fit };
    // Two views of one shape show the same middle; any other pair, the
    // whole picture.
    const bool sameShape = static_cast<long long>(pixelWidth) * other.pixelHeight == static_cast<long long>(other.pixelWidth) * pixelHeight;
    return { width, height, mode == Mode::Fill && other.mode == Mode::Fill && sameShape ? Mode::Fill : Mode::Cover };
}

std::shared_ptr<ui::Image> DecodeTarget::decode(const core::ReadOnlyFile& file, std::string* failure) const
{
    const ui::Size cover { static_cast<double>(pixelWidth), static_cast<double>(pixelHeight) };
    return shown(ui::Image::fromFile(file, 1, cover, failure, mode == Mode::Fill));
}

std::shared_ptr<ui::Image> DecodeTarget::decode(std::string_view bytes, std::string* failure) const
{
    const ui::Size cover { static_cast<double>(pixelWidth), static_cast<double>(pixelHeight) };
    return shown(ui::Image::fromData(bytes, 1, cover, failure, mode == Mode::Fill));
}

std::shared_ptr<ui::Image> DecodeTarget::shown(std::shared_ptr<ui::Image> image) const
{
    if (!image || mode != Mode::Fit)
        return image;
    // The decoder covers; a view that shows the whole picture needs only
    // what fits.
    const double s = std::min(pixelWidth / static_cast<double>(image->pixelWidth()),
                              pixelHeight / static_cast<double>(image->pixelHeight()));
    if (s >= 1)
        return image;
    return image->scaledTo(static_cast<int>(std::lround(image->pixelWidth() * s)),
                           static_cast<int>(std::lround(image->pixelHeight() * s)));
}

std::shared_ptr<ui::Image> DecodeTarget::decodeCropped(const core::ReadOnlyFile& file, std::string* failure) const
{
    const ui::Size cover { static_cast<double>(pixelWidth), static_cast<double>(pixelHeight) };
    // Only the middle is decoded: at most a pixel's rounding is left to cut.
    auto image = ui::Image::fromFile(file, 1, cover, failure, true);
    if (!image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0)
        return nullptr;
    if (image->pixelWidth() == pixelWidth && image->pixelHeight() == pixelHeight)
        return image;
    auto cropped = image->coverCropped(pixelWidth, pixelHeight);
    if (!cropped && failure)
        *failure = "the thumbnail could not be drawn";
    return cropped;
}

} // namespace pictures
