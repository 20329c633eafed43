// Record lists: conversion on first read, elements that do not map, bounds
// and reading from several threads.

#include "model/LMQCateModel.h"
#include "model/LMQLiveItemModel.h"
#include "model/LMQLiveModel.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace {

// Builds count entries with ids v0, v1, … and titles with the same index, so positions can be
// checked by id.
Json titles(int count)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back({ { "id", "v" + std::to_string(i) }, { "title", "片名" + std::to_string(i) } });
    return list;
}

TEST(JSONListTest, ElementIsConvertedOnceAndChangesToItAreKept)
{
    auto cate = LMQCateModel::fromJSON(Json { { "total", 2 }, { "list", titles(2) } });
    ASSERT_TRUE(cate);
    auto first = cate->list().at(0);
    ASSERT_TRUE(first);
    // A second read gives the object made by the first conversion, not a new one.
    EXPECT_EQ(cate->list().at(0).get(), first.get());

    // A change made through an element read earlier shows in the record's dictionary, so writing
    // uses the converted elements.
    first->setCaption("独播");
    EXPECT_EQ(cate->toDictionary()["list"][0]["caption"], "独播");
}

TEST(JSONListTest, ChangesAndBoundsChecks)
{
    auto cate = LMQCateModel::fromJSON(Json { { "total", 3 }, { "list", titles(3) } });
    ASSERT_TRUE(cate);
    auto& list = cate->list();

    // Index 3 is one past the end of three, and SIZE_MAX must not wrap into range; every failing
    // change leaves the count at 3.
    EXPECT_FALSE(list.at(3));
    EXPECT_FALSE(list.at(SIZE_MAX));
    EXPECT_FALSE(list.insert(4, LMQCateItemModel::create()));
    EXPECT_FALSE(list.replace(3, LMQCateItemModel::create()));
    EXPECT_FALSE(list.remove(3));
    EXPECT_EQ(list.count(), 3u);

    // A later page appended, the first title removed, one put in front.
    auto page = LMQCateModel::fromJSON(Json { { "total", 3 }, { "list", titles(5) } });
    // Five appended to three gives eight.
    for (const auto& title : page->list().records())
        list.append(title);
    EXPECT_EQ(list.count(), 8u);
    // Removing v0 and then inserting front keeps the count at 8 and leaves v1 at index 1.
    EXPECT_TRUE(list.remove(0));
    auto front = LMQCateItemModel::create();
    front->setId("front");
    front->setTitle("置顶");
    EXPECT_TRUE(list.insert(0, front));
    EXPECT_EQ(list.first()->id(), "front");
    EXPECT_EQ(list.at(1)->id(), "v1");
    EXPECT_EQ(list.count(), 8u);

    list.clear();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_TRUE(list.begin() == list.end());
}

TEST(JSONListTest, ElementsThatDoNotMapAreLeftOutWhereverTheyStand)
{
    const Json c1 { { "id", "c1" }, { "title", "频道1" }, { "type", 1 }, { "mode", 0 } };
    const Json c2 { { "id", "c2" }, { "title", "频道2" }, { "type", 1 }, { "mode", 0 } };
    // Of seven elements only c1 and c2 map; null, text, a number, an array and an empty object are
    // dropped, wherever they stand.
    Json list = Json::array({ nullptr, "text", c1, 7, Json::array(), Json::object(), c2 });
    auto live = LMQLiveModel::fromJSON(Json { { "total", 2 }, { "list", list }, { "date", Json::array() } });
    ASSERT_TRUE(live);
    auto& channels = live->list();

    // Counting, indexing, the records and walking the list agree.
    ASSERT_EQ(channels.count(), 2u);
    EXPECT_EQ(channels.at(0)->id(), "c1");
    EXPECT_EQ(channels.at(1)->id(), "c2");
    EXPECT_FALSE(channels.at(2));
    ASSERT_EQ(channels.records().size(), 2u);
    EXPECT_EQ(channels.records()[1]->id(), "c2");
    std::vector<std::string> walked;
    for (const auto& channel : channels)
        walked.push_back(channel->id());
    EXPECT_EQ(walked, (std::vector<std::string> { "c1", "c2" }));
    // What the reply sent is still told, for paging.
    EXPECT_EQ(channels.sentCount(), 7u);

    // Changes go by the same positions, and no record is no element.
    EXPECT_TRUE(channels.remove(1));
    EXPECT_EQ(channels.count(), 1u);
    // Appending null is ignored, and inserting or replacing with null fails, so the count stays 1.
    channels.append(nullptr);
    EXPECT_FALSE(channels.insert(0, nullptr));
    EXPECT_FALSE(channels.replace(0, nullptr));
    EXPECT_EQ(channels.count(), 1u);
    EXPECT_EQ(channels.first()->id(), "c1");
    // A copy takes the list as changed: one channel.
    LMQLiveModel copy(*live);
    EXPECT_EQ(copy.list().count(), 1u);
}

TEST(JSONListTest, CopiedRecordSharesItsElements)
{
    auto cate = LMQCateModel::fromJSON(Json { { "total", 1 }, { "list", titles(1) } });
    ASSERT_TRUE(cate);
    // Both lists hold the same element object, yet clearing the copy's list leaves the original
    // with its one entry.
    LMQCateModel copy(*cate);
    EXPECT_EQ(copy.list().at(0).get(), cate->list().at(0).get());
    copy.list().clear();
    EXPECT_EQ(cate->list().count(), 1u);
}

TEST(JSONListTest, ConcurrentFirstReadsConvertEachElementOnce)
{
    auto cate = LMQCateModel::fromJSON(Json { { "total", 200 }, { "list", titles(200) } });
    ASSERT_TRUE(cate);
    // Four readers record the address they get for each of 200 indexes; all four vectors must
    // match, so concurrent first reads convert each element once.
    std::vector<std::vector<LMQCateItemModel*>> seen(4);
    std::vector<std::thread> readers;
    for (auto& mine : seen) {
        readers.emplace_back([&cate, &mine] {
            for (std::size_t i = 0; i < 200; ++i)
                mine.push_back(cate->list().at(i).get());
        });
    }
    for (auto& reader : readers)
        reader.join();
    for (const auto& mine : seen)
        EXPECT_EQ(mine, seen[0]);
}

} // namespace
