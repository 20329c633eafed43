/*
 * Checks that VAppInfo lays out its folders below the home it is given and makes each one that is
 * missing, and that its setters only store paths. It also checks that the shared instance is one
 * object under the fixture's home, and that folder creation hands back the path even when it
 * fails.
 */
#include "utilities/VAppInfo.h"

#include "support/CoreFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class VAppInfoTest : public test::CoreFixture {};

} // namespace

TEST_F(VAppInfoTest, FillsThePathsBelowTheHomeAndMakesTheMissingFolders)
{
    const std::string bundle = home() + "/bundle";
    VAppInfo info(home() + "/app", bundle);
    EXPECT_EQ(info.homePath(), home() + "/app");
    EXPECT_EQ(info.docmentsPath(), home() + "/app/Documents");
    EXPECT_EQ(info.libraryPath(), home() + "/app/Library/Quorin");
    EXPECT_EQ(info.tmpPath(), home() + "/app/tmp/Quorin");
    EXPECT_EQ(info.cachesPath(), home() + "/app/Library/Caches/Quorin");
    EXPECT_EQ(info.preferencesPath(), home() + "/app/Library/Preferences/Quorin");
    EXPECT_EQ(info.bundlePath(), bundle);
    // The bundle folder is created too, not only the ones below the home.
    for (const std::string& folder : { info.homePath(), info.docmentsPath(), info.libraryPath(), info.tmpPath(),
             info.cachesPath(), info.preferencesPath(), info.bundlePath() })
        EXPECT_TRUE(fs::is_directory(folder)) << folder;

    // The accessors keep what they are given; nothing is created then.
    info.setCachesPath(home() + "/elsewhere");
    EXPECT_EQ(info.cachesPath(), home() + "/elsewhere");
    EXPECT_FALSE(fs::exists(home() + "/elsewhere"));
}

TEST_F(VAppInfoTest, SharedInstanceLivesUnderTheConfiguredHome)
{
    VAppInfo& shared = VAppInfo::sharedInstance();
    EXPECT_EQ(&shared, &VAppInfo::sharedInstance());
    EXPECT_EQ(shared.homePath(), home());
    EXPECT_TRUE(fs::is_directory(home() + "/Library/Caches/Quorin"));
}

TEST_F(VAppInfoTest, CreatingAFolderThatCannotBeMadeAnswersThePathAnyway)
{
    const std::string blocker = home() + "/file";
    std::ofstream(blocker) << "x";
    test::LogCapture logs;
    // A regular file in the way makes creation fail; the path is still returned and the failure is
    // logged.
    EXPECT_EQ(VAppInfo::createDirPathIfNeed(blocker + "/sub"), blocker + "/sub");
    EXPECT_FALSE(fs::exists(blocker + "/sub"));
    EXPECT_TRUE(logs.contains("cannot create the folder"));
    // An empty path comes back empty.
    EXPECT_EQ(VAppInfo::createDirPathIfNeed(""), "");
}
