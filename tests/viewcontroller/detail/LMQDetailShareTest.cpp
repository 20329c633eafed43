/*
 * Tests sharing a title: the static link and text builders, and the share sheet on a loaded detail
 * screen, where mail opens a mailto URL and an unavailable messaging app reports failure.
 */
#include "viewcontroller/detail/LMQDetailScreenFixture.h"

namespace {

using nlohmann::json;

// Sharing a title.
class LMQDetailShareTest : public LMQDetailScreenFixture {
};

// ---- Sharing ------------------------------------------------------------------------------

TEST_F(LMQDetailShareTest, ShareLinkAndText)
{
    // The id is percent-encoded (space %20, & %26, = %3D), and then source, uid and
    // platform=iphone follow in that order.
    EXPECT_EQ(LMQDetailShare::shareLink("http://h/orvel-web/api/share/forward", "a b&c=1", "vod", 42),
        "http://h/orvel-web/api/share/forward?id=a%20b%26c%3D1&source=vod&uid=42&platform=iphone");
    EXPECT_EQ(LMQDetailShare::shareText("Skarvo", ""), "我正在使用“Skarvo”手机客户端，看《》");
}

TEST_F(LMQDetailShareTest, MailCarriesTheTextAndTheLinkAndMessagingAppsAreNotThere)
{
    state->setUid(77);
    load("vod", vodTitle("1", 1));
    ASSERT_TRUE(driver.tapId("share"));
    auto sheet = ui::ActionSheet::visibleSheet();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(driver.pressAlertButton("电子邮件"));
    core::MainLoop::main().runPending();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].rfind("mailto:", 0), 0u);
    // The uid set before loading appears in the link, which the mailto URL encodes once more.
    EXPECT_NE(opened[0].find("share%2Fforward%3Fid%3Dv1%26source%3Dvod%26uid%3D77%26platform%3Diphone"), std::string::npos)
        << opened[0];
    EXPECT_EQ(visibleAlert(), (std::vector<std::string> { "分享成功", "确定" }));
    ASSERT_TRUE(driver.pressAlertButton("确定"));

    ASSERT_TRUE(driver.tapId("share"));
    // Picking the messaging option shows the failure alert and opens no further URL.
    ASSERT_TRUE(driver.pressAlertButton("微信好友"));
    core::MainLoop::main().runPending();
    EXPECT_EQ(visibleAlert(), (std::vector<std::string> { "分享失败", "确定" }));
    EXPECT_EQ(opened.size(), 1u);
}

} // namespace
