#include "additions/AdditionsObserver.h"
#include "additions/UIApplicationAdditions.h"
#include "platform/core/Config.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

class FirstRunTest : public test::CoreFixture {
protected:
    void setBuildVersion(const std::string& build)
    {
        core::Config config = core::Config::current();
        config.buildVersion = build;
        core::Config::set(config);
    }
};

} // namespace

TEST_F(FirstRunTest, FirstRunUntilMarkedThenNeverAgain)
{
    setBuildVersion("3.2");
    EXPECT_TRUE(isFirstRun());
    setNotFirstRun();
    EXPECT_FALSE(isFirstRun());
    EXPECT_FLOAT_EQ(static_cast<float>(core::UserDefaults::standard().doubleForKey("version").value_or(0)), 3.2f);

    // A later launch reads the file again.
    core::UserDefaults::standard().reload();
    EXPECT_FALSE(isFirstRun());
}

TEST_F(FirstRunTest, VersionReadsTheLeadingNumberOfTheBuildVersion)
{
    const std::pair<const char*, float> cases[] = {
        { "1.0", 1.0f }, { "12.5", 12.5f }, { "2.0.1", 2.0f }, { " 7", 7.0f }, { "", 0.0f }, { "beta", 0.0f },
    };
    for (const auto& [text, expected] : cases) {
        setBuildVersion(text);
        EXPECT_FLOAT_EQ(version(), expected) << text;
    }
}

TEST_F(FirstRunTest, ObserverMarksTheRunOnResignActiveAndStopsWhenDestroyed)
{
    auto& center = core::NotificationCenter::defaultCenter();
    auto observer = AdditionsObserver::create();
    center.post(core::kAppDidEnterBackground);
    EXPECT_TRUE(isFirstRun());
    center.post(core::kAppWillResignActive);
    EXPECT_FALSE(isFirstRun());

    core::UserDefaults::standard().remove("version");
    observer.reset();
    center.post(core::kAppWillResignActive);
    EXPECT_TRUE(isFirstRun());
}
