#include "additions/Global.h"

#include "additions/ImagePixelSize.h"
#include "platform/core/Device.h"
#include "platform/core/Network.h"
#include "platform/core/ReadOnlyFile.h"
#include "platform/pictures/DecodeTarget.h"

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
    auto file = core::ReadOnlyFile::open(path);
    return file ? pictures::DecodeTarget { target->width, target->height }.decodeCropped(*file, nullptr) : nullptr;
}
