#include "platform/pictures/ThumbnailMaker.h"

#include "platform/core/MainLoop.h"
#include "platform/core/NotificationCenter.h"
#include "platform/pictures/DecodeWorkers.h"
#include "platform/pictures/ThumbnailCache.h"
#include "platform/ui/Image.h"
#include "support/CoreFixture.h"
#include "support/HeldQueue.h"
#include "support/HoldGate.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

using pictures::ThumbnailCache;
using pictures::ThumbnailMaker;

std::shared_ptr<ui::Image> square(int side)
{
    return ui::Image::filled(side, side, ui::Color::rgb(10, 20, 30));
}

TEST(ThumbnailCacheTest, KeepsWithinItsBudgetLettingTheLeastRecentlyUsedGo)
{
    const auto picture = square(10);
    const std::size_t entry = ThumbnailCache::costOf("a", picture.get());
    ThumbnailCache cache(3 * entry);
    cache.store("a", picture);
    cache.store("b", picture);
    cache.store("c", nullptr); // known not to decode: kept too, for less
    ASSERT_TRUE(cache.find("a")); // a is now the most recently used
    cache.store("d", picture);
    cache.store("e", picture);
    EXPECT_LE(cache.bytes(), cache.budget());
    EXPECT_FALSE(cache.contains("b"));
    EXPECT_FALSE(cache.contains("c"));
    EXPECT_TRUE(cache.contains("a"));
    EXPECT_TRUE(cache.contains("d"));
    EXPECT_TRUE(cache.contains("e"));
    EXPECT_EQ(cache.find("a").value(), picture);

    cache.store("f", nullptr);
    auto none = cache.find("f");
    ASSERT_TRUE(none);
    EXPECT_EQ(*none, nullptr);
    EXPECT_FALSE(cache.find("b"));

    // One entry larger than the whole budget is not kept, and costs nothing.
    const std::size_t before = cache.bytes();
    cache.store("huge", square(100));
    EXPECT_FALSE(cache.contains("huge"));
    EXPECT_EQ(cache.bytes(), before);
}

TEST(ThumbnailCacheTest, AMemoryWarningEmptiesIt)
{
    ThumbnailCache cache(1 << 20);
    cache.store("a", square(10));
    cache.store("b", nullptr);
    core::NotificationCenter::defaultCenter().post(core::kAppDidReceiveMemoryWarning);
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(cache.bytes(), 0u);
    EXPECT_FALSE(cache.find("a"));
    EXPECT_FALSE(cache.find("b"));
}

class ThumbnailMakerTest : public test::CoreFixture {
protected:
    // A job for `key` that counts its runs.
    ThumbnailMaker::Job job(const std::string& key, std::vector<std::string>* delivered = nullptr)
    {
        return { key,
            [this] {
                ++runs;
                return square(4);
            },
            [key, delivered](const std::shared_ptr<ui::Image>&) {
                if (delivered)
                    delivered->push_back(key);
            } };
    }
    std::vector<ThumbnailMaker::Job> jobs(int from, int to, std::vector<std::string>* delivered = nullptr)
    {
        std::vector<ThumbnailMaker::Job> made;
        for (int i = from; i < to; ++i) {
            std::string key = "k";
            key += std::to_string(i);
            made.push_back(job(key, delivered));
        }
        return made;
    }
    static bool waitIdle(const ThumbnailMaker& maker)
    {
        return core::MainLoop::main().runUntil([&] { return maker.isIdle(); });
    }

    std::atomic<int> runs { 0 };
    test::HeldQueue held;
};

// A list flung past many items asks again at each step: what it asked
// before and no longer names is dropped, so only a window is ever made.
TEST_F(ThumbnailMakerTest, DropsTheJobsAClientNoLongerWantsAndRunsAFewAtOnce)
{
    auto maker = ThumbnailMaker::create(1 << 20, held.queue(), 2);
    const int list = 0;
    const int other = 0;
    std::vector<std::string> delivered;
    held.hold();
    maker->want(&other, { job("poster", &delivered) });
    maker->want(&list, jobs(0, 10, &delivered));
    EXPECT_EQ(maker->runningCount(), 2u); // the poster and k0
    EXPECT_EQ(maker->waitingCount(), 9u);
    for (int step = 1; step <= 100; ++step)
        maker->want(&list, jobs(step * 10, step * 10 + 10, &delivered));
    EXPECT_EQ(maker->waitingCount(), 10u); // the other client's jobs stay theirs
    maker->want(&list, jobs(1000, 1003, &delivered));
    EXPECT_EQ(maker->waitingCount(), 3u);
    EXPECT_EQ(runs.load(), 0);

    held.release();
    ASSERT_TRUE(waitIdle(*maker));
    EXPECT_EQ(runs.load(), 5);
    EXPECT_EQ(maker->madeCount(), 5u);
    EXPECT_EQ(delivered, (std::vector<std::string> { "poster", "k0", "k1000", "k1001", "k1002" }));

    // What is kept, or under way, is not made again.
    maker->want(&list, jobs(1000, 1003, &delivered));
    EXPECT_TRUE(maker->isIdle());
    EXPECT_TRUE(maker->cached("k0"));
    EXPECT_EQ(runs.load(), 5);
}

// Two lists showing the same photos: each is made once, and each list that
// still wants it hears of it.
TEST_F(ThumbnailMakerTest, AKeyWantedByTwoClientsIsMadeOnceForEachThatStillWantsIt)
{
    auto maker = ThumbnailMaker::create(1 << 20, held.queue(), 1);
    const int album = 0;
    const int list = 0;
    std::vector<std::string> toAlbum;
    std::vector<std::string> toList;
    held.hold();
    maker->want(&album, jobs(0, 3, &toAlbum)); // k0 on the worker, k1 and k2 waiting
    maker->want(&list, jobs(0, 3, &toList));
    EXPECT_EQ(maker->runningCount(), 1u);
    EXPECT_EQ(maker->waitingCount(), 2u);
    // The album moves on: what the list still wants stays.
    maker->want(&album, {});
    EXPECT_EQ(maker->waitingCount(), 2u);
    maker->want(&list, jobs(2, 3, &toList));
    EXPECT_EQ(maker->waitingCount(), 1u);

    held.release();
    ASSERT_TRUE(waitIdle(*maker));
    EXPECT_EQ(runs.load(), 2);
    EXPECT_EQ(toAlbum, std::vector<std::string> { "k0" });
    EXPECT_EQ(toList, (std::vector<std::string> { "k0", "k2" }));
}

TEST_F(ThumbnailMakerTest, AJobThatFailsIsKnownNotToDecodeAndFreesItsPlace)
{
    auto maker = ThumbnailMaker::create(1 << 20, held.queue(), 1);
    const int list = 0;
    std::vector<ThumbnailMaker::Job> failing;
    failing.push_back({ "broken", [] { return std::shared_ptr<ui::Image>(); }, {} });
    failing.push_back({ "throws", []() -> std::shared_ptr<ui::Image> { throw std::runtime_error("no memory"); }, {} });
    failing.push_back(job("fine"));
    test::LogCapture log(core::LogLevel::Warn);
    maker->want(&list, std::move(failing));
    ASSERT_TRUE(waitIdle(*maker));
    EXPECT_TRUE(log.contains("thumbnail not made: no memory")) << log.text();
    EXPECT_EQ(maker->madeCount(), 3u);
    EXPECT_EQ(maker->cached("broken").value(), nullptr);
    EXPECT_EQ(maker->cached("throws").value(), nullptr);
    EXPECT_NE(maker->cached("fine").value(), nullptr);
}

// A photo that takes long to make (a costly picture in the picker) holds
// its place only until it is slow: the next ones start beside it.
TEST_F(ThumbnailMakerTest, AJobSlowToMakeLeavesItsPlaceToTheNextOnes)
{
    auto maker = ThumbnailMaker::create(1 << 20, nullptr, 1);
    auto gate = std::make_shared<test::HoldGate>();
    const int list = 0;
    std::vector<std::string> delivered;
    std::vector<ThumbnailMaker::Job> wanted;
    wanted.push_back({ "slow", [gate] { gate->pass(); return square(4); }, [&](const std::shared_ptr<ui::Image>&) { delivered.push_back("slow"); } });
    for (auto& next : jobs(0, 2, &delivered))
        wanted.push_back(std::move(next));
    maker->want(&list, std::move(wanted));
    auto& loop = core::MainLoop::main();
    ASSERT_TRUE(loop.runUntil([&] { return gate->entered() == 1; }, 60));
    EXPECT_EQ(maker->runningCount(), 1u);
    EXPECT_EQ(maker->waitingCount(), 2u);

    advance(pictures::DecodeWorkers::kSlowSeconds);
    ASSERT_TRUE(loop.runUntil([&] { return delivered.size() == 2; }, 60));
    EXPECT_EQ(delivered, (std::vector<std::string> { "k0", "k1" }));
    gate->open();
    ASSERT_TRUE(waitIdle(*maker));
    EXPECT_EQ(delivered.back(), "slow");
}

} // namespace
