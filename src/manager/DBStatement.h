#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// One prepared statement of the store. Values are bound in order with add();
// SQLite keeps its own copy of every bound text, so a caller may pass a
// temporary. Rows are read column by column after step().
class DBStatement {
public:
    DBStatement(sqlite3* db, const char* sql);
    ~DBStatement();
    DBStatement(const DBStatement&) = delete;
    DBStatement& operator=(const DBStatement&) = delete;

    bool isPrepared() const { return m_stmt != nullptr; }

    DBStatement& add(std::int64_t value);
    DBStatement& add(std::string_view text);

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step();

    // None for a NULL column.
    std::optional<std::string> text(int column) const;
    std::int64_t integer(int column) const;

    const char* errorMessage() const;

private:
    sqlite3* m_db { nullptr };
    sqlite3_stmt* m_stmt { nullptr };
    int m_index { 0 };
};
