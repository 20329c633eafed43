#pragma once

#include "manager/DBConnection.h"
#include "platform/core/Paths.h"
#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>

namespace test {

// The usual test setting (a fresh SKARVO_HOME, a manual clock) with the
// store's shared connection dropped before and after, so each test opens its
// own file.
class StoreFixture : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        DBConnection::reset();
    }
    void TearDown() override
    {
        DBConnection::reset();
        CoreFixture::TearDown();
    }

    std::string dbFolder() const { return core::Paths::join(core::Paths::cachesDir(), "lmq"); }
    std::string dbPath() const { return core::Paths::join(dbFolder(), "lmq.db"); }

    // Closes the store and opens its file again, as a new launch would.
    void relaunch()
    {
        DBConnection::reset();
        std::lock_guard<std::mutex> lock(DBConnection::getDBLock());
        DBConnection::getDBConnection();
    }
};

} // namespace test
