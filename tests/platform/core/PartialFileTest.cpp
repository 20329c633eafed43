/*
 * Tests PartialFile, a temporary file created with a name prefix inside a target folder that
 * collects appended bytes and takes a real name only through keepAs. Discarding it, dropping it
 * unkept, or a failed keepAs all remove it, and afterwards any append is refused. A second test
 * forces a short write through the process file size limit to check that a failed append rolls the
 * file back to its earlier size.
 */
#include "platform/core/PartialFile.h"

#include "platform/core/Paths.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using core::PartialFile;
using core::Paths;

using PartialFileTest = test::CoreFixture;

TEST_F(PartialFileTest, AFileTakesItsNameOnlyWhenKeptAndLeavesNothingBehindOtherwise)
{
    const std::string folder = home() + "/files";
    ASSERT_TRUE(Paths::createDirectory(folder, false));
    // Each section ends expecting one entry, the kept target, proving no temporary file remains.
    auto entries = [&] { return std::distance(fs::directory_iterator(folder), fs::directory_iterator()); };

    auto kept = PartialFile::create(folder, ".part-");
    ASSERT_TRUE(kept);
    EXPECT_EQ(fs::path(kept->path()).parent_path(), fs::path(folder));
    EXPECT_TRUE(fs::path(kept->path()).filename().string().starts_with(".part-"));
    ASSERT_TRUE(kept->append("new "));
    // The explicit length keeps the trailing NUL, so the size is 4 + 6 = 10.
    ASSERT_TRUE(kept->append(std::string("bytes\0", 6)));
    EXPECT_EQ(kept->size(), 10u);
    EXPECT_EQ(Paths::readFile(kept->path()), std::string("new bytes\0", 10));
    const std::string target = folder + "/picture";
    // The target already holds "old", so keepAs must replace an existing file.
    ASSERT_TRUE(Paths::writeFileAtomically(target, "old"));
    ASSERT_TRUE(kept->keepAs(target));
    EXPECT_EQ(Paths::readFile(target), std::string("new bytes\0", 10));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The temporary's 0600 mode carries over to the name it takes.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(kept->append("more"));
    EXPECT_EQ(entries(), 1);

    // Discarded, or let go unkept: gone, and what comes later is refused.
    auto discarded = PartialFile::create(folder, ".part-");
    ASSERT_TRUE(discarded && discarded->append("half"));
    discarded->discard();
    EXPECT_FALSE(discarded->append("rest"));
    EXPECT_FALSE(fs::exists(discarded->path()));
    auto dropped = PartialFile::create(folder, ".part-");
    ASSERT_TRUE(dropped && dropped->append("half"));
    dropped.reset();
    EXPECT_EQ(entries(), 1);

    // Failing to take its name removes it too; no folder, no file.
    auto homeless = PartialFile::create(folder, ".part-");
    ASSERT_TRUE(homeless);
    std::string error;
    // A missing destination folder fails the keep, names the path in the error and still removes
    // the temporary.
    EXPECT_FALSE(homeless->keepAs(home() + "/missing/picture", &error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    EXPECT_EQ(entries(), 1);
    EXPECT_FALSE(PartialFile::create(home() + "/missing", ".part-", &error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

// A write that stops part way (a full disk; here the process's file size
// limit) leaves nothing of itself, so the same bytes may be written again.
TEST_F(PartialFileTest, AnAppendThatFailsLeavesTheFileAsItWas)
{
    const std::string folder = home() + "/files";
    ASSERT_TRUE(Paths::createDirectory(folder, false));
    auto file = PartialFile::create(folder, ".part-");
    ASSERT_TRUE(file && file->append("12345678"));
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which would end the process; ignored, the write
    // fails with EFBIG instead.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    struct rlimit small = before;
    // With 8 bytes already written and a limit of 10, only 2 of "abcdef" fit, so the append is
    // partial.
    small.rlim_cur = 10;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is saved so the limit and handler are restored on the next lines before any
    // assertion can return early.
    const bool appended = file->append("abcdef");
    ::setrlimit(RLIMIT_FSIZE, &before);
    ::sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_FALSE(appended);
    EXPECT_EQ(file->failureCode(), EFBIG);
    EXPECT_FALSE(file->failure().empty());
    // Still 8: the 2 bytes that fit were taken back.
    EXPECT_EQ(file->size(), 8u);
    EXPECT_EQ(Paths::readFile(file->path()), "12345678");
    // With the limit restored, 8 + 2 bytes give "1234567890", so retrying the same append is
    // possible.
    ASSERT_TRUE(file->append("90"));
    EXPECT_EQ(Paths::readFile(file->path()), "1234567890");
}

} // namespace
