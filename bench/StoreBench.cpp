// The reply cache's write-then-read of one 100 KB reply, through the store and
// through bare SQLite prepared statements on a file of the same schema.
#include "manager/DBConnection.h"
#include "manager/LMQDBManager.h"
#include "model/LMQLink.h"
#include "platform/core/Config.h"
#include "platform/core/Log.h"
#include "platform/core/Logging.h"
#include "platform/core/Paths.h"

#include "BenchProcess.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Times one write-then-read of a generated reply of about 100 KB, once through
// LMQDBManager::updateData/getData and once through sqlite3 prepared statements on the lmq_data
// table. Each benchmark first builds a BenchHome, which points SKARVO_HOME at a new temporary
// folder and resets DBConnection, so each run works on its own database file; its destructor
// resets the connection again and deletes the folder. The raw benchmark lets DBConnection create
// that file and its schema, drops the store's connection, then opens the file itself. Both report
// twice the reply size per iteration as bytes processed.
std::string reply100k()
{
    std::string text = "{\"list\":[";
    int i = 0;
    // The loop stops at the first element that takes the text to 102,400 bytes or past, so the
    // result is slightly longer than that, plus the closing "]}".
    while (text.size() < 100 * 1024) {
        if (i)
            text += ",";
        // Titles carry non-ASCII text and single quotes, so the stored text is not plain ASCII.
        text += "{\"id\":\"" + std::to_string(i) + "\",\"title\":\"节目 'quoted' " + std::to_string(i)
            + "\",\"image\":\"http://img.example/" + std::to_string(i) + ".jpg\"}";
        ++i;
    }
    return text + "]}";
}

// A private SKARVO_HOME for the run, removed at the end.
class BenchHome {
public:
    BenchHome()
    {
        auto pattern = (std::filesystem::temp_directory_path() / "skarvo-bench-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, which is why the string's own buffer is passed.
        if (::mkdtemp(pattern.data()))
            m_home = pattern;
        ::setenv("SKARVO_HOME", m_home.c_str(), 1);
        // The variable is set before Config::reload and DBConnection::reset, so the next
        // connection is made under the new home.
        core::Config::reload();
        core::Logging::setLevel(core::LogLevel::Warn);
        DBConnection::reset();
    }
    ~BenchHome()
    {
        // The connection is reset before the folder is removed, so no handle stays open on a
        // deleted file.
        DBConnection::reset();
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(m_home, ec);
    }
    const std::string& home() const { return m_home; }

private:
    std::string m_home;
};

void BM_StoreUpdateThenGet(benchmark::State& state)
{
    BenchHome home;
    const std::string data = reply100k();
    auto link = std::make_shared<LMQLink>();
    link->setDeviceID(4242);
    for (auto _ : state) {
        // Device 4242, type 2 and cid "0" are the same values the raw benchmark binds, so both
        // touch one row.
        bool written = LMQDBManager::updateData(2, link, "0", data);
        auto read = LMQDBManager::getData(2, link, "0");
        // A failed write, a missing read or a size mismatch marks the run as an error.
        if (!written || !read || read->size() != data.size())
            state.SkipWithError("store round trip failed");
        benchmark::DoNotOptimize(read);
    }
    // The factor 2 counts the write and the read of the reply.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()) * 2);
}
BENCHMARK(BM_StoreUpdateThenGet)->Unit(benchmark::kMicrosecond);

void BM_RawSqliteUpdateThenGet(benchmark::State& state)
{
    BenchHome home;
    const std::string data = reply100k();
    // Let the store make the file and its schema, then work on it directly.
    {
        std::lock_guard<std::mutex> lock(DBConnection::getDBLock());
        DBConnection::getDBConnection();
    }
    const std::string path = DBConnection::getDBFilePath();
    // Closing the store's connection leaves the raw handle as the only user of the file during the
    // loop.
    DBConnection::reset();

    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    sqlite3_stmt* write = nullptr;
    sqlite3_stmt* read = nullptr;
    sqlite3_prepare_v2(db, "replace into lmq_data(sid,type,cid,data,time) values(?,?,?,?,datetime('now','localtime'))",
        -1, &write, nullptr);
    sqlite3_prepare_v2(db, "select data from lmq_data where type = ? and sid = ? and cid = ?", -1, &read, nullptr);
    for (auto _ : state) {
        sqlite3_bind_int64(write, 1, 4242);
        sqlite3_bind_int64(write, 2, 2);
        sqlite3_bind_text(write, 3, "0", 1, SQLITE_STATIC);
        // With SQLITE_STATIC, sqlite does not copy the text, so data must outlive the step; it
        // lives for the whole function.
        sqlite3_bind_text(write, 4, data.data(), static_cast<int>(data.size()), SQLITE_STATIC);
        bool written = sqlite3_step(write) == SQLITE_DONE;
        // reset lets the same prepared statement run again on the next iteration.
        sqlite3_reset(write);

        sqlite3_bind_int64(read, 1, 2);
        sqlite3_bind_int64(read, 2, 4242);
        sqlite3_bind_text(read, 3, "0", 1, SQLITE_STATIC);
        std::string out;
        // The length comes from sqlite3_column_bytes, not from a terminator.
        if (sqlite3_step(read) == SQLITE_ROW)
            out.assign(reinterpret_cast<const char*>(sqlite3_column_text(read, 0)),
                static_cast<size_t>(sqlite3_column_bytes(read, 0)));
        sqlite3_reset(read);
        if (!written || out.size() != data.size())
            state.SkipWithError("raw round trip failed");
        benchmark::DoNotOptimize(out);
    }
    sqlite3_finalize(write);
    sqlite3_finalize(read);
    sqlite3_close(db);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()) * 2);
}
BENCHMARK(BM_RawSqliteUpdateThenGet)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv);
}
