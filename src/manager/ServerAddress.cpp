#include "manager/ServerAddress.h"

void ServerAddress::set(std::string baseURL)
{
    std::lock_guard lock(m_mutex);
    m_baseURL = std::move(baseURL);
}

std::string ServerAddress::baseURL() const
{
    std::lock_guard lock(m_mutex);
    return m_baseURL;
}

std::string ServerAddress::url(const std::string& path) const
{
    std::string base = baseURL();
    if (base.find("://") == std::string::npos)
        base = "http://" + base;
    if (base.back() != '/')
        base.push_back('/');
    return base + path;
}
