#include "additions/Global.h"

#include "platform/core/Device.h"
#include "platform/core/Network.h"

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
