/*
 * Checks that app::OutputFolder::write puts files only below its own folder. The fixture builds a
 * run folder that holds a real subfolder, a link to that subfolder, a link to a folder outside the
 * run folder and a link to a file outside it. The table-driven test writes each name, then checks
 * where the bytes landed, or that an error was given when the write was refused. A second test
 * checks that a later write replaces a longer earlier file, and that writing creates the folder
 * when it does not exist yet.
 */
#include "app/OutputFolder.h"

#include "support/CoreFixture.h"
#include "support/ReadFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class OutputFolderTest : public test::CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        root = fs::path(home()) / "run";
        outside = fs::path(home()) / "outside";
        // root/real is the target of the inside link, so a write through inside resolves to a
        // place still below root.
        fs::create_directories(root / "real");
        fs::create_directories(outside);
        std::ofstream(outside / "kept.txt") << "kept";
        fs::create_directory_symlink(root / "real", root / "inside");
        // out and link.txt lead outside root; they are what the refused cases must not follow.
        fs::create_directory_symlink(outside, root / "out");
        fs::create_symlink(outside / "kept.txt", root / "link.txt");
    }

    fs::path root;
    fs::path outside;
};

TEST_F(OutputFolderTest, WritesBelowItsFolderAndNowhereElse)
{
    struct Case {
        const char* name;
        bool written;
        const char* landsAt; // below the folder, when written
    };
    const Case cases[] = {
        { "a.txt", true, "a.txt" },
        { "./b.txt", true, "b.txt" },
        { "sub/dir/c.txt", true, "sub/dir/c.txt" },
        { "inside/d.txt", true, "real/d.txt" }, // a link to a place inside the folder
        { "out/e.txt", false, nullptr },
        { "out/new/f.txt", false, nullptr },
        { "link.txt", false, nullptr },
        { "../g.txt", false, nullptr },
        { "/tmp/h.txt", false, nullptr },
        { "", false, nullptr },
        { "sub/", false, nullptr },
        { "real", false, nullptr }, // a folder
    };
    const app::OutputFolder folder(root);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        // write returns whether it wrote; the error text is streamed after a failed expectation so
        // a wrong result shows its reason.
        EXPECT_EQ(folder.write(c.name, "bytes", &error), c.written) << error;
        if (c.written)
            EXPECT_EQ(test::readFile(root / c.landsAt), "bytes");
        else
            EXPECT_FALSE(error.empty());
    }
    // Nothing reached the folder the links point out to.
    EXPECT_EQ(test::readFile(outside / "kept.txt"), "kept");
    // Exactly one entry, kept.txt, is left, so neither e.txt nor the folder new was created
    // outside through the out link.
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
}

TEST_F(OutputFolderTest, ReplacesAnEarlierFileAndMakesItsOwnFolder)
{
    // root/later does not exist before this write, so write must create it.
    const app::OutputFolder folder(root / "later");
    ASSERT_TRUE(folder.write("x.txt", "a longer first text"));
    // The shorter second text must replace the whole first one; reading back anything but "short"
    // would mean the old tail survived.
    ASSERT_TRUE(folder.write("x.txt", "short"));
    EXPECT_EQ(test::readFile(root / "later" / "x.txt"), "short");
}

} // namespace
