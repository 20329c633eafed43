/*
 * Tests Paths: the root folders and their fallback to the XDG variables, path joining and
 * single-name child checks, containment once links and dots are resolved, atomic writes of whole
 * strings or pieces, folder and file modes, and failures that answer false or empty with a reason.
 * Every test works under the fixture's home(). Config::reload is needed after changing the
 * environment so the roots are worked out again.
 */
#include "platform/core/Config.h"
#include "platform/core/Paths.h"

#include "support/CoreFixture.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using core::Paths;

// An empty subclass, giving these tests their own suite name.
class PathsTest : public test::CoreFixture {};

TEST_F(PathsTest, RootFoldersLiveUnderSkarvoHomeAndExist)
{
    // The three roots sit directly under home(); cache and data exist once asked for.
    EXPECT_EQ(Paths::cachesDir(), home() + "/cache");
    EXPECT_EQ(Paths::configDir(), home() + "/config");
    EXPECT_EQ(Paths::dataDir(), home() + "/data");
    EXPECT_TRUE(fs::is_directory(home() + "/cache"));
    EXPECT_TRUE(fs::is_directory(home() + "/data"));
}

TEST_F(PathsTest, WithoutSkarvoHomeTheXdgFoldersHoldASkarvoFolder)
{
    // nullopt unsets the application's home variable, so the XDG variables decide.
    test::ScopedEnv noHome("SKARVO_HOME", std::nullopt);
    test::ScopedEnv cache("XDG_CACHE_HOME", home() + "/xc");
    test::ScopedEnv config("XDG_CONFIG_HOME", home() + "/xf");
    // A relative XDG_DATA_HOME is ignored, so data falls back to HOME/.local/share.
    test::ScopedEnv data("XDG_DATA_HOME", "relative/is/ignored");
    test::ScopedEnv user("HOME", home() + "/user");
    // Makes the changed environment count for the root folders.
    core::Config::reload();

    EXPECT_EQ(Paths::cachesDir(), home() + "/xc/skarvo");
    EXPECT_EQ(Paths::configDir(), home() + "/xf/skarvo");
    EXPECT_EQ(Paths::dataDir(), home() + "/user/.local/share/skarvo");
}

TEST_F(PathsTest, JoinAndChildPath)
{
    // Exactly one slash joins the parts; an empty side returns the other part unchanged.
    EXPECT_EQ(Paths::join("/a/", "/b"), "/a/b");
    EXPECT_EQ(Paths::join("/a", "b/c"), "/a/b/c");
    EXPECT_EQ(Paths::join("/", "b"), "/b");
    EXPECT_EQ(Paths::join("", "b"), "b");
    EXPECT_EQ(Paths::join("a", ""), "a");

    EXPECT_EQ(Paths::childPath("/f", "photo 1.jpg"), "/f/photo 1.jpg");
    EXPECT_EQ(Paths::childPath("/f", "..."), "/f/...");
    // Only a single plain name is accepted: empty, ".", "..", anything with a slash, or an
    // embedded NUL gives nullopt, while "..." is an ordinary name.
    for (const char* bad : { "", ".", "..", "../x", "a/b", "/etc/passwd" })
        EXPECT_FALSE(Paths::childPath("/f", bad).has_value()) << bad;
    // The explicit length 3 lets the NUL reach childPath.
    EXPECT_FALSE(Paths::childPath("/f", std::string("a\0b", 3)).has_value());
}

TEST_F(PathsTest, InsideAFolderOnceLinksAndDotsAreResolved)
{
    const std::string folder = home() + "/docs";
    fs::create_directories(folder + "/sub");
    // "up" leads from inside docs back to home(); "into-docs" leads from outside into docs/sub.
    fs::create_symlink(home(), folder + "/up");
    fs::create_symlink(folder + "/sub", home() + "/into-docs");
    struct Case {
        std::string path;
        bool inside;
    };
    // A not-yet-existing tail still counts as inside, the folder itself does not, and "docsa"
    // shows the check is by path component, not string prefix.
    const Case cases[] = {
        { folder + "/a.mp4", true },
        { folder + "/sub/not-yet/b.mp4", true },
        { folder + "/sub/../a.mp4", true },
        { home() + "/into-docs/c.mp4", true },
        { folder, false },
        { folder + "/", false },
        { folder + "/..", false },
        { folder + "/../docs2/a.mp4", false },
        { folder + "/up/keep.db", false },
        { home() + "/docsa", false },
        { "", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Paths::isInside(c.path, folder), c.inside) << c.path;
    // An empty folder contains nothing.
    EXPECT_FALSE(Paths::isInside(folder + "/a", ""));
}

TEST_F(PathsTest, AtomicWriteReplacesTheFileAndLeavesNoTemporaryBehind)
{
    std::string path = Paths::join(Paths::dataDir(), "state.json");
    ASSERT_TRUE(Paths::writeFileAtomically(path, "old"));
    // 9 bytes with an embedded NUL: the write is binary-safe.
    ASSERT_TRUE(Paths::writeFileAtomically(path, std::string("new\0bytes", 9)));

    EXPECT_EQ(Paths::readFile(path), std::string("new\0bytes", 9));
    EXPECT_EQ(Paths::fileSize(path), 9u);

    // Given a piece at a time; a writer that gives up halfway leaves the file as it was.
    const std::string pieces = "written in pieces";
    // The writer gets an append function and commits by returning true.
    ASSERT_TRUE(Paths::writeFileAtomically(path, [&](const Paths::AppendPiece& append) {
        return append(std::string_view(pieces).substr(0, 7)) && append(std::string_view(pieces).substr(7));
    }));
    EXPECT_EQ(Paths::readFile(path), pieces);
    std::string error;
    // Returning false after appending gives up: the error says so and the earlier contents stay.
    EXPECT_FALSE(Paths::writeFileAtomically(path, [](const Paths::AppendPiece& append) { return append("half") && false; },
        &error));
    EXPECT_NE(error.find("given up"), std::string::npos) << error;
    EXPECT_EQ(Paths::readFile(path), pieces);

    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the application's files are its user's alone";
    // Only state.json is there, so no temporary was left by either the successful or the abandoned
    // writes.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(Paths::dataDir()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(PathsTest, FoldersAreTheUsersAloneAndARootLeftOpenIsClosed)
{
    // A failed stat yields 0, so a missing folder fails any 0700 expectation.
    auto mode = [](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0u;
    };
    // true creates the missing parents; both new levels get 0700.
    ASSERT_TRUE(Paths::createDirectory(home() + "/cache/lmq/lmq_photo", true));
    EXPECT_EQ(mode(home() + "/cache/lmq"), 0700u);
    EXPECT_EQ(mode(home() + "/cache/lmq/lmq_photo"), 0700u);
    ASSERT_TRUE(Paths::createDirectory(home() + "/cache/logs", false));
    EXPECT_EQ(mode(home() + "/cache/logs"), 0700u);
    EXPECT_EQ(mode(Paths::dataDir()), 0700u);

    // Roots made open by an earlier version are closed when next asked for.
    ASSERT_EQ(::chmod(Paths::configDir().c_str(), 0755), 0);
    // configDir() runs before mode() reads the mode, so the call itself brings the root back to
    // 0700.
    EXPECT_EQ(mode(Paths::configDir()), 0700u);
}

TEST_F(PathsTest, FailuresAnswerFalseWithAReason)
{
    std::string error;
    // A missing parent fails the write, and the parent is not created.
    EXPECT_FALSE(Paths::writeFileAtomically(home() + "/missing/x.txt", "x", &error));
    EXPECT_NE(error.find("missing"), std::string::npos);
    EXPECT_FALSE(fs::exists(home() + "/missing"));

    error.clear();
    // Removing something that is not there is an error, not a success.
    EXPECT_FALSE(Paths::removeItem(home() + "/nothing", &error));
    EXPECT_FALSE(error.empty());

    ASSERT_TRUE(Paths::writeFileAtomically(home() + "/file", "x"));
    error.clear();
    EXPECT_FALSE(Paths::createDirectory(home() + "/file", false, &error));
    EXPECT_FALSE(error.empty());
    // Without the recursive flag a missing parent "a" makes this fail.
    EXPECT_FALSE(Paths::createDirectory(home() + "/a/b", false));

    EXPECT_FALSE(Paths::readFile(home()).has_value()); // a folder is not a file
    EXPECT_FALSE(Paths::readFile(home() + "/nothing").has_value());
    EXPECT_FALSE(Paths::fileSize(home() + "/nothing").has_value());
    EXPECT_FALSE(Paths::modificationTime(home() + "/nothing").has_value());
}

TEST_F(PathsTest, FoldersAreCreatedAndRemovedWithTheirContents)
{
    std::string deep = home() + "/a/b/c";
    EXPECT_TRUE(Paths::createDirectory(deep, true));
    // A folder that already exists counts as success.
    EXPECT_TRUE(Paths::createDirectory(deep, true)); // already there
    ASSERT_TRUE(Paths::writeFileAtomically(deep + "/f", "x"));
    auto modified = Paths::modificationTime(deep + "/f");
    ASSERT_TRUE(modified.has_value());
    // A plain floor for seconds since the Unix epoch.
    EXPECT_GT(*modified, 1.6e9);

    // Removal takes the folder's whole tree with it.
    EXPECT_TRUE(Paths::removeItem(home() + "/a"));
    EXPECT_FALSE(Paths::fileExists(home() + "/a"));
}

} // namespace
