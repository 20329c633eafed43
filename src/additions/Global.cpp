#include "additions/Global.h"

#include "additions/ImagePixelSize.h"
#include "platform/core/Device.h"
#include "platform/core/Network.h"
#include "platform/ui/Image.h"

std::string Global::uniqueIdentifier()
{
    return core::Device::identifier();
}

std::string Global::model()
{
    return core::Device::model();
}

std::string Global::deviceName()
{
    return core::Device::machine();
}

bool Global::connectedToNetwork()
{
    return core::Network::isReachable();
}

bool Global::IsWIFIConnection()
{
    return core::Network::isOnWiFi();
}

std::shared_ptr<ui::Image> Global::getImageSize(const std::string& path, const std::string& /*ext*/, ui::Size size)
{
    const auto target = wholePixelSize(size);
    if (!target)
        return nullptr;
    auto image = ui::Image::fromFile(path, 1, { static_cast<double>(target->width), static_cast<double>(target->height) });
    if (!image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0)
        return nullptr;
    // Scale to cover the target keeping the aspect, then cut out the centre.
    // Done in one drawing so that a very long, thin picture never needs a
    // huge intermediate bitmap.
    auto thumbnail = image->coverCropped(target->width, target->height);
    return thumbnail ? thumbnail->withScale(1) : nullptr;
}
