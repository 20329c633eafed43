#include "support/RawDb.h"
#include "support/StoreFixture.h"

#include "FullDiskVfs.h"
#include "manager/DBConnection.h"
#include "manager/LMQDBManager.h"
#include "model/LMQPlayHistoryItemModel.h"
#include "platform/core/Config.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include <sys/stat.h>

namespace {

const char* const kTables[] = { "lmq_data", "lmq_bill", "lmq_box", "lmq_play_history", "lmq_search_history",
    "lmq_photo" };
const char* const kIndexes[] = { "home_sid_type_cid_INDEX", "home_id_date_INDEX", "lmq_box_qtcode_INDEX",
    "lmq_play_history_id_INDEX", "lmq_search_history_title_type_INDEX", "lmq_photo_url_index",
    "lmq_photo_localPath_index", "lmq_photo_boxid_index" };

class DBConnectionTest : public test::StoreFixture {
protected:
    bool isOpen()
    {
        std::lock_guard<std::mutex> lock(DBConnection::getDBLock());
        return DBConnection::getDBConnection()->mDatabase() != nullptr;
    }
    void expectFullSchema(test::RawDb& raw)
    {
        for (const char* table : kTables)
            EXPECT_EQ(raw.value(std::string("select type from sqlite_master where name='") + table + "'"), "table")
                << table;
        for (const char* index : kIndexes)
            EXPECT_EQ(raw.value(std::string("select type from sqlite_master where name='") + index + "'"), "index")
                << index;
    }
    // A store at version 15 holding a search, a play-history record and a
    // cached reply.
    void fillStore()
    {
        relaunch();
        relaunch();
        ASSERT_TRUE(LMQDBManager::addSearchHistory("news", "vod"));
        auto record = LMQPlayHistoryItemModel::create();
        record->setId("v1");
        record->setSource("vod");
        record->setTitle("Film");
        ASSERT_TRUE(LMQDBManager::addPlayHistory(*record));
        ASSERT_TRUE(LMQDBManager::updateData(2, nullptr, "0", "{}"));
        DBConnection::reset();
    }
    void expectRowsKept(long long dataRows)
    {
        test::RawDb raw(dbPath());
        EXPECT_EQ(raw.count("lmq_search_history"), 1);
        EXPECT_EQ(raw.count("lmq_play_history"), 1);
        EXPECT_EQ(raw.count("lmq_data"), dataRows);
    }
    // Opens the store anew on a worker thread, as a new launch would, while
    // this thread moves the manual clock each time the opening waits on it;
    // `atWait` gets the clock time waited so far before each move. Answers
    // whether the store opened.
    bool reopenWhileTheClockRuns(const std::function<void(double)>& atWait)
    {
        DBConnection::reset();
        std::atomic<bool> done { false };
        bool open = false;
        std::thread opener([&] {
            open = isOpen();
            done = true;
        });
        const double start = clock().now();
        while (!done) {
            if (auto deadline = clock().nextDeadline()) {
                atWait(clock().now() - start);
                clock().advance(*deadline - clock().now());
            } else {
                std::this_thread::yield();
            }
        }
        opener.join();
        return open;
    }
    // Every operation answers "nothing" without a database.
    void expectStoreAnswersNothing()
    {
        EXPECT_FALSE(LMQDBManager::updateData(2, nullptr, "0", "{}"));
        EXPECT_FALSE(LMQDBManager::getData(2, nullptr, "0").has_value());
        EXPECT_FALSE(LMQDBManager::addSearchHistory("a", "vod"));
        EXPECT_TRUE(LMQDBManager::getSearchHistorys().empty());
        EXPECT_FALSE(LMQDBManager::clearSearchHistory());
        EXPECT_FALSE(LMQDBManager::updateSql("update lmq_photo set state=0 where state=1"));
        EXPECT_FALSE(LMQDBManager::ExeTransaction({ "delete from lmq_data" }));
        EXPECT_FALSE(LMQDBManager::existLocalPhoto("assets-library://a", "7"));
        EXPECT_TRUE(LMQDBManager::getTPhotoArray("7").empty());
    }
};

TEST_F(DBConnectionTest, NewFileReachesFourteenThenFifteenEmptyingTheReplyCacheOnce)
{
    EXPECT_EQ(DBConnection::getDBFilePath(), "");
    relaunch();
    EXPECT_EQ(DBConnection::getDBFilePath(), dbPath());
    {
        test::RawDb raw(dbPath());
        EXPECT_EQ(raw.userVersion(), 14);
        expectFullSchema(raw);
    }
    ASSERT_TRUE(LMQDBManager::updateData(2, nullptr, "0", "{\"a\":1}"));
    ASSERT_TRUE(LMQDBManager::addSearchHistory("news", "vod"));

    relaunch();
    {
        test::RawDb raw(dbPath());
        EXPECT_EQ(raw.userVersion(), 15);
        EXPECT_EQ(raw.count("lmq_data"), 0);
        EXPECT_EQ(raw.count("lmq_search_history"), 1);
    }
    ASSERT_TRUE(LMQDBManager::updateData(2, nullptr, "0", "{\"a\":2}"));

    relaunch();
    test::RawDb raw(dbPath());
    EXPECT_EQ(raw.userVersion(), 15);
    EXPECT_EQ(LMQDBManager::getData(2, nullptr, "0"), "{\"a\":2}");
}

// A file from an earlier schema: a version of 13 or below (or an unreadable
// one) drops every table; 14 empties the reply cache; 15 and above are kept.
TEST_F(DBConnectionTest, VersionLadderFromAnExistingFile)
{
    struct Case {
        int stored;
        int expected;
        long long dataRows;
        long long historyRows;
    };
    const Case cases[] = { { -1, 14, 0, 0 }, { 0, 14, 0, 0 }, { 13, 14, 0, 0 }, { 14, 15, 0, 1 }, { 15, 15, 1, 1 },
        { 16, 16, 1, 1 } };
    for (const auto& c : cases) {
        SCOPED_TRACE("user_version " + std::to_string(c.stored));
        DBConnection::reset();
        std::filesystem::remove(dbPath());
        core::Paths::createDirectory(dbFolder(), true);
        {
            test::RawDb raw(dbPath());
            // An older lmq_data with a column the current one lacks.
            ASSERT_TRUE(raw.exec("CREATE TABLE lmq_data (id INTEGER PRIMARY KEY, sid INTEGER, cid VARCHAR, "
                                 "type INTEGER, data VARCHAR NOT NULL, extra TEXT, time DATETIME)"));
            ASSERT_TRUE(raw.exec("insert into lmq_data(sid,cid,type,data) values(0,'0',2,'old')"));
            ASSERT_TRUE(raw.exec("CREATE TABLE lmq_search_history (dbi INTEGER PRIMARY KEY AUTOINCREMENT, "
                                 "title VARCHAR NOT NULL, type VARCHAR, time DATETIME)"));
            ASSERT_TRUE(raw.exec("insert into lmq_search_history(title,type) values('old','vod')"));
            ASSERT_TRUE(raw.exec("PRAGMA user_version=" + std::to_string(c.stored)));
        }
        relaunch();
        ASSERT_TRUE(isOpen());
        test::RawDb raw(dbPath());
        EXPECT_EQ(raw.userVersion(), c.expected);
        EXPECT_EQ(raw.count("lmq_data"), c.dataRows);
        EXPECT_EQ(raw.count("lmq_search_history"), c.historyRows);
        expectFullSchema(raw);
        bool oldColumnKept = raw.value("select count(*) from pragma_table_info('lmq_data') where name='extra'") == "1";
        EXPECT_EQ(oldColumnKept, c.stored >= 14);
    }
}

// A damaged file is kept beside the new one (the last one only), with its
// journal under the name SQLite opens it with.
TEST_F(DBConnectionTest, GarbageFileIsMovedAsideAndBuiltAnew)
{
    const std::string aside = dbPath() + ".bad";
    auto damage = [&](int seed) {
        std::string garbage(4096, '\0');
        for (int i = 0; i < 4096; ++i)
            garbage[static_cast<std::size_t>(i)] = static_cast<char>((i * 7919 + seed) & 0xff);
        EXPECT_TRUE(core::Paths::writeFileAtomically(dbPath(), garbage));
        return garbage;
    };
    core::Paths::createDirectory(dbFolder(), true);
    const std::string first = damage(1);
    {
        test::LogCapture log;
        ASSERT_TRUE(isOpen());
        EXPECT_TRUE(log.contains("is unusable (file is not a database): moved to " + aside)) << log.text();
    }
    EXPECT_EQ(core::Paths::readFile(aside), first);
    {
        test::RawDb raw(dbPath());
        EXPECT_EQ(raw.userVersion(), 14);
        expectFullSchema(raw);
    }
    EXPECT_TRUE(LMQDBManager::addSearchHistory("x", "vod"));
    EXPECT_EQ(LMQDBManager::getSearchHistorys().size(), 1u);

    // Damaged again, with a journal: this copy takes the place of the first.
    DBConnection::reset();
    const std::string second = damage(2);
    const std::string journal("\0journal", 8); // a zero first byte: not one SQLite plays back
    ASSERT_TRUE(core::Paths::writeFileAtomically(dbPath() + "-journal", journal));
    relaunch();
    ASSERT_TRUE(isOpen());
    EXPECT_EQ(core::Paths::readFile(aside), second);
    EXPECT_EQ(core::Paths::readFile(aside + "-journal"), journal);
    EXPECT_FALSE(core::Paths::fileExists(dbPath() + "-journal"));
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dbFolder()))
        files += entry.path().filename().string().starts_with("lmq.db.bad") ? 1 : 0;
    EXPECT_EQ(files, 2u); // the copy and its journal
}

TEST_F(DBConnectionTest, FileWhoseTablesCannotBeCreatedIsBuiltOnceMore)
{
    core::Paths::createDirectory(dbFolder(), true);
    {
        test::RawDb raw(dbPath());
        // An index holding a table's name makes that table impossible to create.
        ASSERT_TRUE(raw.exec("CREATE TABLE other (a INTEGER)"));
        ASSERT_TRUE(raw.exec("CREATE INDEX lmq_photo ON other (a)"));
        ASSERT_TRUE(raw.exec("PRAGMA user_version=15"));
    }
    ASSERT_TRUE(isOpen());
    test::RawDb raw(dbPath());
    EXPECT_EQ(raw.userVersion(), 14);
    EXPECT_EQ(raw.value("select count(*) from sqlite_master where name='other'"), "0");
    expectFullSchema(raw);
    // What it held is kept aside.
    test::RawDb kept(dbPath() + ".bad");
    EXPECT_EQ(kept.value("select count(*) from sqlite_master where name='other'"), "1");
}

// Another process holding the file's lock is waited for (clock time); one
// that holds it past the time-out leaves this run without a store, but the
// file and its rows stay for the next launch.
TEST_F(DBConnectionTest, AStoreLockedElsewhereIsWaitedForAndNeverDeleted)
{
    struct Case {
        std::optional<double> releaseAfter; // none: held past the time-out
        bool opens;
    };
    const Case cases[] = { { 1.0, true }, { std::nullopt, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.releaseAfter ? "let go after 1 s" : "held");
        std::filesystem::remove_all(dbFolder());
        fillStore();

        test::RawDb other(dbPath());
        ASSERT_TRUE(other.exec("BEGIN EXCLUSIVE"));
        double waited = 0;
        bool released = false;
        test::LogCapture log;
        const bool opened = reopenWhileTheClockRuns([&](double elapsed) {
            waited = elapsed;
            if (c.releaseAfter && !released && elapsed >= *c.releaseAfter)
                released = other.exec("COMMIT");
        });
        EXPECT_EQ(opened, c.opens);
        if (c.releaseAfter) {
            EXPECT_GE(waited, *c.releaseAfter);
            EXPECT_LT(waited, DBConnection::kBusyTimeout);
            EXPECT_EQ(LMQDBManager::getSearchHistorys().size(), 1u);
        } else {
            EXPECT_GE(waited + 0.1, DBConnection::kBusyTimeout);
            EXPECT_TRUE(log.contains("cannot be used now (database is locked): kept as it is")) << log.text();
            EXPECT_TRUE(other.exec("COMMIT"));
        }
        expectRowsKept(1);

        relaunch();
        EXPECT_EQ(LMQDBManager::getSearchHistorys().size(), 1u);
    }
}

// A disk without free space fails the version step from 14 (emptying the
// reply cache needs its journal): the run goes without a store, nothing is
// deleted, and the step is made at the next launch with room.
TEST_F(DBConnectionTest, AFullDiskKeepsTheStoreAndItsRows)
{
    FullDiskVfs disk;
    relaunch(); // version 14
    ASSERT_TRUE(LMQDBManager::addSearchHistory("news", "vod"));
    ASSERT_TRUE(LMQDBManager::updateData(2, nullptr, "0", "{}"));

    disk.setFull(true);
    {
        test::LogCapture log;
        relaunch();
        EXPECT_FALSE(isOpen());
        EXPECT_TRUE(log.contains("cannot be used now (database or disk is full): kept as it is")) << log.text();
    }
    {
        test::RawDb raw(dbPath());
        EXPECT_EQ(raw.userVersion(), 14);
        EXPECT_EQ(raw.count("lmq_search_history"), 1);
        EXPECT_EQ(raw.count("lmq_data"), 1);
    }

    disk.setFull(false);
    relaunch();
    ASSERT_TRUE(isOpen());
    test::RawDb raw(dbPath());
    EXPECT_EQ(raw.userVersion(), 15);
    EXPECT_EQ(raw.count("lmq_search_history"), 1);
    EXPECT_EQ(raw.count("lmq_data"), 0);
    DBConnection::reset(); // before the disk layer goes
}

TEST_F(DBConnectionTest, UnopenableFileLeavesTheStoreAnsweringNothing)
{
    // A folder where the file should be cannot be opened, nor deleted by us.
    core::Paths::createDirectory(dbPath(), true);
    EXPECT_FALSE(isOpen());
    expectStoreAnswersNothing();
    EXPECT_TRUE(std::filesystem::is_directory(dbPath()));
}

TEST_F(DBConnectionTest, UncreatableFolderLeavesTheStoreAnsweringNothing)
{
    std::ofstream(dbFolder()) << "a file where the folder should be";
    EXPECT_FALSE(isOpen());
    expectStoreAnswersNothing();
}

// A link in the store's place is never followed: what it leads to (another
// application's database, or a name nothing holds yet) is left as it was, the
// link goes aside like a damaged file and the store is made anew. A store
// file that has other names too (hard links) goes aside the same way: our
// tables would be written into the file those names hold.
TEST_F(DBConnectionTest, ALinkInTheStoresPlaceIsMovedAsideAndNotFollowed)
{
    namespace fs = std::filesystem;
    const std::string other = core::Paths::join(home(), "other.db");
    const std::string aside = dbPath() + ".bad";
    struct Case {
        const char* what;
        bool targetExists;
        // Puts the link in the store's place.
        std::function<void()> place;
        std::string reason;
    };
    const Case cases[] = {
        { "another database", true, [&] { fs::create_symlink(other, dbPath()); }, "a symbolic link to " + other },
        { "a dangling link", false, [&] { fs::create_symlink(other, dbPath()); }, "a symbolic link to " + other },
        { "a hard link to another database", true, [&] { fs::create_hard_link(other, dbPath()); },
            "a file with 2 hard links" },
        { "a hard link that the kept copy's name holds too", true,
            [&] {
                fs::create_hard_link(other, dbPath());
                fs::create_hard_link(other, aside);
            },
            "a file with 3 hard links" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DBConnection::reset();
        fs::remove_all(dbFolder());
        fs::remove(other);
        if (c.targetExists) {
            test::RawDb raw(other);
            ASSERT_TRUE(raw.exec("CREATE TABLE notes (a TEXT)"));
            ASSERT_TRUE(raw.exec("INSERT INTO notes VALUES ('theirs')"));
        }
        core::Paths::createDirectory(dbFolder(), true);
        c.place();
        const bool symbolic = fs::is_symlink(dbPath());

        test::LogCapture log;
        ASSERT_TRUE(isOpen());
        EXPECT_TRUE(log.contains("store " + dbPath() + " is unusable (" + c.reason + "): moved to " + aside))
            << log.text();
        EXPECT_TRUE(LMQDBManager::addSearchHistory("news", "vod"));

        EXPECT_FALSE(fs::is_symlink(dbPath()));
        EXPECT_EQ(fs::hard_link_count(dbPath()), 1u);
        EXPECT_EQ(fs::is_symlink(aside), symbolic);
        test::RawDb store(dbPath());
        expectFullSchema(store);
        EXPECT_EQ(store.count("lmq_search_history"), 1);
        if (c.targetExists) {
            test::RawDb theirs(other);
            EXPECT_EQ(theirs.value("select group_concat(name) from sqlite_master"), "notes");
            EXPECT_EQ(theirs.value("select a from notes"), "theirs");
        } else {
            EXPECT_FALSE(fs::exists(other));
        }
    }
}

// A folder above the store reached through a link (a home that lives
// elsewhere) is no reason to go without it.
TEST_F(DBConnectionTest, AStoreBelowALinkedFolderOpens)
{
    const std::string real = core::Paths::join(home(), "real-home");
    const std::string linked = core::Paths::join(home(), "linked-home");
    ASSERT_TRUE(core::Paths::createDirectory(real, true));
    std::filesystem::create_directory_symlink(real, linked);
    {
        test::ScopedEnv skarvoHome("SKARVO_HOME", linked);
        core::Config::reload();
        EXPECT_TRUE(isOpen());
        EXPECT_TRUE(LMQDBManager::addSearchHistory("news", "vod"));
        DBConnection::reset();
    }
    core::Config::reload();
    test::RawDb raw(core::Paths::join(real, "cache/lmq/lmq.db"));
    EXPECT_EQ(raw.count("lmq_search_history"), 1);
}

// The store is the user's alone, a new one whatever the umask, and one left
// open to others by an earlier version.
TEST_F(DBConnectionTest, TheStoreFileIsTheUsersAlone)
{
    auto mode = [&] {
        struct stat st {};
        EXPECT_EQ(::stat(dbPath().c_str(), &st), 0);
        return st.st_mode & 0777;
    };
    const mode_t previous = ::umask(022);
    relaunch();
    EXPECT_EQ(mode(), 0600u);

    DBConnection::reset();
    ASSERT_EQ(::chmod(dbPath().c_str(), 0664), 0);
    test::LogCapture log(core::LogLevel::Info);
    relaunch();
    ::umask(previous);
    EXPECT_EQ(mode(), 0600u);
    EXPECT_TRUE(log.contains("store " + dbPath() + " was open to others (mode 664): now 0600")) << log.text();
    EXPECT_TRUE(LMQDBManager::addSearchHistory("news", "vod"));
}

// When no store can be made the log says where and why.
TEST_F(DBConnectionTest, AStoreThatCannotBeMadeIsLoggedWithItsPathAndReason)
{
    struct Case {
        const char* what;
        std::function<void()> block;
        std::string reason;
    };
    const Case cases[] = {
        { "a folder in its place", [&] { core::Paths::createDirectory(dbPath(), true); },
            "unable to open database file (Is a directory)" },
        { "a file in its folder's place", [&] { std::ofstream(dbFolder()) << "not a folder"; }, "Not a directory" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DBConnection::reset();
        std::filesystem::remove_all(dbFolder());
        c.block();
        test::LogCapture log;
        EXPECT_FALSE(isOpen());
        EXPECT_TRUE(log.contains("数据库创建失败: " + dbPath() + ": " + c.reason)) << log.text();
    }
}

TEST_F(DBConnectionTest, UserVersionOfNoConnectionIsMinusOne)
{
    EXPECT_EQ(DBConnection::queryUserVersion(nullptr), -1);
    DBConnection::setUserVersion(nullptr, 3); // ignored, no crash
}

} // namespace
