/*
 * Checks that the URL opener accepts only http and https addresses that have something after the
 * scheme and contain no space, control character or leading dash, and that open() passes accepted
 * addresses to the installed handler and refuses the others.
 */
#include "platform/services/ExternalURLOpener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ExternalURLOpenerTest, AcceptsOnlyWebAddressesWithoutSpacesOrControls)
{
    // Each pair is an address and whether it should pass: the scheme matches whatever its case,
    // but a bare scheme, another scheme, a space, a newline or a leading dash makes the address
    // fail.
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
        { "", false },
    };
    for (const auto& [url, ok] : cases)
        EXPECT_EQ(services::ExternalURLOpener::isAcceptable(url), ok) << url;
}

TEST(ExternalURLOpenerTest, HandsAcceptedAddressesToTheHandlerOnly)
{
    std::vector<std::string> opened;
    // The handler records every address it is given, so the final check shows that the refused
    // command line never reached it.
    services::ExternalURLOpener::setHandler([&opened](const std::string& url) { opened.push_back(url); });
    EXPECT_TRUE(services::ExternalURLOpener::open("https://example.test/new"));
    EXPECT_FALSE(services::ExternalURLOpener::open("sh -c 'touch x'"));
    // An empty handler is put back before the check, so later code cannot call this lambda after
    // the vector it captured is gone.
    services::ExternalURLOpener::setHandler({});
    EXPECT_EQ(opened, std::vector<std::string> { "https://example.test/new" });
}

} // namespace
