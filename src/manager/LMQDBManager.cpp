/*
 * Implements the local SQLite store's operations as static functions over one shared connection.
 * Each operation goes through withDatabase, which takes DBConnection's lock, gets the raw handle
 * and runs a lambda, or returns a fallback when there is no handle. Writes with values go through
 * runWrite: it prepares the statement, binds the values through a callback and steps once. Reads
 * prepare a DBStatement, bind, step and copy the rows out inside the lock. Insertion times come
 * from localTimeText, so the ordering columns all hold the same fixed text form.
 */
#include "manager/LMQDBManager.h"

#include "manager/DBConnection.h"
#include "manager/DBStatement.h"
#include "model/LMQLink.h"
#include "model/LMQPhotoItemModel.h"
#include "model/LMQPlayHistoryItemModel.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <ctime>
#include <exception>
#include <mutex>
#include <utility>
#include <variant>

namespace {

// The insertion time in the form SQLite's datetime('now','localtime') gives,
// taken from the system clock so that tests can hold time still.
std::string localTimeText()
{
    const auto seconds = static_cast<std::time_t>(core::Clock::sharedInstance()->wallTime());
    std::tm parts {};
    localtime_r(&seconds, &parts);
    char text[32] {};
    // The form is fixed-width, 19 characters, so it fits the 32-byte buffer, and comparing two
    // such texts orders them by time, which the order-by-time queries below rely on.
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

// The reply cache's key for a link; no link is 0.
std::int64_t linkSid(const std::shared_ptr<LMQLink>& link)
{
    // Every reply cached without a link shares sid 0.
    return link ? link->deviceID() : 0;
}

// Runs `fn(db)` under the store lock; `fallback` when there is no database.
template <class Result, class Fn>
Result withDatabase(Result fallback, Fn&& fn)
{
    // The lock stays held for all of fn, so any DBStatement created inside the lambda is destroyed
    // before another thread can use the connection.
    std::lock_guard<std::mutex> lock(DBConnection::getDBLock());
    sqlite3* db = DBConnection::getDBConnection()->mDatabase();
    // fn never runs here; readers pass 0 and keep their output in a captured variable, so that
    // output stays at its empty starting value.
    if (!db)
        return fallback;
    return fn(db);
}

// One bound write; logged like any failed write of the store.
template <class Bind>
bool runWrite(const char* sql, Bind&& bind)
{
    // Only SQLITE_DONE counts as success; a statement that yields a row (SQLITE_ROW) is logged and
    // answered with false like any error.
    return withDatabase(false, [&](sqlite3* db) {
        DBStatement stmt(db, sql);
        if (!stmt.isPrepared()) {
            SK_LOG_ERROR("updateSql error=%s", sqlite3_errmsg(db));
            return false;
        }
        // Values are bound only after a successful prepare, in the order of the statement's
        // placeholders.
        bind(stmt);
        if (stmt.step() != SQLITE_DONE) {
            SK_LOG_ERROR("updateSql error=%s", stmt.errorMessage());
            return false;
        }
        return true;
    });
}

} // namespace

bool LMQDBManager::updateSql(const std::string& sql)
{
    return withDatabase(false, [&](sqlite3* db) {
        char* message = nullptr;
        // sqlite3_exec runs every statement in the text in turn and stops at the first error; it
        // allocates the message, which sqlite3_free releases, and freeing a null pointer does
        // nothing.
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            SK_LOG_ERROR("updateSql error=%s", message ? message : sqlite3_errmsg(db));
            sqlite3_free(message);
            return false;
        }
        return true;
    });
}

bool LMQDBManager::updateData(long type, const std::shared_ptr<LMQLink>& linkT, const std::string& cid,
    const std::string& data)
{
    // A std::exception thrown while building or binding the values is logged by function name only
    // and read as failure.
    try {
        return runWrite("replace into lmq_data(sid,type,cid,data,time) values(?,?,?,?,?)", [&](DBStatement& stmt) {
            // The bind order sid, type, cid, data, time must match the column list above.
            stmt.add(linkSid(linkT)).add(static_cast<std::int64_t>(type)).add(cid).add(data).add(localTimeText());
        });
    } catch (const std::exception&) {
        SK_LOG_ERROR("%s", "updateData");
        return false;
    }
}

std::optional<std::string> LMQDBManager::getData(long type, const std::shared_ptr<LMQLink>& linkT,
    const std::string& cid)
{
    std::optional<std::string> result;
    try {
        const std::int64_t sid = linkSid(linkT);
        // The fallback and the lambda return 0 only so the template has a result type; the answer
        // travels through `result`, and only the first matching row is read.
        withDatabase(0, [&](sqlite3* db) {
            DBStatement stmt(db, "select data from lmq_data where type = ? and sid = ? and cid = ?");
            if (!stmt.isPrepared())
                return 0;
            // The bind order follows the where clause (type, sid, cid), not the insert's column
            // order.
            stmt.add(static_cast<std::int64_t>(type)).add(sid).add(cid);
            if (stmt.step() == SQLITE_ROW)
                result = stmt.text(0);
            return 0;
        });
    } catch (const std::exception& e) {
        SK_LOG_ERROR("getHomeData = %s", e.what());
    }
    return result;
}

bool LMQDBManager::addSearchHistory(const std::string& title, const std::string& type)
{
    return runWrite("replace into lmq_search_history(title,type,time) values(?,?,?)",
        [&](DBStatement& stmt) { stmt.add(title).add(type).add(localTimeText()); });
}

Json LMQDBManager::getSearchHistorys()
{
    // Starting from an empty array means that having no database, or a failure, yields [] rather
    // than null.
    Json result = Json::array();
    try {
        withDatabase(0, [&](sqlite3* db) {
            // Rows of one second keep the order they were written in.
            DBStatement stmt(db, "select title,type from lmq_search_history order by time desc, dbi desc limit 6");
            if (!stmt.isPrepared())
                return 0;
            // A NULL column is left out of its object, so an entry may lack "title" or "type".
            while (stmt.step() == SQLITE_ROW) {
                Json entry = Json::object();
                if (auto title = stmt.text(0))
                    entry["title"] = *title;
                if (auto type = stmt.text(1))
                    entry["type"] = *type;
                result.push_back(std::move(entry));
            }
            return 0;
        });
    } catch (const std::exception& e) {
        SK_LOG_ERROR("getSearchHistoryArray = %s", e.what());
    }
    return result;
}

bool LMQDBManager::clearSearchHistory()
{
    // No values need binding, so this goes through updateSql's sqlite3_exec.
    return updateSql("delete from  lmq_search_history");
}

bool LMQDBManager::addPlayHistory(const LMQPlayHistoryItemModel& item)
{
    // Only the fields present become columns; an item without source, id or
    // title then fails on the NOT NULL columns.
    std::vector<std::pair<const char*, std::variant<std::int64_t, std::string>>> values;
    auto addText = [&](const char* column, const std::string& value) {
        if (!value.empty())
            values.emplace_back(column, value);
    };
    addText("source", item.source());
    addText("id", item.id());
    addText("title", item.title());
    values.emplace_back("playEpisode", item.playEpisode()); // "" from creation on, so always present
    if (item.cateId() != 0)
        values.emplace_back("cateId", item.cateId());
    addText("rateCode", item.rateCode());
    addText("seriesCode", item.seriesCode());
    values.emplace_back("playTime", item.playTime());
    values.emplace_back("time", localTimeText());

    std::string columns;
    std::string placeholders;
    // Columns and placeholders are built in the same order as values. For example, source "a", an
    // empty id, title "t" and cateId 0 give "source,title,playEpisode,playTime,time" and
    // "?,?,?,?,?".
    for (const auto& [column, value] : values) {
        columns += columns.empty() ? "" : ",";
        columns += column;
        placeholders += placeholders.empty() ? "?" : ",?";
    }
    const std::string sql = "replace into lmq_play_history(" + columns + ") values(" + placeholders + ")";
    // Values are bound in the order of the columns; std::visit picks the int64 or text overload of
    // add for each one.
    return runWrite(sql.c_str(), [&](DBStatement& stmt) {
        for (const auto& entry : values)
            std::visit([&](const auto& value) { stmt.add(value); }, entry.second);
    });
}

bool LMQDBManager::updatePlayHistory(long long time, const std::string& vid)
{
    // The match is by id alone, so every row with that id gets the new playTime.
    return runWrite("update lmq_play_history set playTime=? where id = ?",
        [&](DBStatement& stmt) { stmt.add(static_cast<std::int64_t>(time)).add(vid); });
}

std::vector<std::shared_ptr<LMQPhotoItemModel>> LMQDBManager::getTPhotoArray(const std::string& boxID)
{
    std::vector<std::shared_ptr<LMQPhotoItemModel>> result;
    try {
        withDatabase(0, [&](sqlite3* db) {
            // Rows queued within one second keep the order they were queued in.
            DBStatement stmt(db,
                "select id,path,state,length,curLen,crc,localPath,serverPath,fileName,ext,uploadId,isLocal "
                "from lmq_photo where state != 2 and boxid = ? order by time asc, id asc");
            if (!stmt.isPrepared())
                return 0;
            stmt.add(boxID);
            while (stmt.step() == SQLITE_ROW) {
                auto item = LMQPhotoItemModel::create();
                item->setId(stmt.integer(0));
                if (auto path = stmt.text(1))
                    item->setPath(std::move(*path));
                auto state = static_cast<LMQPhotoState>(stmt.integer(2));
                // An upload cut short by the end of the process waits again.
                item->setState(state == LMQPhotoStateUploading ? LMQPhotoStateWaiting : state);
                item->setLength(stmt.integer(3));
                item->setCurLen(stmt.integer(4));
                // The column holds the crc widened to int64 by addPhoto; casting back keeps its
                // low 32 bits.
                item->setCrc(static_cast<std::uint32_t>(stmt.integer(5)));
                if (auto localPath = stmt.text(6))
                    item->setLocalPath(std::move(*localPath));
                if (auto serverPath = stmt.text(7))
                    item->setServerPath(std::move(*serverPath));
                if (auto fileName = stmt.text(8))
                    item->setFileName(std::move(*fileName));
                if (auto ext = stmt.text(9))
                    item->setExt(std::move(*ext));
                item->setUploadId(stmt.integer(10));
                // addPhoto stores isLocal as 0 or 1; any nonzero value reads as true.
                item->setIsLocal(stmt.integer(11) != 0);
                result.push_back(std::move(item));
            }
            return 0;
        });
    } catch (const std::exception& e) {
        SK_LOG_ERROR("getPhotoArray = %s", e.what());
    }
    return result;
}

bool LMQDBManager::addPhoto(const LMQPhotoItemModel& item, const std::string& boxID)
{
    return runWrite("replace into lmq_photo(path,state,length,curLen,crc,localPath,serverPath,fileName,ext,"
                    "uploadId,isLocal,boxid,time) values(?,?,?,?,?,?,?,?,?,?,?,?,?)",
        [&](DBStatement& stmt) {
            // The 13 values follow the column list; crc is widened to int64 so that it stays
            // non-negative in the column.
            stmt.add(item.path())
                .add(static_cast<std::int64_t>(item.state()))
                .add(item.length())
                .add(item.curLen())
                .add(static_cast<std::int64_t>(item.crc()))
                .add(item.localPath())
                .add(item.serverPath())
                .add(item.fileName())
                .add(item.ext())
                .add(item.uploadId())
                .add(static_cast<std::int64_t>(item.isLocal() ? 1 : 0))
                .add(boxID)
                .add(localTimeText());
        });
}

bool LMQDBManager::updatePhoto(const LMQPhotoItemModel& item, const std::string& boxID)
{
    // Rows are found by localPath and box; length, curLen, crc and the other columns keep their
    // stored values.
    return runWrite("update lmq_photo set path=?,state=?,uploadId=? where localPath=? and boxid=?",
        [&](DBStatement& stmt) {
            stmt.add(item.path())
                .add(static_cast<std::int64_t>(item.state()))
                .add(item.uploadId())
                .add(item.localPath())
                .add(boxID);
        });
}

bool LMQDBManager::delPhoto(const LMQPhotoItemModel& item, const std::string& boxID)
{
    const std::int64_t uploadId = item.uploadId();
    const std::string localPath = item.localPath();
    // An upload id of 0 or below counts as unset. For example, uploadId 0 with localPath "/a"
    // takes the localPath-only branch.
    const bool byUpload = uploadId > 0;
    const bool byLocal = !localPath.empty();
    if (byUpload && byLocal) {
        // Either condition matches here, so one call can delete two different rows of the box.
        return runWrite("delete from lmq_photo where (uploadId = ? or localPath=?) and boxid=?",
            [&](DBStatement& stmt) { stmt.add(uploadId).add(localPath).add(boxID); });
    }
    if (byUpload) {
        return runWrite("delete from lmq_photo where uploadId = ? and boxid=?",
            [&](DBStatement& stmt) { stmt.add(uploadId).add(boxID); });
    }
    if (byLocal) {
        return runWrite("delete from lmq_photo where localPath=? and boxid=?",
            [&](DBStatement& stmt) { stmt.add(localPath).add(boxID); });
    }
    // An item with neither key leaves the table untouched.
    return false;
}

bool LMQDBManager::existLocalPhoto(const std::string& localPath, const std::string& boxID)
{
    bool exists = false;
    try {
        withDatabase(0, [&](sqlite3* db) {
            // count(*) yields exactly one row, so a prepared statement always steps to SQLITE_ROW;
            // one or more matches give true.
            DBStatement stmt(db, "select count(*) from lmq_photo where localPath = ? and boxid=?");
            if (!stmt.isPrepared())
                return 0;
            stmt.add(localPath).add(boxID);
            if (stmt.step() == SQLITE_ROW)
                exists = stmt.integer(0) > 0;
            return 0;
        });
    } catch (const std::exception& e) {
        SK_LOG_ERROR("getPhotoArray = %s", e.what());
    }
    return exists;
}

bool LMQDBManager::ExeTransaction(const std::vector<std::string>& sqls)
{
    // An empty list is refused before the lock is taken.
    if (sqls.empty())
        return false;
    return withDatabase(false, [&](sqlite3* db) {
        auto fail = [&](const char* what) {
            // The error text is read before the rollback, since the rollback would replace the
            // connection's last error message; the rollback's own result is ignored.
            std::string reason = std::string(what) + sqlite3_errmsg(db);
            sqlite3_exec(db, "rollback transaction", nullptr, nullptr, nullptr);
            SK_LOG_ERROR("ExeTransaction == %s", reason.c_str());
            return false;
        };
        if (sqlite3_exec(db, "BEGIN TRANSACTION", nullptr, nullptr, nullptr) != SQLITE_OK)
            return fail("BEGIN TRANSACTION Fail:");
        for (const auto& sql : sqls) {
            // The first statement that fails stops the loop and rolls back the statements already
            // run.
            if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
                return fail("sqlite3_exec Fail:");
        }
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            return fail("COMMIT Fail:");
        return true;
    });
}

// The argument is unnamed and the body is empty: nothing is removed.
void LMQDBManager::clearData(long long)
{
}
