#include "manager/DBConnection.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/SharedSlot.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Guards the shared instance and the file path while they are made or
// forgotten; the statements themselves run under the store lock. Never
// destroyed, as a shared slot: a worker may still write while the process
// ends.
std::mutex& classMonitor()
{
    static auto* monitor = new std::mutex;
    return *monitor;
}

core::SharedSlot<DBConnection>& sharedSlot()
{
    static auto* shared = new core::SharedSlot<DBConnection>([] {
        auto made = std::make_shared<DBConnection>();
        made->initDb();
        return made;
    });
    return *shared;
}

std::string& filePathSlot()
{
    static auto* path = new std::string;
    return *path;
}

struct TableSchema {
    const char* name;
    const char* create;
    std::array<const char*, 3> indexes;
};

// In creation order; each table is followed at once by its indexes.
const std::array<TableSchema, 6>& tables()
{
    static const std::array<TableSchema, 6> all { {
        { "lmq_data",
            "CREATE TABLE IF not EXISTS lmq_data (id INTEGER PRIMARY KEY, sid INTEGER, cid VARCHAR, "
            "type INTEGER, data VARCHAR NOT NULL, time DATETIME DEFAULT (datetime('now','localtime')))",
            { "CREATE UNIQUE INDEX IF NOT EXISTS home_sid_type_cid_INDEX ON lmq_data (sid, type, cid)",
                nullptr, nullptr } },
        { "lmq_bill",
            "CREATE TABLE IF not EXISTS lmq_bill (iid INTEGER PRIMARY KEY, id INTEGER, date VARCHAR NOT NULL, "
            "state INTEGER, time DATETIME DEFAULT (datetime('now','localtime')))",
            { "CREATE UNIQUE INDEX IF NOT EXISTS home_id_date_INDEX ON lmq_bill (id, date)", nullptr, nullptr } },
        { "lmq_box",
            "CREATE TABLE IF not EXISTS lmq_box (id INTEGER PRIMARY KEY, name VARCHAR NOT NULL, "
            "qrcode_id VARCHAR NOT NULL, type INTEGER DEFAULT 0, status INTEGER, "
            "time DATETIME DEFAULT (datetime('now','localtime')))",
            { "CREATE UNIQUE INDEX IF NOT EXISTS lmq_box_qtcode_INDEX ON lmq_box (qrcode_id)", nullptr, nullptr } },
        { "lmq_play_history",
            "CREATE TABLE IF not EXISTS lmq_play_history (dbi INTEGER PRIMARY KEY AUTOINCREMENT, "
            "id VARCHAR NOT NULL, title VARCHAR NOT NULL, playEpisode VARCHAR, playTime INTEGER, "
            "cateId INTEGER, source VARCHAR NOT NULL, rateCode VARCHAR, seriesCode VARCHAR, "
            "time DATETIME DEFAULT (datetime('now','localtime')))",
            { "CREATE UNIQUE INDEX IF NOT EXISTS lmq_play_history_id_INDEX ON lmq_play_history (id)", nullptr,
                nullptr } },
        { "lmq_search_history",
            "CREATE TABLE IF not EXISTS lmq_search_history (dbi INTEGER PRIMARY KEY AUTOINCREMENT, "
            "title VARCHAR NOT NULL, type VARCHAR, time DATETIME DEFAULT (datetime('now','localtime')))",
            { "CREATE UNIQUE INDEX IF NOT EXISTS lmq_search_history_title_type_INDEX ON lmq_search_history "
              "(title, type)",
                nullptr, nullptr } },
        { "lmq_photo",
            "CREATE TABLE IF not EXISTS lmq_photo (id INTEGER PRIMARY KEY AUTOINCREMENT, path VARCHAR NOT NULL, "
            "state INTEGER DEFAULT 0, length INTEGER DEFAULT 0, curLen INTEGER DEFAULT 0, crc INTEGER, "
            "localPath VARCHAR, serverPath VARCHAR, fileName VARCHAR, ext VARCHAR, uploadId INTEGER, "
            "isLocal INTEGER DEFAULT 0, boxid INTEGER NOT NULL, "
            "time DATETIME DEFAULT (datetime('now','localtime')))",
            { "CREATE UNIQUE INDEX IF NOT EXISTS lmq_photo_url_index ON lmq_photo (path)",
                "CREATE UNIQUE INDEX IF NOT EXISTS lmq_photo_localPath_index ON lmq_photo (localPath)",
                "CREATE INDEX IF NOT EXISTS lmq_photo_boxid_index ON lmq_photo (boxid)" } },
    } };
    return all;
}

int execute(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Whether something (a file, a folder, a link, even a dangling one) has the name.
bool nameTaken(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// "a symbolic link to TARGET" when the name is one, "a file with N hard
// links" when the file has other names too; nullopt otherwise.
std::optional<std::string> linkDescription(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return std::nullopt;
    if (S_ISREG(st.st_mode) && st.st_nlink > 1)
        return "a file with " + std::to_string(st.st_nlink) + " hard links";
    if (!S_ISLNK(st.st_mode))
        return std::nullopt;
    std::array<char, PATH_MAX> target {};
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size() - 1);
    return "a symbolic link to " + (n > 0 ? std::string(target.data(), static_cast<std::size_t>(n)) : std::string("?"));
}

// The store's file name with its folder resolved. SQLite opened with
// SQLITE_OPEN_NOFOLLOW refuses a link anywhere in the name, and a link above
// the store (a home folder that lives elsewhere) is the user's own doing;
// only the file itself must not be one.
std::optional<std::string> resolvedName(const std::string& folder, const std::string& name, std::string* reason)
{
    char* real = ::realpath(folder.c_str(), nullptr);
    if (!real) {
        *reason = std::strerror(errno);
        return std::nullopt;
    }
    std::string resolved = core::Paths::join(real, name);
    std::free(real);
    return resolved;
}

// The store holds the user's history: its file is the user's alone, whatever
// an earlier version or a looser umask made it.
void keepToOwner(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0) {
        if (::fchmod(fd, 0600) == 0)
            SK_LOG_INFO("store %s was open to others (mode %03o): now 0600", path.c_str(),
                static_cast<unsigned>(st.st_mode & 0777));
        else
            SK_LOG_ERROR("store %s is open to others (mode %03o) and stays so: %s", path.c_str(),
                static_cast<unsigned>(st.st_mode & 0777), std::strerror(errno));
    }
    ::close(fd);
}

} // namespace

void DBConnection::Closer::operator()(sqlite3* db) const
{
    sqlite3_close_v2(db);
}

std::shared_ptr<DBConnection> DBConnection::getDBConnection()
{
    std::lock_guard<std::mutex> guard(classMonitor());
    return sharedSlot().get();
}

std::mutex& DBConnection::getDBLock()
{
    static auto* lock = new std::mutex;
    return *lock;
}

std::string DBConnection::getDBFilePath()
{
    std::lock_guard<std::mutex> guard(classMonitor());
    return filePathSlot();
}

int DBConnection::queryUserVersion(sqlite3* db, int* resultCode)
{
    int ignored = SQLITE_OK;
    int& rc = resultCode ? *resultCode : ignored;
    if (!db) {
        rc = SQLITE_MISUSE;
        return -1;
    }
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA user_version;", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return -1;
    }
    int version = -1;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        version = sqlite3_column_int(stmt, 0);
    if (rc == SQLITE_DONE)
        rc = SQLITE_OK;
    else
        version = -1;
    sqlite3_finalize(stmt);
    return version;
}

void DBConnection::setUserVersion(sqlite3* db, int version)
{
    if (!db)
        return;
    std::string sql = "PRAGMA user_version=" + std::to_string(version);
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK)
        SK_LOG_ERROR("setUserVersion=%s", message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
}

void DBConnection::reset()
{
    std::lock_guard<std::mutex> lock(getDBLock());
    std::lock_guard<std::mutex> guard(classMonitor());
    sharedSlot().reset();
    filePathSlot().clear();
}

bool DBConnection::openFile(const std::string& path, std::string* reason)
{
    sqlite3* handle = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &handle,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK) {
        *reason = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
        if (const int problem = handle ? sqlite3_system_errno(handle) : 0)
            *reason += std::string(" (") + std::strerror(problem) + ")";
        sqlite3_close_v2(handle);
        return false;
    }
    m_database.reset(handle);
    sqlite3_busy_handler(handle, &DBConnection::waitWhileBusy, this);
    keepToOwner(path);
    return true;
}

int DBConnection::waitWhileBusy(void* connection, int attempts)
{
    auto* self = static_cast<DBConnection*>(connection);
    auto clock = core::Clock::sharedInstance();
    if (attempts == 0)
        self->m_busySince = clock->now();
    if (clock->now() - self->m_busySince >= kBusyTimeout)
        return 0;
    // Short waits first, as a lock is mostly let go of quickly.
    clock->sleepFor(std::min(0.1, 0.005 * (attempts + 1)));
    return 1;
}

bool DBConnection::isBrokenFile(int resultCode)
{
    switch (resultCode & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_ERROR: // a schema that cannot take ours (a name taken by an index, say)
        return true;
    default:
        return false;
    }
}

bool DBConnection::fail(int resultCode)
{
    m_failureCode = resultCode;
    m_database.reset();
    return false;
}

void DBConnection::initDb()
{
    const std::string caches = core::Paths::cachesDir();
    if (caches.empty())
        return;

    const std::string folder = core::Paths::join(caches, "lmq") + "/";
    std::string reason;
    if (!core::Paths::fileExists(folder)) {
        if (!core::Paths::createDirectory(folder, false, &reason))
            SK_LOG_ERROR("%s is create fail: %s", folder.c_str(), reason.c_str());
    }
    const std::string path = folder + "lmq.db";
    filePathSlot() = path;

    // A link in the store's place would have our tables written wherever it
    // leads (another application's database), and so would a store file
    // that another name holds too (a hard link): it goes aside like a
    // damaged file, and the store is made anew.
    if (auto link = linkDescription(path); link && !moveAside(path, link->c_str()))
        return;
    const auto resolved = resolvedName(folder, "lmq.db", &reason);

    bool retried = false;
    for (;;) {
        if (!resolved || !openFile(*resolved, &reason)) {
            SK_LOG_ERROR("数据库创建失败: %s: %s", path.c_str(), reason.c_str());
            return;
        }
        if (createDatabase())
            return;
        const int failure = m_failureCode;
        if (!isBrokenFile(failure)) {
            SK_LOG_ERROR("store %s cannot be used now (%s): kept as it is, this run goes without it", path.c_str(),
                sqlite3_errstr(failure));
            return;
        }
        if (retried)
            break;
        retried = true;
        m_database.reset();
        if (!moveAside(path, sqlite3_errstr(failure)))
            break;
    }
    m_database.reset();
    SK_LOG_ERROR("数据库创建失败: %s: %s", path.c_str(), sqlite3_errstr(m_failureCode));
}

bool DBConnection::moveAside(const std::string& path, const char* reason)
{
    // One copy is kept: the last damaged file, with its journal beside it
    // under the name SQLite looks for, so that the copy opens as it was. The
    // journal must leave in any case: it would bring the old pages back.
    const std::string aside = path + kAsideSuffix;
    core::Paths::removeItem(aside + "-journal");
    // Two names of one file are left as they are by a rename: the store's
    // name then goes on its own.
    if (nameTaken(path)
        && (std::rename(path.c_str(), aside.c_str()) != 0 || (nameTaken(path) && ::unlink(path.c_str()) != 0))) {
        SK_LOG_ERROR("store %s is unusable (%s) and cannot be moved to %s (%s): this run goes without it",
            path.c_str(), reason, aside.c_str(), std::strerror(errno));
        return false;
    }
    const std::string journal = path + "-journal";
    if (nameTaken(journal) && std::rename(journal.c_str(), (aside + "-journal").c_str()) != 0)
        core::Paths::removeItem(journal);
    SK_LOG_ERROR("store %s is unusable (%s): moved to %s, building it anew", path.c_str(), reason, aside.c_str());
    return true;
}

bool DBConnection::createDatabase()
{
    m_failureCode = SQLITE_OK;
    sqlite3* db = m_database.get();
    if (!db)
        return false;

    int rc = SQLITE_OK;
    const int version = queryUserVersion(db, &rc);
    // A version that cannot be read now (a lock held elsewhere, an I/O
    // error) says nothing about the file: nothing is dropped on its account.
    if (rc != SQLITE_OK)
        return fail(rc);
    if (version <= 13) {
        for (const char* name :
            { "lmq_data", "lmq_bill", "lmq_box", "lmq_play_history", "lmq_search_history", "lmq_photo" }) {
            std::string drop = std::string("drop table if EXISTS ") + name;
            if ((rc = execute(db, drop.c_str())) != SQLITE_OK)
                return fail(rc);
        }
        setUserVersion(db, 14);
    } else if (version == 14) {
        if ((rc = execute(db, "delete from lmq_data")) != SQLITE_OK)
            return fail(rc);
        setUserVersion(db, kSchemaVersion);
    }

    for (const auto& table : tables()) {
        char* message = nullptr;
        if ((rc = sqlite3_exec(db, table.create, nullptr, nullptr, &message)) != SQLITE_OK) {
            SK_LOG_ERROR("CREATE TABLE %s fail = %s", table.name, message ? message : sqlite3_errmsg(db));
            sqlite3_free(message);
            return fail(rc);
        }
        for (const char* index : table.indexes) {
            if (index)
                execute(db, index); // a missing index costs speed only
        }
    }
    return true;
}
