/*
 * Checks ExternalURLOpener's filter: http and https with something after the scheme, and mailto or
 * sms with content, in any letter case; nothing with spaces or control characters, a leading dash,
 * or another scheme is accepted. Also checks that open() passes only accepted addresses to the
 * installed handler and reports whether it did.
 */
#include "platform/services/sharing/ExternalURLOpener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ExternalURLOpenerTest, AcceptsOnlyWebAddressesWithoutSpacesOrControls)
{
    const std::vector<std::pair<std::string, bool>> cases {
        { "https://example.test/app", true },
        { "http://example.test", true },
        { "HTTPS://Example.test/x?y=1", true },
        { "https://", false },
        { "ftp://example.test", false },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "https://example.test/a b", false },
        { "https://example.test/\n--flag", false },
        { "-https://example.test", false },
        { "mailto:?subject=Hi&body=a%20b", true },
        { "MAILTO:someone@example.test", true },
        { "sms:?body=a%20b", true },
        { "sms:+10005550100", true },
        { "mailto:", false },
        { "sms:", false },
        { "smsto:+10005550100", false },
        { "mailto:?body=a b", false },
        { "sms:?body=a\nb", false },
        { "", false },
    };
    // Each URL is printed on failure so the failing case can be identified.
    for (const auto& [url, ok] : cases)
        EXPECT_EQ(services::ExternalURLOpener::isAcceptable(url), ok) << url;
}

TEST(ExternalURLOpenerTest, HandsAcceptedAddressesToTheHandlerOnly)
{
    std::vector<std::string> opened;
    // The handler records instead of launching anything; clearing it afterwards keeps the shared
    // opener from calling into this test's vector once it is gone.
    services::ExternalURLOpener::setHandler([&opened](const std::string& url) { opened.push_back(url); });
    EXPECT_TRUE(services::ExternalURLOpener::open("https://example.test/new"));
    EXPECT_FALSE(services::ExternalURLOpener::open("sh -c 'touch x'"));
    EXPECT_TRUE(services::ExternalURLOpener::open("mailto:?body=hi"));
    services::ExternalURLOpener::setHandler({});
    EXPECT_EQ(opened, (std::vector<std::string> { "https://example.test/new", "mailto:?body=hi" }));
}

} // namespace
