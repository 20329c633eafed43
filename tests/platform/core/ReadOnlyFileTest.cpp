/*
 * Tests ReadOnlyFile::open, which accepts only regular files and, given a folder, only paths whose
 * resolved location lies inside it, filling error with a reason otherwise; readAt reads from an
 * offset and returns the count read.
 */
#include "platform/core/ReadOnlyFile.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using core::ReadOnlyFile;

class ReadOnlyFileTest : public test::CoreFixture {
protected:
    void SetUp() override
    {
        test::CoreFixture::SetUp();
        library = home() + "/library";
        fs::create_directories(library + "/sub");
        write(library + "/photo.jpg", "0123456789");
        write(home() + "/secret.txt", "outside");
    }

    // Writes the bytes in binary mode; the stream closes at the end of the statement.
    static void write(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    std::string library;
};

TEST_F(ReadOnlyFileTest, ReadsARegularFileInPiecesAtAnyOffset)
{
    std::string error;
    auto file = ReadOnlyFile::open(library + "/photo.jpg", library, &error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->size(), 10u);
    char piece[4] {};
    EXPECT_EQ(file->readAt(3, piece, 4), 4);
    EXPECT_EQ(std::string(piece, 4), "3456");
    // From offset 8 of a 10-byte file only 2 bytes remain; at offset 10 the count is 0.
    EXPECT_EQ(file->readAt(8, piece, 4), 2) << "fewer bytes at the end";
    EXPECT_EQ(std::string(piece, 2), "89");
    EXPECT_EQ(file->readAt(10, piece, 4), 0);
}

TEST_F(ReadOnlyFileTest, OpensNothingButARegularFileInsideItsFolder)
{
    // A FIFO named like a picture, so the check must look at the file type, not the name.
    ASSERT_EQ(::mkfifo((library + "/pipe.jpg").c_str(), 0600), 0);
    fs::create_symlink(home() + "/secret.txt", library + "/away.jpg");
    fs::create_symlink(library + "/photo.jpg", library + "/sub/near.jpg");
    fs::create_symlink(home(), library + "/up");

    struct Case {
        std::string path;
        std::string folder;
        bool opens;
        std::string why;
    };
    // An empty folder turns off the containment check, so away.jpg opens, but the pipe is still
    // refused; a link inside the folder pointing inside it opens.
    const Case cases[] {
        { library + "/pipe.jpg", library, false, "is not a regular file" },
        { library + "/pipe.jpg", "", false, "is not a regular file" },
        { library + "/sub", library, false, "is not a regular file" },
        { library + "/missing.jpg", library, false, "No such file" },
        { library + "/away.jpg", library, false, "leads out of" },
        { library + "/up/secret.txt", library, false, "leads out of" },
        { library + "/../secret.txt", library, false, "leads out of" },
        { library + "/away.jpg", "", true, "" },
        { library + "/sub/near.jpg", library, true, "" },
    };
    for (const auto& c : cases) {
        std::string error;
        auto file = ReadOnlyFile::open(c.path, c.folder, &error);
        EXPECT_EQ(file.has_value(), c.opens) << c.path << " in '" << c.folder << "'";
        if (!c.opens)
            EXPECT_NE(error.find(c.why), std::string::npos) << c.path << ": " << error;
    }
}

} // namespace
