/*
 * Tests LMQAppState through the manager that ManagerFixture logs in and through
 * test::FakeAppState. One test checks the request envelope built by envelopeText, with and without
 * a linked box. Another checks that installing a fake puts it in the shared place. The last feeds
 * the manager and the fake the same box list and requires the same login state, box order, current
 * link and request head, except udid, and the same changes after a user area is set and links are
 * dropped. TearDown removes any fake before the fixture's own teardown, so no fake stays shared
 * into the next test.
 */
#include "manager/LMQAppState.h"

#include "model/LMQBoxModel.h"
#include "model/LMQLink.h"

#include "support/FakeAppState.h"
#include "support/ManagerFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <vector>

namespace {

class LMQAppStateTest : public test::ManagerFixture {
protected:
    void TearDown() override
    {
        // Uninstall runs before the fixture tears down, so the shared place no longer points at a
        // fake when the manager goes away.
        test::FakeAppState::uninstall();
        ManagerFixture::TearDown();
    }
};

// Box ids in the order getBoxArray holds them.
std::vector<std::int64_t> stateIds(const LMQAppState& state)
{
    std::vector<std::int64_t> ids;
    for (const auto& box : state.getBoxArray())
        ids.push_back(box->id());
    return ids;
}

TEST_F(LMQAppStateTest, TheEnvelopeCarriesTheHeadOfTheMomentAndTheBody)
{
    // One box with status 1; after login it is the linked box, which is why the head carries stbId
    // 12.
    logInWithBoxes({ { { "id", 12 }, { "name", "客厅" }, { "status", 1 } } });
    const LMQAppState& state = *manager;
    const nlohmann::json body = { { "id", "7" }, { "source", "vod" } };

    const std::string text = state.envelopeText(body);
    const auto envelope = nlohmann::json::parse(text);
    // Exactly two keys: head and body.
    EXPECT_EQ(envelope.size(), 2u);
    EXPECT_EQ(envelope["body"], body);
    EXPECT_EQ(envelope["head"], state.getReqHead());
    EXPECT_EQ(envelope["head"]["stbId"], 12);
    EXPECT_EQ(envelope["head"]["uid"], 5);
    EXPECT_NE(text.find('\n'), std::string::npos) << "requests are sent pretty-printed";

    // Dropping the link with 0 leaves no box: the head loses stbId and areaId falls to 0.
    manager->disconnectLMQLink(0);
    const auto unlinked = nlohmann::json::parse(state.envelopeText(nlohmann::json::object()));
    EXPECT_FALSE(unlinked["head"].contains("stbId"));
    EXPECT_EQ(unlinked["head"]["areaId"], 0);
    EXPECT_EQ(unlinked["body"], nlohmann::json::object());
}

TEST_F(LMQAppStateTest, AFakeTakesTheSharedPlaceUntilItIsRemoved)
{
    auto first = test::FakeAppState::install();
    // Each install replaces the shared instance, so the second fake displaces the first.
    EXPECT_EQ(LMQAppState::sharedInstance(), first);
    auto second = test::FakeAppState::install();
    EXPECT_EQ(LMQAppState::sharedInstance(), second);
}

// Screen tests trust the fake to hold what the manager would: the same reply
// must leave both in the same state.
TEST_F(LMQAppStateTest, TheFakeLogsInAsTheManagerDoes)
{
    // Three boxes and one entry that is not an object. Both states must skip the string and end
    // with ids 3, 2, 1, the reverse of the reply order, with the status-1 box B as the current
    // link.
    const nlohmann::json boxes = {
        { { "id", 1 }, { "name", "A" }, { "status", 0 } },
        { { "id", 2 }, { "name", "B" }, { "status", 1 } },
        { { "id", 3 }, { "name", "C" }, { "status", 0 } },
        "not a box",
    };
    logInWithBoxes(boxes);
    auto fakeState = test::FakeAppState::install();
    fakeState->logInWithBoxes(boxes);

    const std::vector<LMQAppState*> both { manager.get(), fakeState.get() };
    for (const LMQAppState* state : both) {
        EXPECT_EQ(state->loginState(), LMQLoginStateDone);
        EXPECT_EQ(state->linkBoxFlag(), LMQBoxListLoaded);
        EXPECT_EQ(stateIds(*state), (std::vector<std::int64_t> { 3, 2, 1 }));
        EXPECT_TRUE(state->isLinkBox());
        EXPECT_EQ(state->getCurLMQLink()->deviceID(), 2);
        EXPECT_EQ(state->getLinkBoxName(), "B");
    }
    auto managerHead = manager->getReqHead();
    auto fakeHead = fakeState->getReqHead();
    // udid is erased from both heads before comparing, so it may differ between the manager and
    // the fake.
    managerHead.erase("udid");
    fakeHead.erase("udid");
    EXPECT_EQ(fakeHead, managerHead);

    for (LMQAppState* state : both) {
        // With area 31 set, dropping the box with 1 leaves an area link whose device id is 31.
        // Dropping with 0 then leaves no link at all.
        state->setUserSet(31, "杭州");
        state->disconnectLMQLink(1);
        EXPECT_FALSE(state->isLinkBox());
        EXPECT_EQ(state->getCurLMQLink()->linkType(), LMQLinkTypeArea);
        EXPECT_EQ(state->getCurLMQLink()->deviceID(), 31);
        EXPECT_EQ(state->getLinkBoxName(), LMQAppState::kUnknownBoxName);
        state->disconnectLMQLink(0);
        EXPECT_EQ(state->getCurLMQLink()->linkType(), LMQLinkTypeNone);
    }
}

} // namespace
