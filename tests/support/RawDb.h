#pragma once

#include <sqlite3.h>

#include <cstdlib>
#include <string>

namespace test {

// A second connection to the store's file, to look at it (or prepare it) the
// way any other SQLite client would.
class RawDb {
public:
    explicit RawDb(const std::string& path)
    {
        if (sqlite3_open(path.c_str(), &m_db) != SQLITE_OK) {
            sqlite3_close(m_db);
            m_db = nullptr;
        }
    }
    ~RawDb() { sqlite3_close(m_db); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    bool exec(const std::string& sql)
    {
        return m_db && sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // The first column of the first row as text ("" without a row, "NULL" for null).
    std::string value(const std::string& sql)
    {
        std::string out;
        sqlite3_stmt* stmt = nullptr;
        if (m_db && sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK
            && sqlite3_step(stmt) == SQLITE_ROW) {
            auto* text = sqlite3_column_text(stmt, 0);
            out = text ? reinterpret_cast<const char*>(text) : "NULL";
        }
        sqlite3_finalize(stmt);
        return out;
    }
    long long count(const std::string& table) { return std::atoll(value("select count(*) from " + table).c_str()); }
    int userVersion() { return std::atoi(value("PRAGMA user_version").c_str()); }

private:
    sqlite3* m_db { nullptr };
};

} // namespace test
