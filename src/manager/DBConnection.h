#pragma once

#include <memory>
#include <mutex>
#include <string>

struct sqlite3;

// The one SQLite connection of the process (<Caches>/lmq/lmq.db), the schema
// and its version steps, and the one lock every statement runs under.
// Callers take getDBLock() before getDBConnection() and use mDatabase() only
// while they hold it.
class DBConnection {
public:
    static constexpr int kSchemaVersion = 15;

    // The shared connection, created and opened on the first call.
    static std::shared_ptr<DBConnection> getDBConnection();
    // The store lock: plain (non-recursive), one for the whole process.
    static std::mutex& getDBLock();
    // The database file path; empty before the first opening.
    static std::string getDBFilePath();

    // "PRAGMA user_version;" -> the value, or -1 when it cannot be read.
    static int queryUserVersion(sqlite3* db);
    static void setUserVersion(sqlite3* db, int version);

    // Forgets the shared connection (closing it) so that the next operation
    // opens the file again; lets tests point the store at a fresh caches
    // folder and reopen the same file. Takes the store lock itself.
    static void reset();

    // Null when the database could not be opened or its schema made.
    sqlite3* mDatabase() const { return m_database.get(); }

    // Opens the file and makes the schema; a file that fails is deleted and
    // built once more.
    void initDb();
    // Runs the version step and creates every table; false (connection
    // closed) when a step or a table fails.
    bool createDatabase();

private:
    struct Closer {
        void operator()(sqlite3* db) const;
    };

    bool openFile(const std::string& path);

    std::unique_ptr<sqlite3, Closer> m_database;
};
