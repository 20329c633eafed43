/*
 * Wraps one prepared SQLite statement: the constructor prepares it, add binds values to successive
 * parameters, step runs it, and the column readers read the current row.
 */
#include "manager/DBStatement.h"

#include <sqlite3.h>

DBStatement::DBStatement(sqlite3* db, const char* sql)
    : m_db(db)
{
    // On failure m_stmt is left null, which isPrepared() reports.
    if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

DBStatement::~DBStatement()
{
    sqlite3_finalize(m_stmt);
}

DBStatement& DBStatement::add(std::int64_t value)
{
    // SQLite numbers parameters from 1, so the pre-increment binds the first add to parameter 1.
    sqlite3_bind_int64(m_stmt, ++m_index, value);
    return *this;
}

DBStatement& DBStatement::add(std::string_view text)
{
    // The text is bound by its byte length, so it needs no terminating zero.
    sqlite3_bind_text64(m_stmt, ++m_index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    return *this;
}

int DBStatement::step()
{
    return sqlite3_step(m_stmt);
}

std::optional<std::string> DBStatement::text(int column) const
{
    const auto* bytes = sqlite3_column_text(m_stmt, column);
    if (!bytes)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column)));
}

std::int64_t DBStatement::integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

const char* DBStatement::errorMessage() const
{
    return sqlite3_errmsg(m_db);
}
