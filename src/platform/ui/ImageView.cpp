/*
 * A View that draws either its highlighted image, while highlighted and one is set, or its plain
 * image. Sizing, drawing and both opacity queries go through displayedImage, so they always agree
 * on which image is shown. User interaction is turned off at construction.
 */
#include "platform/ui/ImageView.h"

#include "platform/ui/Canvas.h"

namespace ui {

std::shared_ptr<ImageView> ImageView::create(const Rect& frame)
{
    return adopt(new ImageView(frame));
}

std::shared_ptr<ImageView> ImageView::create(std::shared_ptr<Image> image)
{
    // The frame takes the image's size in points at the origin, or an empty rect for a null image.
    auto view = adopt(new ImageView(image ? Rect { { 0, 0 }, image->size() } : Rect {}));
    view->setImage(std::move(image));
    return view;
}

ImageView::ImageView(const Rect& frame) : View(frame)
{
    setUserInteractionEnabled(false);
}

std::shared_ptr<Image> ImageView::displayedImage() const
{
    if (m_highlighted && m_highlightedImage)
        return m_highlightedImage;
    return m_image;
}

// The proposed size is ignored: the fit is the displayed image's own point size.
Size ImageView::sizeThatFits(Size) const
{
    const auto image = displayedImage();
    return image ? image->size() : Size {};
}

void ImageView::draw(Canvas& canvas, const Rect& rect)
{
    (void)rect;
    const auto image = displayedImage();
    if (!image)
        return;
    // A stretchable image always fills: its caps define how.
    if (image->isStretchable())
        canvas.drawImage(*image, bounds());
    else
        canvas.drawImage(*image, bounds(), contentMode());
}

// Beyond the base rule, the view is opaque only when the image is fully opaque and covers the
// bounds. A stretchable image always fills them, as do scale-to-fill and aspect-fill; other modes
// may leave parts uncovered.
bool ImageView::paintsOpaquely() const
{
    if (View::paintsOpaquely())
        return true;
    const auto image = displayedImage();
    if (!image || !image->isOpaque())
        return false;
    const ContentMode mode = contentMode();
    return image->isStretchable() || mode == ContentMode::ScaleToFill || mode == ContentMode::ScaleAspectFill;
}

// scaleX and scaleY turn the bounds into device pixels. For example, 50x50 bounds at scale 2 give
// 100x100, which Canvas::isOwnPixelSize matches against a 100x100 pixel image.
bool ImageView::coversNearestPixels(double scaleX, double scaleY) const
{
    const auto image = displayedImage();
    if (!image || !image->isOpaque() || image->isStretchable())
        return false;
    const ContentMode mode = contentMode();
    if (mode != ContentMode::ScaleToFill && mode != ContentMode::ScaleAspectFill)
        return false;
    // Only then is the picture drawn at its own size over exactly its bounds.
    const Size size = bounds().size;
    return Canvas::isOwnPixelSize({ size.width * scaleX, size.height * scaleY }, image->pixelSize());
}

} // namespace ui
