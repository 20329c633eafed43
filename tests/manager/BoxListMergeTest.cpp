/*
 * Checks mergeBoxes, which folds an incoming box list into the listed one: each id not yet listed
 * goes in at the front, so later arrivals lead, while an id already listed keeps its object and
 * takes the incoming values. mergeBox builds boxes with only id, name and status set, and
 * mergedIds reads the resulting order back.
 */
#include "manager/BoxListMerge.h"

#include "model/LMQBoxModel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Boxes = std::vector<std::shared_ptr<LMQBoxModel>>;

std::shared_ptr<LMQBoxModel> mergeBox(std::int64_t id, std::string name = "box", std::int64_t status = 0)
{
    auto b = LMQBoxModel::create();
    b->setId(id);
    b->setName(std::move(name));
    b->setStatus(status);
    return b;
}

std::vector<std::int64_t> mergedIds(const Boxes& boxes)
{
    std::vector<std::int64_t> ids;
    for (const auto& b : boxes)
        ids.push_back(b->id());
    return ids;
}

TEST(BoxListMergeTest, NewBoxesLeadAndKnownOnesTakeTheNewValues)
{
    auto kept = mergeBox(1, "客厅");
    Boxes listed { mergeBox(3), kept };
    auto renamed = mergeBox(1, "书房", 1);
    renamed->setQrcode_id("SKARVO-STB:1");
    renamed->setType(2);
    // Incoming 4 and then 5 each go to the front, giving 5, 4, 3, 1; the null entry is skipped,
    // and the second 4 updates the box added just before instead of adding another.
    mergeBoxes(listed, { mergeBox(4), renamed, nullptr, mergeBox(5), mergeBox(4, "again") });

    EXPECT_EQ(mergedIds(listed), (std::vector<std::int64_t> { 5, 4, 3, 1 }));
    // Pointer equality: the listed object itself was updated, not replaced.
    EXPECT_EQ(listed[3], kept);
    EXPECT_EQ(kept->name(), "书房");
    EXPECT_EQ(kept->status(), 1);
    EXPECT_EQ(kept->qrcode_id(), "SKARVO-STB:1");
    EXPECT_EQ(kept->type(), 2);
    EXPECT_EQ(listed[1]->name(), "again");

    Boxes empty;
    mergeBoxes(empty, {});
    EXPECT_TRUE(empty.empty());
}

// Comparing each box with every listed one took minutes for a list of this
// size; through the index the merge costs about what making the boxes does.
// (Measured against that, so that a busy machine slows both alike.)
TEST(BoxListMergeTest, LongListsMergeInOnePass)
{
    using Clock = std::chrono::steady_clock;
    constexpr std::int64_t kBoxes = 200000;
    const auto start = Clock::now();
    Boxes incoming;
    incoming.reserve(kBoxes);
    for (std::int64_t i = 0; i < kBoxes; ++i)
        incoming.push_back(mergeBox(i));
    Boxes again;
    // Ids 100000 to 299999: the half already listed is updated, the other half is new.
    for (std::int64_t i = kBoxes / 2; i < kBoxes + kBoxes / 2; ++i)
        again.push_back(mergeBox(i, "later"));
    const auto made = Clock::now();

    Boxes listed;
    mergeBoxes(listed, incoming);
    mergeBoxes(listed, again);
    const auto merged = Clock::now();

    ASSERT_EQ(listed.size(), static_cast<std::size_t>(kBoxes + kBoxes / 2));
    EXPECT_EQ(listed.front()->id(), kBoxes + kBoxes / 2 - 1);
    // The 100000 new ids fill slots 0 to 99999 in reverse, so slot 100000 holds 199999, the last
    // box of the first merge.
    EXPECT_EQ(listed[kBoxes / 2]->id(), kBoxes - 1);
    EXPECT_EQ(listed[kBoxes / 2]->name(), "later");
    EXPECT_EQ(listed.back()->id(), 0);
    EXPECT_EQ(listed.back()->name(), "box");
    const double making = std::chrono::duration<double>(made - start).count();
    const double merging = std::chrono::duration<double>(merged - made).count();
    // The bound scales with the time spent making the boxes, plus half a second of slack.
    EXPECT_LT(merging, 5 * making + 0.5) << "making " << making << " s, merging " << merging << " s";
}

} // namespace
