/*
 * Tests the private audio file a dictation records to: pathFor joins a folder and a plain file
 * name, open creates or truncates the file with owner-only rights, append writes raw 16-bit
 * samples, and the file is deleted by remove or when the record is destroyed.
 */
#include "platform/services/speech/SpeechAudioRecord.h"

#include "platform/core/Paths.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

class SpeechAudioRecordTest : public test::CoreFixture {};

// Uses lstat, so a link reports its own mode rather than its target's; only the permission bits
// are kept.
mode_t modeOf(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

TEST_F(SpeechAudioRecordTest, KeepsTheAudioPrivateWhileItRunsAndDeletesItAfter)
{
    const std::string folder = home() + "/cache/speech";
    auto path = services::SpeechAudioRecord::pathFor(folder, "asr.pcm");
    ASSERT_TRUE(path);
    {
        services::SpeechAudioRecord record;
        ASSERT_TRUE(record.open(*path));
        const std::vector<std::int16_t> samples { 1, -2, 3 };
        ASSERT_TRUE(record.append(samples.data(), samples.size()));
        EXPECT_EQ(modeOf(folder), 0700u);
        EXPECT_EQ(modeOf(*path), 0600u);
        // Three 16-bit samples make six bytes.
        EXPECT_EQ(core::Paths::fileSize(*path), 6u);
    }
    EXPECT_FALSE(core::Paths::fileExists(*path));

    // A file an earlier run left with wider rights is emptied and narrowed.
    std::ofstream(*path) << "old audio";
    ::chmod(path->c_str(), 0644);
    services::SpeechAudioRecord record;
    ASSERT_TRUE(record.open(*path));
    EXPECT_EQ(modeOf(*path), 0600u);
    EXPECT_EQ(core::Paths::fileSize(*path), 0u);
    // After remove, even an append of no samples fails.
    record.remove();
    EXPECT_FALSE(core::Paths::fileExists(*path));
    EXPECT_FALSE(record.append(nullptr, 0));
}

TEST_F(SpeechAudioRecordTest, TakesOnlyAPlainFileNameAndFollowsNoLink)
{
    for (const char* name : { "", ".", "..", "../asr.pcm", "a/b.pcm", "/etc/passwd" })
        EXPECT_FALSE(services::SpeechAudioRecord::pathFor(home(), name)) << name;

    // A link planted where the audio goes is not written through.
    const std::string target = home() + "/elsewhere.txt";
    std::ofstream(target) << "keep";
    const std::string link = home() + "/asr.pcm";
    // The link sits at the very path open is given, so open must refuse it rather than follow it
    // to the target.
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    services::SpeechAudioRecord record;
    std::string error;
    EXPECT_FALSE(record.open(link, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(core::Paths::readFile(target), "keep");
}

} // namespace
