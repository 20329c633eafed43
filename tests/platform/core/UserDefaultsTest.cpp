/*
 * Tests the JSON-backed key store UserDefaults. The shared standard() store keeps its file at
 * config/defaults.json under the fixture's home, while an instance built with a path uses that
 * path. Values set before reload() come back after it, so the setters persist to the file and
 * reload() reads it again. Reads convert between stored kinds or answer nothing. A file that can't
 * be parsed is copied aside to a .bad file and read as an empty store. Concurrent setters must
 * leave a valid file and no temporaries.
 */
#include "platform/core/Paths.h"
#include "platform/core/UserDefaults.h"

#include "support/CoreFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <limits>
#include <thread>
#include <vector>

namespace {

using core::UserDefaults;

class UserDefaultsTest : public test::CoreFixture {
protected:
    // The path where the standard() store keeps its file; the tests read and overwrite it
    // directly.
    std::string file() const { return home() + "/config/defaults.json"; }
};

TEST_F(UserDefaultsTest, EveryTypeSurvivesAReloadExactly)
{
    auto& defaults = UserDefaults::standard();
    // The int64 extremes would lose digits if integers passed through double, so they show that
    // integers stay exact.
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    defaults.setString("user_set_cityname", "杭州");
    defaults.setInteger("lmq_user_id", kMax);
    defaults.setInteger("lmq_photo_index", kMin);
    defaults.setDouble("latitude", 30.2741);
    defaults.setBool("config_wifi", true);
    defaults.setJson("list", nlohmann::json { { "a", { 1, 2 } } });

    // reload() drops what is in memory and reads the file back, so every check below sees what was
    // written to disk.
    defaults.reload();

    EXPECT_EQ(defaults.stringForKey("user_set_cityname"), "杭州");
    EXPECT_EQ(defaults.integerForKey("lmq_user_id"), kMax);
    EXPECT_EQ(defaults.integerForKey("lmq_photo_index"), kMin);
    EXPECT_EQ(defaults.doubleForKey("latitude"), 30.2741);
    EXPECT_EQ(defaults.boolForKey("config_wifi"), true);
    EXPECT_EQ(defaults.jsonForKey("list"), (nlohmann::json { { "a", { 1, 2 } } }));
    // The file is plain JSON, written at once.
    auto onDisk = nlohmann::json::parse(*core::Paths::readFile(file()));
    // Parsed with the JSON library rather than through the store, the maximum still reads back as
    // an exact integer.
    EXPECT_EQ(onDisk["lmq_user_id"].get<std::int64_t>(), kMax);
}

TEST_F(UserDefaultsTest, MissingKeysAndRemoval)
{
    auto& defaults = UserDefaults::standard();
    // A missing key is absent in every kind of read: hasKey gives false, stringForKey an empty
    // optional, and jsonForKey a null value.
    EXPECT_FALSE(defaults.hasKey("version"));
    EXPECT_FALSE(defaults.stringForKey("version").has_value());
    EXPECT_TRUE(defaults.jsonForKey("version").is_null());

    defaults.setDouble("version", 1.0);
    EXPECT_TRUE(defaults.hasKey("version"));
    // The removal must reach the file too: after reload() the key is still gone.
    defaults.remove("version");
    defaults.reload();
    EXPECT_FALSE(defaults.hasKey("version"));
}

TEST_F(UserDefaultsTest, ReadsConvertBetweenTypesWhereThatIsDefined)
{
    // A private store at its own path, so the conversions don't touch the shared store's file.
    UserDefaults defaults(home() + "/d.json");
    defaults.setString("digits", "42");
    defaults.setString("word", "YES");
    defaults.setString("text", "abc");
    defaults.setDouble("real", 3.9);
    defaults.setInteger("number", 7);
    defaults.setJson("object", nlohmann::json::object());
    {
        test::LogCapture log;
        // NaN can't be written as JSON, so setDouble refuses it with a log line naming the key
        // instead of storing it.
        defaults.setDouble("nan", std::numeric_limits<double>::quiet_NaN());
        EXPECT_TRUE(log.contains("nan is not a finite number"));
    }

    // Text made of digits converts to numbers. "YES" reads as true while "abc" reads false for
    // bool and gives no integer. A double drops its fraction (3.9 gives 3, not 4). An integer
    // converts to its decimal text and to true. An object converts to nothing.
    EXPECT_EQ(defaults.integerForKey("digits"), 42);
    EXPECT_EQ(defaults.doubleForKey("digits"), 42.0);
    EXPECT_EQ(defaults.boolForKey("word"), true);
    EXPECT_EQ(defaults.boolForKey("text"), false);
    EXPECT_FALSE(defaults.integerForKey("text").has_value());
    EXPECT_EQ(defaults.integerForKey("real"), 3);
    EXPECT_EQ(defaults.stringForKey("number"), "7");
    EXPECT_EQ(defaults.boolForKey("number"), true);
    EXPECT_FALSE(defaults.stringForKey("object").has_value());
    EXPECT_FALSE(defaults.integerForKey("object").has_value());
    EXPECT_FALSE(defaults.hasKey("nan")); // JSON cannot hold it
}

// Each bad file is written and reloaded, and must give three results: an empty store, a log line
// naming defaults.json, and a byte-for-byte copy at defaults.json.bad. Setting a value afterwards
// must then give a working file again. The cases are a truncated object, a top-level array,
// non-JSON bytes and 200000 nested arrays.
TEST_F(UserDefaultsTest, AGarbageFileReadsAsEmptyIsKeptAsideAndIsLogged)
{
    // Nesting deeper than any reader allows would overflow the stack when
    // the store is written back.
    const std::string deep = "{\"lmq_user_id\": 12, \"x\": " + std::string(200000, '[') + std::string(200000, ']') + "}";
    for (const std::string& garbage : { std::string("{\"lmq_user_id\": 12"), std::string("[1, 2]"),
             std::string("\x01\x02 not json"), deep }) {
        ASSERT_TRUE(core::Paths::writeFileAtomically(file(), garbage));
        test::LogCapture log;
        UserDefaults::standard().reload();

        EXPECT_FALSE(UserDefaults::standard().hasKey("lmq_user_id")) << garbage.substr(0, 40);
        EXPECT_TRUE(log.contains("defaults.json")) << garbage.substr(0, 40);
        EXPECT_EQ(core::Paths::readFile(file() + ".bad"), garbage);
        UserDefaults::standard().setInteger("lmq_user_id", 5);
        UserDefaults::standard().reload();
        EXPECT_EQ(UserDefaults::standard().integerForKey("lmq_user_id"), 5);
        UserDefaults::standard().remove("lmq_user_id");
    }

    // Nesting up to the limit is an ordinary store.
    const std::string nested = "{\"lmq_user_id\": 12, \"x\": " + std::string(511, '[') + std::string(511, ']') + "}";
    ASSERT_TRUE(core::Paths::writeFileAtomically(file(), nested));
    UserDefaults::standard().reload();
    EXPECT_EQ(UserDefaults::standard().integerForKey("lmq_user_id"), 12);
}

TEST_F(UserDefaultsTest, WritersAndReadersOnManyThreadsLeaveAValidFile)
{
    auto& defaults = UserDefaults::standard();
    // Set by any thread that reads a neighbour's key outside 0..9, which would mean a torn or
    // foreign value.
    std::atomic<bool> badRead { false };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Thread t writes key<t> with 0 to 9 and reads the key of thread (t + 1) % 4, so thread 3
        // reads key0. Each read races with another thread's writes.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 10; ++i) {
                defaults.setInteger("key" + std::to_string(t), i);
                auto value = defaults.integerForKey("key" + std::to_string((t + 1) % 4));
                if (value && (*value < 0 || *value > 9))
                    badRead = true;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();

    EXPECT_FALSE(badRead);
    // Once all threads have joined, each thread's last write, 9, must be what the file holds.
    defaults.reload();
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(defaults.integerForKey("key" + std::to_string(t)), 9);
    int entries = 0;
    // Only defaults.json may remain in the config directory. A temporary left by a write would
    // raise the count.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(home() + "/config"))
        ++entries;
    EXPECT_EQ(entries, 1); // no temporary files left over
}

} // namespace
