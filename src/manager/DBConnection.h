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
    // How long a statement waits (clock time) for a lock another process
    // holds on the file before it gives up with SQLITE_BUSY.
    static constexpr double kBusyTimeout = 5.0;
    // A damaged store file is kept under its name with this added.
    static constexpr const char* kAsideSuffix = ".bad";

    // The shared connection, created and opened on the first call.
    static std::shared_ptr<DBConnection> getDBConnection();
    // The store lock: plain (non-recursive), one for the whole process.
    static std::mutex& getDBLock();
    // The database file path; empty before the first opening.
    static std::string getDBFilePath();

    // "PRAGMA user_version;" -> the value, or -1 when it cannot be read;
    // `resultCode`, when given, receives SQLite's answer (SQLITE_OK when the
    // statement ran, with or without a row).
    static int queryUserVersion(sqlite3* db, int* resultCode = nullptr);
    static void setUserVersion(sqlite3* db, int version);

    // Forgets the shared connection (closing it) so that the next operation
    // opens the file again; lets tests point the store at a fresh caches
    // folder and reopen the same file. Takes the store lock itself.
    static void reset();

    // Null when the database could not be opened or its schema made.
    sqlite3* mDatabase() const { return m_database.get(); }

    // Opens the file and makes the schema. A file that SQLite finds is no
    // database, is corrupt or whose schema cannot take ours is moved aside
    // (lmq.db.bad, replacing an earlier one; logged) and built once more; on
    // any other failure (a lock held past the busy time-out, a full disk, an
    // I/O error) the file is kept as it is and this run goes without a store.
    // A symbolic link in the file's place is never followed: it is moved
    // aside the same way, and so is a file with other names too (hard
    // links), which our tables must not be written into. The file is made
    // the user's alone (0600).
    void initDb();
    // Runs the version step and creates every table; false (connection
    // closed, the reason in failureCode()) when a step or a table fails.
    bool createDatabase();
    // SQLite's result code of the last failed createDatabase().
    int failureCode() const { return m_failureCode; }
    // True for a result code that says the file itself is unusable, so that
    // only deleting it helps.
    static bool isBrokenFile(int resultCode);

private:
    struct Closer {
        void operator()(sqlite3* db) const;
    };

    // False with SQLite's reason (and the system's, when it has one).
    bool openFile(const std::string& path, std::string* reason);
    // Moves the damaged file (or the link in its place) and its journal to
    // the one kept copy; false (logged) when it cannot be moved.
    static bool moveAside(const std::string& path, const char* reason);
    // SQLite's busy handler: waits on core::Clock up to kBusyTimeout.
    static int waitWhileBusy(void* connection, int attempts);
    bool fail(int resultCode);

    std::unique_ptr<sqlite3, Closer> m_database;
    int m_failureCode { 0 };
    double m_busySince { 0 };
};
