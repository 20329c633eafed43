/*
 * Tests DBStatement against an in-memory SQLite database holding one three-column table. The first
 * test binds texts from temporaries and steps the insert only after they are destroyed. It then
 * reads the row back through a second statement that matches on the same text. The second test
 * checks that a NULL column reads as std::nullopt, and that a statement that fails to prepare says
 * so, never yields a row and leaves a non-empty error message.
 */
#include "manager/DBStatement.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>

namespace {

// Deleter that lets unique_ptr close the connection when the test ends.
struct Close {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};

std::unique_ptr<sqlite3, Close> memoryDatabase()
{
    sqlite3* db = nullptr;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
    // returning void.
    EXPECT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "create table t (a VARCHAR, b INTEGER, c VARCHAR)", nullptr, nullptr, nullptr), SQLITE_OK);
    return std::unique_ptr<sqlite3, Close>(db);
}

std::string longText(char fill)
{
    // 200 fill characters plus " end" make 204 characters, far beyond any small-string buffer, so
    // the text lives in its own heap block.
    return std::string(200, fill) + " end";
}

TEST(DBStatementTest, BoundTextsNeedNotOutliveTheBinding)
{
    auto db = memoryDatabase();
    {
        DBStatement insert(db.get(), "insert into t(a,b,c) values(?,?,?)");
        ASSERT_TRUE(insert.isPrepared());
        // Both texts are temporaries, gone before the statement runs.
        insert.add(longText('a')).add(std::int64_t { 7 }).add(longText('c'));
        // Same length as longText. If the statement had kept only pointers into the freed texts,
        // the row would hold these characters and the select below would find no row.
        std::string overwrite(204, '#'); // likely to take the freed storage
        ASSERT_EQ(insert.step(), SQLITE_DONE);
    }
    DBStatement select(db.get(), "select a,b,c from t where a = ?");
    select.add(longText('a'));
    ASSERT_EQ(select.step(), SQLITE_ROW);
    EXPECT_EQ(select.text(0), longText('a'));
    // Column b was bound as a 64-bit integer, so it comes back as the number 7 and not as text.
    EXPECT_EQ(select.integer(1), 7);
    EXPECT_EQ(select.text(2), longText('c'));
}

TEST(DBStatementTest, NullColumnsAndBadStatementsAnswerNothing)
{
    auto db = memoryDatabase();
    ASSERT_EQ(sqlite3_exec(db.get(), "insert into t(b) values(1)", nullptr, nullptr, nullptr), SQLITE_OK);
    DBStatement select(db.get(), "select a from t");
    ASSERT_EQ(select.step(), SQLITE_ROW);
    EXPECT_EQ(select.text(0), std::nullopt);

    DBStatement broken(db.get(), "select nothing from nowhere");
    EXPECT_FALSE(broken.isPrepared());
    EXPECT_NE(broken.step(), SQLITE_ROW);
    EXPECT_NE(std::string(broken.errorMessage()), "");
}

} // namespace
