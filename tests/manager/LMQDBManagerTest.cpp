/*
 * Tests the static LMQDBManager store against the database file set up by StoreFixture, checking
 * results both through the store's own calls and directly through test::RawDb. It covers the reply
 * cache keyed by type, link device and category, search history (six newest returned, repeats
 * moved), play history replaced by programme id, the per-box photo upload queue, raw statements
 * and transactions, and several threads at once. raw() relaunches the store before opening RawDb
 * on its file, and SetUp calls it so every test starts that way. TearDown closes RawDb before the
 * fixture's own teardown. clock() controls the times the store stamps on rows.
 */
#include "support/RawDb.h"
#include "support/StoreFixture.h"

#include "manager/LMQDBManager.h"
#include "model/LMQLink.h"
#include "model/LMQPhotoItemModel.h"
#include "model/LMQPlayHistoryItemModel.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <ctime>
#include <thread>
#include <vector>

namespace {

// Texts that must come back byte for byte and never change a statement.
const std::string kAwkwardTexts[] = {
    "plain",
    "it's 'quoted' ''twice''",
    "\"double\" \\ back%s%d",
    "新闻联播 · 第1集 🎬",
    "x'); drop table lmq_data; --",
    "' or '1'='1",
    std::string("nul\0inside", 10),
    "",
};

// A box link whose device id becomes the row's sid in the reply cache.
std::shared_ptr<LMQLink> linkFor(std::int64_t deviceID)
{
    auto link = LMQLink::create();
    link->setLinkType(LMQLinkTypeBox);
    link->setDeviceID(deviceID);
    return link;
}

// Every field is derived from n, so rows for different n never collide. The local path carries
// "id=<n>" for localPaths to read back. The crc for n = 1 is 0xF0000001, above the signed 32-bit
// range, which tests unsigned storage.
std::shared_ptr<LMQPhotoItemModel> queuedPhoto(int n)
{
    auto item = LMQPhotoItemModel::create();
    item->setIsLocal(true);
    item->setLocalPath("assets-library://asset/asset.JPG?id=" + std::to_string(n) + "&ext=JPG");
    item->setPath("lmq/lmq_photo/" + std::to_string(n) + ".jpg");
    item->setFileName("IMG_" + std::to_string(n) + ".JPG");
    item->setExt("jpg");
    item->setLength(1000 + n);
    item->setCrc(0xF0000000u + static_cast<std::uint32_t>(n));
    return item;
}

// Each history entry as "title/type", with "?" for a missing field.
std::vector<std::string> titles(const Json& history)
{
    std::vector<std::string> out;
    for (const auto& entry : history)
        out.push_back(entry.value("title", std::string("?")) + "/" + entry.value("type", std::string("?")));
    return out;
}

// Takes the one character after "id=", so it tells apart only single-digit n: "...id=3&ext=JPG"
// gives "3".
std::vector<std::string> localPaths(const std::vector<std::shared_ptr<LMQPhotoItemModel>>& items)
{
    std::vector<std::string> out;
    for (const auto& item : items)
        out.push_back(item->localPath().substr(item->localPath().find("id=") + 3, 1));
    return out;
}

class LMQDBManagerTest : public test::StoreFixture {
protected:
    // Opened once per test, and only after relaunch(), so it reads the file the relaunched store
    // uses.
    test::RawDb& raw()
    {
        if (!m_raw) {
            relaunch();
            m_raw = std::make_unique<test::RawDb>(dbPath());
        }
        return *m_raw;
    }
    void SetUp() override
    {
        StoreFixture::SetUp();
        raw();
    }
    void TearDown() override
    {
        // The raw connection is closed before the fixture removes the store and its file.
        m_raw.reset();
        StoreFixture::TearDown();
    }

private:
    std::unique_ptr<test::RawDb> m_raw;
};

// ---- reply cache ----

TEST_F(LMQDBManagerTest, ReplyCacheRoundTripsAwkwardTextsUnderEveryKey)
{
    auto link = linkFor(77);
    for (const auto& text : kAwkwardTexts) {
        SCOPED_TRACE(text);
        // Each text is its own category under type 4, so it gets a row of its own. Type 2 with no
        // link and category "0" is the same key every time, so it is overwritten each pass.
        ASSERT_TRUE(LMQDBManager::updateData(4, link, text, "{\"v\":\"" + text + "\"}"));
        EXPECT_EQ(LMQDBManager::getData(4, link, text), "{\"v\":\"" + text + "\"}");
        ASSERT_TRUE(LMQDBManager::updateData(2, nullptr, "0", text));
        EXPECT_EQ(LMQDBManager::getData(2, nullptr, "0"), text);
    }
    // Eight type-4 rows, one per text including the empty one, plus the single overwritten type-2
    // row: 9.
    EXPECT_EQ(raw().count("lmq_data"), static_cast<long long>(std::size(kAwkwardTexts)) + 1);
}

TEST_F(LMQDBManagerTest, ReplyCacheKeepsOneRowPerLinkTypeAndCategory)
{
    ASSERT_TRUE(LMQDBManager::updateData(2, linkFor(5), "0", "box5"));
    ASSERT_TRUE(LMQDBManager::updateData(2, linkFor(6), "0", "box6"));
    ASSERT_TRUE(LMQDBManager::updateData(3, linkFor(5), "0", "vod"));
    ASSERT_TRUE(LMQDBManager::updateData(4, linkFor(5), "12", "cate12"));
    ASSERT_TRUE(LMQDBManager::updateData(2, nullptr, "0", "nolink"));
    // Same type, device and category as the first write, so it replaces that row instead of adding
    // one.
    ASSERT_TRUE(LMQDBManager::updateData(2, linkFor(5), "0", "box5 again"));

    EXPECT_EQ(LMQDBManager::getData(2, linkFor(5), "0"), "box5 again");
    EXPECT_EQ(LMQDBManager::getData(2, linkFor(6), "0"), "box6");
    EXPECT_EQ(LMQDBManager::getData(3, linkFor(5), "0"), "vod");
    EXPECT_EQ(LMQDBManager::getData(4, linkFor(5), "12"), "cate12");
    // No link reads the row of sid 0, like a link with no device.
    EXPECT_EQ(LMQDBManager::getData(2, linkFor(0), "0"), "nolink");
    EXPECT_FALSE(LMQDBManager::getData(4, linkFor(5), "13").has_value());
    // Type 5 was never written, so there is no value.
    EXPECT_FALSE(LMQDBManager::getData(5, nullptr, "0").has_value());
    // Rows (2,5,"0"), (2,6,"0"), (3,5,"0"), (4,5,"12") and (2,no link,"0"): the repeated write for
    // box 5 added none.
    EXPECT_EQ(raw().count("lmq_data"), 5);
    // The sid column holds the link's device id.
    EXPECT_EQ(raw().value("select sid from lmq_data where data='box5 again'"), "5");
}

TEST_F(LMQDBManagerTest, WritesStampTheLocalTimeOfTheSystemClock)
{
    // The expected text uses localtime_r with the same format, so the test holds in any time zone.
    clock().setWallTime(1700000000.0);
    ASSERT_TRUE(LMQDBManager::updateData(2, nullptr, "0", "x"));
    std::time_t seconds = 1700000000;
    std::tm parts {};
    localtime_r(&seconds, &parts);
    char expected[32];
    std::strftime(expected, sizeof expected, "%Y-%m-%d %H:%M:%S", &parts);
    EXPECT_EQ(raw().value("select time from lmq_data"), expected);
}

// ---- search history ----

TEST_F(LMQDBManagerTest, SearchHistoryIsNewestFirstSixAtMostAndRepeatsMoveToTheFront)
{
    // All within one second: the order written decides.
    for (const char* title : { "a", "b", "c", "d", "e", "f", "g" })
        ASSERT_TRUE(LMQDBManager::addSearchHistory(title, "vod"));
    // Seven were added but only the six newest come back. The oldest, "a", stays in the table, so
    // the cap applies when reading.
    EXPECT_EQ(titles(LMQDBManager::getSearchHistorys()),
        (std::vector<std::string> { "g/vod", "f/vod", "e/vod", "d/vod", "c/vod", "b/vod" }));
    EXPECT_EQ(raw().count("lmq_search_history"), 7);

    // Repeats are matched on title and type together. a/vod replaces its old row and moves to the
    // front. b/live is new and adds an eighth row, which pushes b/vod to seventh place, out of the
    // six.
    ASSERT_TRUE(LMQDBManager::addSearchHistory("a", "vod"));
    ASSERT_TRUE(LMQDBManager::addSearchHistory("b", "live"));
    EXPECT_EQ(titles(LMQDBManager::getSearchHistorys()),
        (std::vector<std::string> { "b/live", "a/vod", "g/vod", "f/vod", "e/vod", "d/vod" }));
    EXPECT_EQ(raw().count("lmq_search_history"), 8);

    ASSERT_TRUE(LMQDBManager::clearSearchHistory());
    EXPECT_TRUE(LMQDBManager::getSearchHistorys().empty());
    EXPECT_EQ(raw().count("lmq_search_history"), 0);
}

TEST_F(LMQDBManagerTest, SearchHistoryOrderFollowsTimeAcrossSeconds)
{
    ASSERT_TRUE(LMQDBManager::addSearchHistory("old", "vod"));
    // Five seconds later, so "new" first has the later time.
    clock().advance(5);
    ASSERT_TRUE(LMQDBManager::addSearchHistory("new", "vod"));
    // A row whose time says it is newer wins over a later row id.
    ASSERT_TRUE(raw().exec("update lmq_search_history set time='2999-01-01 00:00:00' where title='old'"));
    // Ordering uses the stored time before insertion order.
    EXPECT_EQ(titles(LMQDBManager::getSearchHistorys()), (std::vector<std::string> { "old/vod", "new/vod" }));
}

TEST_F(LMQDBManagerTest, SearchHistoryRoundTripsAwkwardTexts)
{
    for (const auto& text : kAwkwardTexts)
        ASSERT_TRUE(LMQDBManager::addSearchHistory(text, text));
    auto history = LMQDBManager::getSearchHistorys();
    // Eight texts were added, so the six newest are the last six in reverse. The first entry is
    // the empty text, and the last is the one with double quotes.
    ASSERT_EQ(history.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        const auto& expected = kAwkwardTexts[std::size(kAwkwardTexts) - 1 - i];
        EXPECT_EQ(history[i]["title"].get<std::string>(), expected);
        EXPECT_EQ(history[i]["type"].get<std::string>(), expected);
    }
    // Nothing else in this test writes lmq_data, so any row there would have come from a title.
    EXPECT_EQ(raw().count("lmq_data"), 0); // the drop in a title did nothing
}

// ---- play history ----

TEST_F(LMQDBManagerTest, PlayHistoryStoresPresentFieldsAndReplacesByProgrammeId)
{
    // Only source, id and title are required. Id and title hold quotes to check they are stored as
    // given.
    auto item = LMQPlayHistoryItemModel::create();
    item->setSource("vod");
    item->setId("p'1");
    item->setTitle("电影 'x'");
    item->setPlayTime(120);
    ASSERT_TRUE(LMQDBManager::addPlayHistory(*item));
    // Unset cateId and rateCode are stored as NULL, while the unset playEpisode is stored as empty
    // text, so the two kinds of absence differ by field.
    EXPECT_EQ(raw().value("select cateId from lmq_play_history"), "NULL");
    EXPECT_EQ(raw().value("select rateCode from lmq_play_history"), "NULL");
    EXPECT_EQ(raw().value("select playEpisode from lmq_play_history"), "");
    EXPECT_EQ(raw().value("select title from lmq_play_history"), "电影 'x'");

    item->setCateId(3);
    item->setRateCode("hd");
    item->setSeriesCode("s2");
    item->setPlayEpisode("第2集");
    item->setPlayTime(300);
    // Same programme id, so the row is replaced with the new fields, not duplicated.
    ASSERT_TRUE(LMQDBManager::addPlayHistory(*item));
    EXPECT_EQ(raw().count("lmq_play_history"), 1);
    EXPECT_EQ(raw().value("select cateId||'|'||rateCode||'|'||seriesCode||'|'||playEpisode||'|'||playTime||'|'||source "
                          "from lmq_play_history"),
        "3|hd|s2|第2集|300|vod");

    // Changes only playTime of the row with that id and stores it as an integer.
    ASSERT_TRUE(LMQDBManager::updatePlayHistory(42, "p'1"));
    EXPECT_EQ(raw().value("select playTime from lmq_play_history"), "42");
    EXPECT_EQ(raw().value("select typeof(playTime) from lmq_play_history"), "integer");
}

TEST_F(LMQDBManagerTest, PlayHistoryWithoutRequiredFieldsIsRefused)
{
    // Each pass leaves out one of source (0), id (1) or title (2); every such item is refused.
    for (int missing = 0; missing < 3; ++missing) {
        auto item = LMQPlayHistoryItemModel::create();
        if (missing != 0)
            item->setSource("vod");
        if (missing != 1)
            item->setId("p" + std::to_string(missing));
        if (missing != 2)
            item->setTitle("t");
        EXPECT_FALSE(LMQDBManager::addPlayHistory(*item)) << missing;
    }
    EXPECT_EQ(raw().count("lmq_play_history"), 0);
}

// ---- photo queue ----

TEST_F(LMQDBManagerTest, PhotoRowRoundTripsEveryStoredField)
{
    auto item = queuedPhoto(1);
    item->setServerPath("/up/it's.jpg");
    // An upload id beyond 32 bits checks that it is stored as a 64-bit integer.
    item->setUploadId(9000000000LL);
    item->setCurLen(17);
    item->setState(LMQPhotoStateRejected);
    // Selection is set here but reads back false below, so it is not part of the stored row.
    item->setSelected(true);
    ASSERT_TRUE(LMQDBManager::addPhoto(*item, "1001"));
    // The box id is passed as text but stored as an integer, as is the crc.
    EXPECT_EQ(raw().value("select typeof(boxid)||typeof(crc) from lmq_photo"), "integerinteger");

    auto queue = LMQDBManager::getTPhotoArray("1001");
    ASSERT_EQ(queue.size(), 1u);
    const auto& back = *queue[0];
    EXPECT_GT(back.id(), 0);
    EXPECT_EQ(back.path(), item->path());
    EXPECT_EQ(back.state(), LMQPhotoStateRejected);
    EXPECT_EQ(back.length(), item->length());
    EXPECT_EQ(back.curLen(), 17);
    EXPECT_EQ(back.crc(), 0xF0000001u);
    EXPECT_EQ(back.localPath(), item->localPath());
    EXPECT_EQ(back.serverPath(), "/up/it's.jpg");
    EXPECT_EQ(back.fileName(), "IMG_1.JPG");
    EXPECT_EQ(back.ext(), "jpg");
    EXPECT_EQ(back.uploadId(), 9000000000LL);
    EXPECT_TRUE(back.isLocal());
    EXPECT_FALSE(back.selected());
}

TEST_F(LMQDBManagerTest, PhotoQueueByStateAndBox)
{
    struct Case {
        LMQPhotoState stored;
        bool returned;
        LMQPhotoState readAs;
    };
    // Uploading rows come back as waiting, done rows are left out, and rejected and failed rows
    // come back unchanged.
    const Case cases[] = { { LMQPhotoStateWaiting, true, LMQPhotoStateWaiting },
        { LMQPhotoStateUploading, true, LMQPhotoStateWaiting }, { LMQPhotoStateDone, false, LMQPhotoStateDone },
        { LMQPhotoStateRejected, true, LMQPhotoStateRejected }, { LMQPhotoStateFailed, true, LMQPhotoStateFailed } };
    int n = 0;
    for (const auto& c : cases) {
        auto item = queuedPhoto(n++);
        item->setState(c.stored);
        ASSERT_TRUE(LMQDBManager::addPhoto(*item, "7"));
    }
    // A photo of another box, which must not appear in box 7's queue.
    ASSERT_TRUE(LMQDBManager::addPhoto(*queuedPhoto(8), "8"));

    auto queue = LMQDBManager::getTPhotoArray("7");
    std::vector<LMQPhotoState> states;
    for (const auto& item : queue)
        states.push_back(item->state());
    std::vector<LMQPhotoState> expected;
    for (const auto& c : cases)
        if (c.returned)
            expected.push_back(c.readAs);
    EXPECT_EQ(states, expected);
    EXPECT_EQ(LMQDBManager::getTPhotoArray("8").size(), 1u);
    EXPECT_TRUE(LMQDBManager::getTPhotoArray("9").empty());
    // The box id is bound as a value, so the injected text matches no box.
    EXPECT_TRUE(LMQDBManager::getTPhotoArray("7' or '1'='1").empty());
}

TEST_F(LMQDBManagerTest, PhotoQueueIsOldestFirstWithinASecondAndAcrossSeconds)
{
    // All three are queued within one second and come back in the order they were queued, not
    // sorted by n.
    for (int n : { 3, 1, 2 })
        ASSERT_TRUE(LMQDBManager::addPhoto(*queuedPhoto(n), "7"));
    EXPECT_EQ(localPaths(LMQDBManager::getTPhotoArray("7")), (std::vector<std::string> { "3", "1", "2" }));

    // Updating a row keeps its place; queuing it again moves it to the end.
    clock().advance(2);
    // Photo 3 again with a new state; updatePhoto keeps its queue time, so it stays first.
    auto first = queuedPhoto(3);
    first->setState(LMQPhotoStateFailed);
    ASSERT_TRUE(LMQDBManager::updatePhoto(*first, "7"));
    EXPECT_EQ(localPaths(LMQDBManager::getTPhotoArray("7")), (std::vector<std::string> { "3", "1", "2" }));
    // Queuing photo 1 again two seconds later gives it a newer time, so it moves to the end.
    ASSERT_TRUE(LMQDBManager::addPhoto(*queuedPhoto(1), "7"));
    EXPECT_EQ(localPaths(LMQDBManager::getTPhotoArray("7")), (std::vector<std::string> { "3", "2", "1" }));
}

TEST_F(LMQDBManagerTest, SameAssetQueuedForAnotherBoxMovesItsRow)
{
    ASSERT_TRUE(LMQDBManager::addPhoto(*queuedPhoto(1), "A"));
    EXPECT_TRUE(LMQDBManager::existLocalPhoto(queuedPhoto(1)->localPath(), "A"));
    ASSERT_TRUE(LMQDBManager::addPhoto(*queuedPhoto(1), "B"));
    // The same local path queued for box B moves the one row instead of adding a second.
    EXPECT_EQ(raw().count("lmq_photo"), 1);
    EXPECT_FALSE(LMQDBManager::existLocalPhoto(queuedPhoto(1)->localPath(), "A"));
    EXPECT_TRUE(LMQDBManager::existLocalPhoto(queuedPhoto(1)->localPath(), "B"));
    EXPECT_FALSE(LMQDBManager::existLocalPhoto("' or '1'='1", "B"));
}

TEST_F(LMQDBManagerTest, UpdatePhotoChangesOnlyTheRowOfThatAssetAndBox)
{
    ASSERT_TRUE(LMQDBManager::addPhoto(*queuedPhoto(1), "7"));
    ASSERT_TRUE(LMQDBManager::addPhoto(*queuedPhoto(2), "7"));
    auto item = queuedPhoto(1);
    item->setPath("lmq/lmq_photo/1'b.jpg");
    item->setState(LMQPhotoStateDone);
    item->setUploadId(55);
    ASSERT_TRUE(LMQDBManager::updatePhoto(*item, "7"));
    ASSERT_TRUE(LMQDBManager::updatePhoto(*item, "8")); // no row there: succeeds, changes nothing

    auto queue = LMQDBManager::getTPhotoArray("7");
    ASSERT_EQ(queue.size(), 1u);
    // Photo 1 is now done, so only photo 2 is left in box 7's queue.
    EXPECT_EQ(queue[0]->localPath(), queuedPhoto(2)->localPath());
    // Done is stored as 2; the other fields came from the update, quote included.
    EXPECT_EQ(raw().value("select path||'|'||state||'|'||uploadId from lmq_photo where uploadId=55"),
        "lmq/lmq_photo/1'b.jpg|2|55");
}

TEST_F(LMQDBManagerTest, DelPhotoMatchesUploadIdAndOrLocalPathOfThatBox)
{
    struct Case {
        const char* name;
        std::int64_t uploadId;
        std::string localPath;
        bool answer;
        std::vector<std::string> left; // rows "box:n" still there
    };
    // Rows 7:1 (upload id 11), 7:2 and 7:3 (no upload id) and 8:4 (44). "Both known" removes 7:1
    // by upload id and 7:2 by path. Box 8's upload id inside box 7 removes nothing yet still
    // answers true. Only a target with neither an upload id nor a path answers false.
    const Case cases[] = {
        { "both known", 11, queuedPhoto(2)->localPath(), true, { "7:3", "8:4" } },
        { "upload id only", 11, "", true, { "7:2", "7:3", "8:4" } },
        { "local path only", 0, queuedPhoto(3)->localPath(), true, { "7:1", "7:2", "8:4" } },
        { "other box's upload id", 44, "", true, { "7:1", "7:2", "7:3", "8:4" } },
        { "neither", 0, "", false, { "7:1", "7:2", "7:3", "8:4" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is emptied and refilled for each case, so the cases do not affect one another.
        ASSERT_TRUE(LMQDBManager::updateSql("delete from lmq_photo"));
        const struct {
            int n;
            const char* box;
            std::int64_t uploadId;
        } rows[] = { { 1, "7", 11 }, { 2, "7", 0 }, { 3, "7", 0 }, { 4, "8", 44 } };
        for (const auto& row : rows) {
            auto item = queuedPhoto(row.n);
            item->setUploadId(row.uploadId);
            ASSERT_TRUE(LMQDBManager::addPhoto(*item, row.box));
        }
        auto target = LMQPhotoItemModel::create();
        target->setUploadId(c.uploadId);
        target->setLocalPath(c.localPath);
        EXPECT_EQ(LMQDBManager::delPhoto(*target, "7"), c.answer);
        std::vector<std::string> left;
        for (const char* box : { "7", "8" })
            for (const auto& n : localPaths(LMQDBManager::getTPhotoArray(box)))
                left.push_back(std::string(box) + ":" + n);
        EXPECT_EQ(left, c.left);
    }
}

// ---- fixed statements and transactions ----

TEST_F(LMQDBManagerTest, FixedStateResetsOfTheQueue)
{
    int n = 0;
    for (auto state : { LMQPhotoStateUploading, LMQPhotoStateDone, LMQPhotoStateRejected, LMQPhotoStateFailed }) {
        auto item = queuedPhoto(n++);
        item->setState(state);
        ASSERT_TRUE(LMQDBManager::addPhoto(*item, "7"));
    }
    ASSERT_TRUE(LMQDBManager::updateSql("update lmq_photo set state=0 where state=1"));
    EXPECT_EQ(raw().value("select group_concat(state) from (select state from lmq_photo order by id)"), "0,2,3,4");
    // Rejected (3) and failed (4) rows go back to waiting (0); the done row (2) stays.
    ASSERT_TRUE(LMQDBManager::updateSql("update lmq_photo set state=0 where state>=3"));
    EXPECT_EQ(raw().value("select group_concat(state) from (select state from lmq_photo order by id)"), "0,2,0,0");
    EXPECT_FALSE(LMQDBManager::updateSql("update no_such_table set a=1"));
}

TEST_F(LMQDBManagerTest, TransactionCommitsAllOrNothing)
{
    // An empty list of statements answers false.
    EXPECT_FALSE(LMQDBManager::ExeTransaction({}));
    EXPECT_TRUE(LMQDBManager::ExeTransaction({ "insert into lmq_search_history(title,type) values('a','vod')",
        "insert into lmq_search_history(title,type) values('b','vod')" }));
    EXPECT_EQ(raw().count("lmq_search_history"), 2);
    // The second statement fails, so the first insert is rolled back and the count stays 2.
    EXPECT_FALSE(LMQDBManager::ExeTransaction({ "insert into lmq_search_history(title,type) values('c','vod')",
        "insert into no_such_table values(1)" }));
    EXPECT_EQ(raw().count("lmq_search_history"), 2);
    // The connection is usable afterwards (no transaction left open).
    EXPECT_TRUE(LMQDBManager::addSearchHistory("d", "vod"));
    EXPECT_EQ(raw().count("lmq_search_history"), 3);
    // 259200 seconds is three days; every row was written within this test.
    LMQDBManager::clearData(259200); // nothing expires
    EXPECT_EQ(raw().count("lmq_search_history"), 3);
}

// ---- threads ----

TEST_F(LMQDBManagerTest, SeveralThreadsAtOnce)
{
    // Each thread uses its own link, box and titles, so the final counts are exact: 4 × 5 cache
    // rows (categories i % 5), 100 unique titles with none moved, and 25 photos per box.
    constexpr int kThreads = 4;
    constexpr int kRounds = 25;
    std::atomic<int> failures { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &failures] {
            auto link = linkFor(100 + t);
            for (int i = 0; i < kRounds; ++i) {
                const std::string data = "{\"t\":" + std::to_string(t) + ",\"i\":" + std::to_string(i) + "}";
                if (!LMQDBManager::updateData(2, link, std::to_string(i % 5), data))
                    ++failures;
                // Only this thread writes this key, so the read must return its own latest write.
                if (LMQDBManager::getData(2, link, std::to_string(i % 5)) != data)
                    ++failures;
                if (!LMQDBManager::addSearchHistory("t" + std::to_string(t) + "-" + std::to_string(i), "vod"))
                    ++failures;
                // The six-entry cap must hold while other threads add history.
                if (LMQDBManager::getSearchHistorys().size() > 6)
                    ++failures;
                auto photo = queuedPhoto(t * 1000 + i);
                if (!LMQDBManager::addPhoto(*photo, std::to_string(t)))
                    ++failures;
                if (!LMQDBManager::existLocalPhoto(photo->localPath(), std::to_string(t)))
                    ++failures;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    // Any failed call or wrong read in any thread shows here.
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(raw().count("lmq_data"), kThreads * 5);
    EXPECT_EQ(raw().count("lmq_search_history"), kThreads * kRounds);
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(LMQDBManager::getTPhotoArray(std::to_string(t)).size(), static_cast<size_t>(kRounds));
}

} // namespace
