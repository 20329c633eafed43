#include "additions/UIImageScale.h"

#include "additions/ImagePixelSize.h"
#include "platform/ui/Image.h"

std::shared_ptr<ui::Image> scaleToSize(const std::shared_ptr<ui::Image>& image, ui::Size size)
{
    if (!image)
        return nullptr;
    const auto pixels = wholePixelSize(size);
    if (!pixels)
        return nullptr;
    auto scaled = image->scaledTo(pixels->width, pixels->height);
    return scaled ? scaled->withScale(1) : nullptr;
}

std::shared_ptr<ui::Image> cutToRect(const std::shared_ptr<ui::Image>& image, ui::Rect rect)
{
    if (!image)
        return nullptr;
    auto cut = image->cropped(rect);
    return cut ? cut->withScale(1) : nullptr;
}
