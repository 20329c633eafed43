#include "platform/core/SharedSlot.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace {

struct Service {
    int made { 0 };
};

TEST(SharedSlotTest, TheDefaultIsMadeOnceAndKeptUntilReplacedAndMadeAfreshAfterAReset)
{
    int made = 0;
    core::SharedSlot<Service> slot([&made] { return std::make_shared<Service>(Service { ++made }); });
    EXPECT_FALSE(slot.current()) << "nothing is made before it is asked for";
    auto first = slot.get();
    EXPECT_EQ(slot.get(), first);
    EXPECT_EQ(first->made, 1);

    auto fake = std::make_shared<Service>(Service { 100 });
    slot.set(fake);
    EXPECT_EQ(slot.get(), fake);

    slot.reset();
    auto second = slot.get();
    EXPECT_EQ(second->made, 2);
    EXPECT_NE(second, first);
}

TEST(SharedSlotTest, WithoutAFactoryAnEmptySlotAnswersNone)
{
    core::SharedSlot<const Service> slot;
    EXPECT_FALSE(slot.get());
    slot.set(std::make_shared<const Service>());
    EXPECT_TRUE(slot.get());
}

TEST(SharedSlotTest, ThreadsAskingAtOnceAllGetTheOneDefault)
{
    core::SharedSlot<Service> slot([] { return std::make_shared<Service>(); });
    std::vector<std::shared_ptr<Service>> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&slot, &seen, i] { seen[i] = slot.get(); });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(std::set<std::shared_ptr<Service>>(seen.begin(), seen.end()).size(), 1u);
}

} // namespace
