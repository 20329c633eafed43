/*
 * Tests SocialShare's shared instance. Email and sms posts become percent-encoded mailto: and sms:
 * addresses handed to ExternalURLOpener, whose handler the fixture swaps for a recorder in opened.
 * The messaging-app platforms report not installed, and unknown platforms fail. A batch stops at
 * its first failing platform. post() checks that the completion is never called synchronously,
 * then runs the main loop so it arrives. Since the instance is shared, TearDown clears the handler
 * and the extra title.
 */
#include "platform/services/sharing/SocialShare.h"

#include "platform/services/sharing/ExternalURLOpener.h"
#include "platform/ui/Image.h"

#include "support/CoreFixture.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using services::SocialShare;

class SocialShareTest : public test::CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        // Addresses land in opened instead of reaching a desktop opener.
        services::ExternalURLOpener::setHandler([this](const std::string& url) { opened.push_back(url); });
    }
    void TearDown() override
    {
        services::ExternalURLOpener::setHandler({});
        // The title lives on the shared instance; clearing it keeps a later test's mail without a
        // subject.
        SocialShare::sharedInstance().setExtTitle("");
        CoreFixture::TearDown();
    }

    // Posts and runs the main loop until the completion came.
    std::optional<services::ShareResponse> post(const std::vector<std::string>& platforms, const std::string& text,
        std::shared_ptr<const ui::Image> image = nullptr)
    {
        std::optional<services::ShareResponse> response;
        SocialShare::sharedInstance().postSNS(platforms, text, std::move(image),
            [&response](const services::ShareResponse& r) { response = r; });
        // The completion is deferred to the main loop, and advance(0) delivers it.
        EXPECT_FALSE(response) << "the completion never runs inside the post";
        advance(0);
        return response;
    }

    std::vector<std::string> opened;
};

TEST_F(SocialShareTest, NamesThePlatformsForTheUser)
{
    const std::vector<std::pair<std::string, std::string>> names { { "wxsession", "微信好友" },
        { "wxtimeline", "微信朋友圈" }, { "wxfavorite", "微信收藏" }, { "email", "电子邮件" }, { "sms", "短信" },
        { "fax", "fax" } };
    for (const auto& [platform, shown] : names)
        EXPECT_EQ(SocialShare::displayName(platform), shown) << platform;
    // An unknown platform is shown by its own name yet is not a known platform.
    EXPECT_FALSE(SocialShare::isKnownPlatform("fax"));
}

TEST_F(SocialShareTest, MailAndTextMessageHandTheTextOnAsAnEncodedAddress)
{
    const std::string text = "我正在使用“Skarvo”手机客户端，看《灰雀》http://127.0.0.1:8080/orvel-web/api/share/forward"
                             "?id=v1&source=vod&uid=42&platform=iphone";
    // The title holds spaces and "&", which must be encoded within the subject.
    SocialShare::sharedInstance().setExtTitle("Skarvo & co");
    auto image = ui::Image::filled(4, 4, ui::Color::white());

    auto mail = post({ "email" }, text, image);
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->responseCode, services::kShareResponseSuccess);
    EXPECT_EQ(mail->platformName, "email");
    auto sms = post({ "sms" }, "a b&c=d\nnext");
    ASSERT_TRUE(sms);
    EXPECT_EQ(sms->responseCode, services::kShareResponseSuccess);

    ASSERT_EQ(opened.size(), 2u);
    // The subject encodes space as %20 and & as %26; the body percent-encodes the text's UTF-8
    // bytes.
    EXPECT_EQ(opened[0].rfind("mailto:?subject=Skarvo%20%26%20co&body=%E6%88%91", 0), 0u) << opened[0];
    // The ?, = and & of the link are encoded inside the body, so they cannot split the address
    // into extra fields.
    EXPECT_NE(opened[0].find("forward%3Fid%3Dv1%26source%3Dvod%26uid%3D42%26platform%3Diphone"), std::string::npos)
        << "the link travels inside the body, not as more fields of the address";
    // "a b&c=d\nnext": space to %20, & to %26, = to %3D, newline to %0A.
    EXPECT_EQ(opened[1], "sms:?body=a%20b%26c%3Dd%0Anext");
    // Every address produced must also pass the opener's own filter.
    for (const auto& url : opened)
        EXPECT_TRUE(services::ExternalURLOpener::isAcceptable(url)) << url;

    // Without a title the mail has no subject.
    SocialShare::sharedInstance().setExtTitle("");
    post({ "email" }, "hello");
    // With an empty title the subject field is left out entirely.
    EXPECT_EQ(opened.back(), "mailto:?body=hello");
}

TEST_F(SocialShareTest, TheMessagingAppIsNotInstalledAndUnknownPlatformsFail)
{
    struct Case {
        std::vector<std::string> platforms;
        int code;
        const char* failing;
    };
    // An empty list fails as unknown with an empty name; in the mixed batch sms goes out,
    // wxsession fails, and email is never tried.
    const std::vector<Case> cases {
        { { "wxsession" }, services::kShareResponseNotInstalled, "wxsession" },
        { { "wxtimeline" }, services::kShareResponseNotInstalled, "wxtimeline" },
        { { "wxfavorite" }, services::kShareResponseNotInstalled, "wxfavorite" },
        { { "fax" }, services::kShareResponseUnknownPlatform, "fax" },
        { {}, services::kShareResponseUnknownPlatform, "" },
        { { "sms", "wxsession", "email" }, services::kShareResponseNotInstalled, "wxsession" },
    };
    for (const auto& c : cases) {
        // Clearing per case leaves only the last case's sends in opened.
        opened.clear();
        auto response = post(c.platforms, "text");
        ASSERT_TRUE(response);
        EXPECT_EQ(response->responseCode, c.code) << c.failing;
        EXPECT_EQ(response->platformName, c.failing);
    }
    // The posts before the failing one went out; none after it.
    EXPECT_EQ(opened, (std::vector<std::string> { "sms:?body=text" }));
}

TEST_F(SocialShareTest, AnAddressTheDesktopCannotOpenIsAFailure)
{
    // A desktop session whose opener is not there.
    services::ExternalURLOpener::setHandler({});
    test::ScopedEnv display("DISPLAY", ":99");
    test::ScopedEnv path("PATH", home());
    auto response = post({ "sms" }, "text");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->responseCode, services::kShareResponseFailed);
    EXPECT_EQ(response->platformName, "sms");
}

TEST_F(SocialShareTest, KeysAndSecretNeverReachTheLog)
{
    test::LogCapture logs;
    auto& share = SocialShare::sharedInstance();
    // Key and secret are set, then a post logs "not installed"; neither value may appear anywhere
    // in the log text.
    share.setAppKey("0123456789abcdef01234567");
    share.setMessagingApp("wx0123456789abcdef", "0123456789abcdef0123456789abcdef", "http://operator.example/");
    post({ "wxsession" }, "text");
    // hasMessagingAppSecret tells whether a secret is set without returning it.
    EXPECT_TRUE(share.hasMessagingAppSecret());
    EXPECT_EQ(logs.text().find("0123456789abcdef01234567"), std::string::npos) << logs.text();
    EXPECT_EQ(logs.text().find("0123456789abcdef0123456789abcdef"), std::string::npos) << logs.text();
    EXPECT_TRUE(logs.contains("not installed"));
}

} // namespace
