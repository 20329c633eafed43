// The tolerant reading of a reply's list: entries one by one, those that are
// no object skipped, and no list at all told apart from an empty one.

#include "model/JSONEntries.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

TEST(JSONEntriesTest, ObjectEntriesAreTakenInOrderAndOthersSkipped)
{
    struct Case {
        const char* what;
        Json reply;
        bool listed;
        std::vector<Json> taken;
        int skipped;
    };
    const Json a = { { "rateCode", "SD" } };
    const Json b = { { "rateCode", 5 }, { "price", Json::array() } };
    const Case cases[] = {
        { "no body", nullptr, false, {}, 0 },
        { "a list for a body", Json::array({ a }), false, {}, 0 },
        { "a text for a body", "prices", false, {}, 0 },
        { "no list", { { "other", Json::array({ a }) } }, false, {}, 0 },
        { "the list is an object", { { "prices", a } }, false, {}, 0 },
        { "an empty list", { { "prices", Json::array() } }, true, {}, 0 },
        // A value of the wrong kind inside an entry is the reader's to skip.
        { "entries among others", { { "prices", { 1, a, nullptr, b, "x", Json::array() } } }, true, { a, b }, 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Json> taken;
        int skipped = 0;
        EXPECT_EQ(JSONEntries::read(
                      c.reply, "prices", [&](const Json& entry) { taken.push_back(entry); }, [&] { ++skipped; }),
            c.listed);
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(skipped, c.skipped);
    }
    // Without a listener for the skipped ones they are skipped all the same.
    int count = 0;
    EXPECT_TRUE(JSONEntries::read(Json { { "list", { 1, a } } }, "list", [&](const Json&) { ++count; }));
    EXPECT_EQ(count, 1);
}

} // namespace
