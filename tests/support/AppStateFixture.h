#pragma once

#include "support/ApiFixture.h"
#include "support/FakeAppState.h"

#include <memory>

namespace test {

// A screen's test setting: ApiFixture's fake transport and store, and a
// FakeAppState in the place of the application state, so that the screen's
// LMQAppState::sharedInstance() is `state` and no manager starts.
//
//   state->logInWithBoxes({ { { "id", 12 }, { "name", "客厅" }, { "status", 1 } } });
//   ... the screen sends a request: EXPECT_EQ(sent(0)["head"]["stbId"], 12);
class AppStateFixture : public ApiFixture {
protected:
    void SetUp() override
    {
        ApiFixture::SetUp();
        state = FakeAppState::install();
    }

    void TearDown() override
    {
        // What the test left queued still finds the fake state: a layout
        // run after it left would start the real manager, whose timer
        // would then send its login through the next test's transport.
        core::MainLoop::main().runPending();
        FakeAppState::uninstall();
        state.reset();
        ApiFixture::TearDown();
    }

    std::shared_ptr<FakeAppState> state;
};

} // namespace test
