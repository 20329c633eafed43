/*
 * Exercises core::SharedSlot, a holder that builds its object from an optional factory on the
 * first get(). It hands out that same shared_ptr until set() replaces it or reset() empties it,
 * and answers an empty pointer when there is no factory. The tests compare the identity of the
 * returned pointers.
 */
#include "platform/core/SharedSlot.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace {

// The field records which factory call built the object, so a rebuilt default can be told apart
// from the first.
struct SlotService {
    int made { 0 };
};

TEST(SharedSlotTest, TheDefaultIsMadeOnceAndKeptUntilReplacedAndMadeAfreshAfterAReset)
{
    int made = 0;
    // The factory numbers its objects through the captured counter: the first get() yields made ==
    // 1, and the first get() after reset() yields made == 2.
    core::SharedSlot<SlotService> slot([&made] { return std::make_shared<SlotService>(SlotService { ++made }); });
    EXPECT_FALSE(slot.current()) << "nothing is made before it is asked for";
    auto first = slot.get();
    EXPECT_EQ(slot.get(), first);
    EXPECT_EQ(first->made, 1);

    auto fake = std::make_shared<SlotService>(SlotService { 100 });
    // set() replaces the default. The fake is marked 100 so it can't be mistaken for something the
    // factory built.
    slot.set(fake);
    EXPECT_EQ(slot.get(), fake);

    slot.reset();
    auto second = slot.get();
    EXPECT_EQ(second->made, 2);
    EXPECT_NE(second, first);
}

TEST(SharedSlotTest, WithoutAFactoryAnEmptySlotAnswersNone)
{
    // Without a factory nothing is ever built, so get() stays empty until set() fills the slot. A
    // const element type is accepted.
    core::SharedSlot<const SlotService> slot;
    EXPECT_FALSE(slot.get());
    slot.set(std::make_shared<const SlotService>());
    EXPECT_TRUE(slot.get());
}

TEST(SharedSlotTest, ThreadsAskingAtOnceAllGetTheOneDefault)
{
    // Eight threads call get() at once. The set of pointers they saw must hold a single element,
    // so every thread received the same object.
    core::SharedSlot<SlotService> slot([] { return std::make_shared<SlotService>(); });
    std::vector<std::shared_ptr<SlotService>> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&slot, &seen, i] { seen[i] = slot.get(); });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(std::set<std::shared_ptr<SlotService>>(seen.begin(), seen.end()).size(), 1u);
}

} // namespace
