#include "additions/Global.h"
#include "additions/UIColorAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "platform/core/Config.h"
#include "support/CoreFixture.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <string>

namespace {

class GlobalTest : public test::CoreFixture {
protected:
    void setProfile(const std::string& network, double width = 320, double height = 568)
    {
        core::Config config = core::Config::current();
        config.network = network;
        config.screenWidth = width;
        config.screenHeight = height;
        core::Config::set(config);
    }
};

} // namespace

TEST_F(GlobalTest, DeviceFactsComeFromThePlatform)
{
    const std::string id = Global::uniqueIdentifier();
    EXPECT_FALSE(id.empty());
    EXPECT_EQ(Global::uniqueIdentifier(), id);
    EXPECT_EQ(Global::model(), core::Config::current().model);

    utsname name {};
    ASSERT_EQ(uname(&name), 0);
    EXPECT_EQ(Global::deviceName(), name.machine);
}

TEST_F(GlobalTest, NetworkTestsFollowTheConnection)
{
    setProfile("none");
    EXPECT_FALSE(Global::connectedToNetwork());
    EXPECT_FALSE(Global::IsWIFIConnection());

    setProfile("cellular");
    EXPECT_TRUE(Global::connectedToNetwork());
    EXPECT_FALSE(Global::IsWIFIConnection());

    setProfile("wifi");
    EXPECT_TRUE(Global::connectedToNetwork());
    EXPECT_TRUE(Global::IsWIFIConnection());
}

TEST_F(GlobalTest, ScreenSizeAndColoursFromTheDeviceProfile)
{
    EXPECT_FLOAT_EQ(screenWidth(), 320.0f);
    EXPECT_FLOAT_EQ(screenHeight(), 568.0f);
    setProfile("", 375, 667);
    EXPECT_FLOAT_EQ(screenWidth(), 375.0f);
    EXPECT_FLOAT_EQ(screenHeight(), 667.0f);

    const ui::Color selected = colorWithFullRed(75, 177, 255, 0.5);
    EXPECT_DOUBLE_EQ(selected.r, 75 / 255.0);
    EXPECT_DOUBLE_EQ(selected.g, 177 / 255.0);
    EXPECT_DOUBLE_EQ(selected.b, 1.0);
    EXPECT_DOUBLE_EQ(selected.a, 0.5);
}
