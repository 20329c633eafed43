#include "platform/pictures/decode/DecodeBudget.h"
#include "platform/pictures/decode/Decoder.h"
#include "platform/pictures/decode/JpegDecoder.h"
#include "platform/pictures/decode/PictureDecode.h"
#include "platform/pictures/decode/PictureSource.h"
#include "platform/pictures/decode/PngDecoder.h"

#include "support/CoreFixture.h"
#include "support/EncodedJpeg.h"
#include "support/OversizedPicture.h"

#include <cairo.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

using namespace pictures;

// Lets this thread go on only once `budget` has that many requests waiting.
void untilWaiting(const DecodeBudget& budget, std::size_t count)
{
    while (budget.waiting() < count)
        std::this_thread::yield();
}

struct SurfaceSize {
    int width { 0 };
    int height { 0 };
    bool operator==(const SurfaceSize&) const = default;
};

// Decodes with `budget`; the kept size, or 0 x 0.
SurfaceSize decodedSize(const std::string& bytes, CoverSize cover, DecodeBudget& budget, bool mayWait, std::string* failure = nullptr)
{
    PictureSource source(bytes);
    PictureDecode decode(source, cover, budget, mayWait);
    cairo_surface_t* surface = Decoder::kindOf(bytes) == "JPG" ? JpegDecoder::decode(decode) : PngDecoder::decode(decode);
    if (failure)
        *failure = decode.failure();
    if (!surface)
        return {};
    SurfaceSize size { cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface) };
    cairo_surface_destroy(surface);
    return size;
}

TEST(DecodeBudgetTest, AReservationIsGrantedAtOnceWaitsForRoomOrIsRefused)
{
    enum class Outcome { AtOnce, Waits, Refused };
    struct Case {
        const char* what;
        std::vector<std::size_t> held;
        std::size_t asked;
        Outcome outcome;
    };
    const Case cases[] {
        { "room beside what is held", { 60 }, 40, Outcome::AtOnce },
        { "the whole budget while it is free", {}, 100, Outcome::AtOnce },
        { "more than is left", { 60, 30 }, 20, Outcome::Waits },
        { "the whole budget while a little is held", { 1 }, 100, Outcome::Waits },
        { "more than the whole budget", {}, 101, Outcome::Refused },
        { "more than the whole budget, room or not", { 10 }, 1000, Outcome::Refused },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DecodeBudget budget(100);
        std::vector<DecodeBudget::Reservation> held;
        for (std::size_t bytes : c.held)
            held.push_back(*budget.tryReserve(bytes));
        switch (c.outcome) {
        case Outcome::AtOnce: {
            auto granted = budget.reserve(c.asked);
            ASSERT_TRUE(granted);
            EXPECT_EQ(budget.inUse(), c.asked + (c.held.empty() ? 0 : c.held[0]));
            break;
        }
        case Outcome::Waits: {
            EXPECT_FALSE(budget.tryReserve(c.asked));
            std::atomic<bool> granted { false };
            std::thread waiter([&] {
                auto reservation = budget.reserve(c.asked);
                granted = reservation.has_value();
            });
            untilWaiting(budget, 1);
            EXPECT_FALSE(granted);
            held.clear();
            waiter.join();
            EXPECT_TRUE(granted);
            break;
        }
        case Outcome::Refused:
            EXPECT_FALSE(budget.reserve(c.asked));
            EXPECT_FALSE(budget.tryReserve(c.asked));
            break;
        }
        held.clear();
        EXPECT_EQ(budget.inUse(), 0u);
    }
}

// A large request at the head of the line is not passed by small ones that
// would fit, so it cannot be starved. Who was served is read from what the
// budget holds, which changes under its lock as each is served (an order
// written down by the threads once served would race).
TEST(DecodeBudgetTest, RequestsAreServedInTheOrderTheyCame)
{
    DecodeBudget budget(100);
    auto stays = budget.tryReserve(50);
    auto goes = budget.tryReserve(30);
    std::optional<DecodeBudget::Reservation> large, small;
    std::thread first([&] { large = budget.reserve(50); });
    untilWaiting(budget, 1);
    EXPECT_FALSE(budget.tryReserve(10)) << "10 fits, but 50 waits before it";
    std::thread second([&] { small = budget.reserve(10); });
    untilWaiting(budget, 2);
    EXPECT_EQ(budget.inUse(), 80u) << "10 fits, but waits behind 50";

    // Room for either of them, not for both: the first to ask is served.
    goes.reset();
    while (budget.waiting() > 1)
        std::this_thread::yield();
    EXPECT_EQ(budget.inUse(), 100u) << "the 50 was served, the 10 waits";
    stays.reset();
    first.join();
    second.join();
    EXPECT_TRUE(large && small);
    EXPECT_EQ(budget.inUse(), 60u);
}

TEST(DecodeBudgetTest, ManyThreadsNeverHoldMoreThanTheBudget)
{
    DecodeBudget budget(100);
    std::atomic<std::size_t> holding { 0 };
    std::atomic<std::size_t> most { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                const std::size_t bytes = 10 + static_cast<std::size_t>((i * 7 + t * 13) % 60);
                auto reservation = budget.reserve(bytes);
                const std::size_t now = holding += bytes;
                std::size_t seen = most;
                while (now > seen && !most.compare_exchange_weak(seen, now)) {
                }
                holding -= bytes;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_LE(most.load(), 100u);
    EXPECT_GT(most.load(), 60u) << "several held at once";
    EXPECT_LE(budget.peakInUse(), 100u);
    EXPECT_EQ(budget.inUse(), 0u);
}

class PictureDecodeTest : public test::CoreFixture {};

// What libjpeg is held to is what the decode reserved from the header: a
// lying header beyond the budget reserves nothing and never reaches the
// coefficients; one within it decodes under the limit.
TEST_F(PictureDecodeTest, AJpegDecodesWithinWhatItReservedOrNotAtAll)
{
    DecodeBudget budget(Decoder::kDecodeBudgetBytes);
    std::string failure;
    EXPECT_EQ(decodedSize(test::lyingProgressiveJpeg(13000, 13000), { 300, 300 }, budget, true, &failure), SurfaceSize {});
    EXPECT_NE(failure.find("would take 970 MB"), std::string::npos) << failure;
    EXPECT_EQ(budget.peakInUse(), 0u);

    // 3000 x 3000 in three components: 54 MB of coefficients.
    EXPECT_EQ(decodedSize(test::lyingProgressiveJpeg(3000, 3000), { 300, 300 }, budget, true, &failure), (SurfaceSize { 300, 300 }))
        << failure;
    EXPECT_GT(budget.peakInUse(), 54'000'000u);
    EXPECT_LT(budget.peakInUse(), 64'000'000u);
    EXPECT_EQ(budget.inUse(), 0u);

    test::JpegPicture photo { 1200, 900, 3, test::cornerSamples(1200, 900, 0xff0000, 0x0000ff) };
    photo.progressive = true;
    EXPECT_EQ(decodedSize(test::encodeJpeg(photo), {}, budget, true, &failure), (SurfaceSize { 1200, 900 })) << failure;
}

// A decode on a worker waits for room before it allocates anything; the
// main thread never waits: a small picture goes ahead beside a full budget,
// a large one is refused there.
TEST_F(PictureDecodeTest, ADecodeWaitsForRoomOnAWorkerAndNeverOnTheMainThread)
{
    DecodeBudget budget(64u * 1024 * 1024);
    auto held = budget.tryReserve(64u * 1024 * 1024);
    const std::string large = test::declaredPng(2000, 2000, true); // interlaced: 16 MB whole, 16 MB kept
    const std::string icon = test::declaredPng(64, 64);

    std::string failure;
    EXPECT_EQ(decodedSize(large, {}, budget, false, &failure), SurfaceSize {});
    EXPECT_EQ(failure, "the 31 MB the picture takes to decode are held by other pictures");
    EXPECT_EQ(decodedSize(icon, {}, budget, false), (SurfaceSize { 64, 64 }));

    SurfaceSize onWorker;
    std::thread worker([&] { onWorker = decodedSize(large, {}, budget, true); });
    untilWaiting(budget, 1);
    EXPECT_EQ(budget.inUse(), 64u * 1024 * 1024) << "nothing more taken while it waits";
    held.reset();
    worker.join();
    EXPECT_EQ(onWorker, (SurfaceSize { 2000, 2000 }));
    EXPECT_EQ(budget.inUse(), 0u);
}

} // namespace
