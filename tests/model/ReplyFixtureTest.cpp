// Each fixture is a whole reply of one request type, with original sample
// content. Its body maps into the records of that reply, and the records
// written back give the body again, apart from the differences each test
// names (keys that are no field, optional texts left empty).

#include "additions/StringtoJSONObject.h"
#include "model/LMQBoxModel.h"
#include "model/LMQCateModel.h"
#include "model/LMQCityModel.h"
#include "model/LMQHomeModel.h"
#include "model/LMQListBoxModel.h"
#include "model/LMQLiveListBill.h"
#include "model/LMQLiveModel.h"
#include "model/LMQPlayHistoryModel.h"
#include "model/LMQPlayUrlModel.h"
#include "model/LMQSearchModel.h"
#include "model/LMQShowDetailModel.h"
#include "model/LMQVODModel.h"
#include "platform/core/Error.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

Json fixtureBody(const std::string& name)
{
    std::ifstream file(std::string(SKARVO_SOURCE_DIR) + "/tests/model/fixtures/" + name);
    std::stringstream text;
    // rdbuf copies the whole file in one step, so the reply is parsed from the complete text; a
    // file that cannot be opened yields no text.
    text << file.rdbuf();
    Json reply = toJSONObject(text.str());
    // These are EXPECTs, not ASSERTs, so a bad fixture is reported with its name and the body is
    // still returned, which lets mapReply report the mapping failure too.
    EXPECT_TRUE(reply.is_object()) << name;
    // Only replies whose result code is 1 are used as fixtures, so every body here is a successful
    // reply.
    EXPECT_EQ(reply["result"]["code"], 1) << name;
    return reply["body"];
}

// Maps the body, checks that writing it back gives the body as edited by
// expect, and that the written text maps again to the same record.
template <class T>
std::shared_ptr<T> mapReply(const std::string& name, const std::function<void(Json&)>& expect = nullptr)
{
    Json body = fixtureBody(name);
    core::Error error;
    // fromJSON reports a failure through error, and its description is printed with the fixture
    // name.
    auto record = T::fromJSON(body, &error);
    EXPECT_TRUE(record) << name << ": " << error.description;
    // Returning null ends the helper early; each test's ASSERT_TRUE on the result then stops that
    // test.
    if (!record)
        return nullptr;

    // The edits for a test's named differences go to a copy, so the body that fromJSON read stays
    // as it was.
    Json expected = body;
    if (expect)
        expect(expected);
    // The written dictionary must equal the edited body key for key, so a key that maps to no
    // field, or a value dropped or changed when written, fails here unless expect removed it.
    EXPECT_EQ(record->toDictionary(), expected) << name;

    // A second round trip goes through text rather than a JSON value, so a field that survives
    // toDictionary but not toJSONString or fromJSONString is caught.
    auto again = T::fromJSONString(record->toJSONString());
    EXPECT_TRUE(again) << name;
    if (again) {
        // Dictionaries are compared, not records, so the records need no equality operator.
        EXPECT_EQ(again->toDictionary(), record->toDictionary()) << name;
    }
    return record;
}

TEST(ReplyFixtureTest, IndexList)
{
    auto home = mapReply<LMQHomeModel>("02-index-list.json");
    ASSERT_TRUE(home);
    ASSERT_EQ(home->adList().count(), 3u);
    EXPECT_EQ(home->adList().at(2)->source(), "define");
    EXPECT_EQ(home->adList().at(2)->jumpUrl(), "http://portal.skarvo-tv.example/offer/spring");
    // An ad whose jump url is empty or absent reads as an empty text.
    EXPECT_EQ(home->adList().at(0)->jumpUrl(), "");
    ASSERT_EQ(home->cateList().count(), 2u);
    EXPECT_EQ(home->cateList().at(0)->cateName(), "热播剧集");
    EXPECT_EQ(home->cateList().at(0)->items().count(), 4u);
    EXPECT_EQ(home->cateList().at(1)->items().at(1)->title(), "少儿俱乐部");
}

TEST(ReplyFixtureTest, VodIndex)
{
    auto vod = mapReply<LMQVODModel>("03-vod-index.json");
    ASSERT_TRUE(vod);
    ASSERT_EQ(vod->list().count(), 2u);
    auto varno = vod->list().at(1);
    EXPECT_EQ(varno->source(), "varno");
    ASSERT_EQ(varno->cates().count(), 2u);
    EXPECT_EQ(varno->cates().at(1)->cateId(), 202);
    // isNetPath is read as a boolean, and here it is false.
    EXPECT_FALSE(varno->cates().at(1)->isNetPath());
}

TEST(ReplyFixtureTest, VodList)
{
    auto cate = mapReply<LMQCateModel>("04-vod-list.json");
    ASSERT_TRUE(cate);
    EXPECT_EQ(cate->total(), 148);
    ASSERT_EQ(cate->list().count(), 4u);
    EXPECT_EQ(cate->list().at(2)->caption(), "");
    ASSERT_TRUE(cate->condition());
    EXPECT_EQ(cate->condition()->orders().at(1)->id(), "hot");
    auto area = cate->condition()->conditions().at(0);
    EXPECT_EQ(area->field(), "area");
    // An empty id is a value ("all"), and as a required text it is kept.
    EXPECT_EQ(area->list().at(0)->id(), "");
    EXPECT_EQ(area->list().count(), 3u);
}

TEST(ReplyFixtureTest, VodDetail)
{
    auto detail = mapReply<LMQShowDetailModel>("05-vod-detail.json");
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->display(), "2");
    // The tags come back as a vector of texts in reply order.
    EXPECT_EQ(detail->tags(), (std::vector<std::string> { "剧情", "年代", "2014" }));
    // cateId is a value that can be empty or hold a number; here it is an integer, while the
    // series reply in VodSeries leaves it empty.
    EXPECT_TRUE(detail->cateId().isInteger());
    EXPECT_EQ(detail->cateId().longLongValue(), 102);
    ASSERT_EQ(detail->rates().count(), 2u);
    EXPECT_EQ(detail->rates().at(0)->series().count(), 3u);
    // A rate whose series list is empty maps to an empty list and still round-trips.
    EXPECT_TRUE(detail->rates().at(1)->series().isEmpty());
    EXPECT_EQ(detail->playMode().at(1)->code(), "phone");
    EXPECT_EQ(detail->series().at(2)->code(), "s003");
}

TEST(ReplyFixtureTest, LiveList)
{
    // hasCondition is in the reply but is no field of LMQLiveModel, so it is removed from the
    // expected body.
    auto live = mapReply<LMQLiveModel>("06-live-list.json", [](Json& body) { body.erase("hasCondition"); });
    ASSERT_TRUE(live);
    EXPECT_EQ(live->total(), 4);
    ASSERT_EQ(live->list().count(), 4u);
    auto local = live->list().at(3);
    // The channel's type and mode texts are mapped to enum values.
    EXPECT_EQ(local->type(), LMQLiveTypeLocalTV);
    EXPECT_EQ(local->mode(), LMQLiveModePhone);
    EXPECT_EQ(local->current(), "");
    // A channel with no bill gives an empty bill list.
    EXPECT_TRUE(local->bill().isEmpty());
    ASSERT_EQ(live->date().count(), 7u);
    EXPECT_EQ(live->date().at(2)->current(), 1);
}

TEST(ReplyFixtureTest, LiveBill)
{
    auto bill = mapReply<LMQLiveListBill>("07-live-bill.json");
    ASSERT_TRUE(bill);
    EXPECT_EQ(bill->billFlag(), 0);
    ASSERT_EQ(bill->list().count(), 5u);
    EXPECT_EQ(bill->list().at(2)->current(), 1);
    EXPECT_EQ(bill->list().at(2)->name(), "港湾灯火(12)");
    EXPECT_EQ(bill->list().at(2)->state(), 0);
}

TEST(ReplyFixtureTest, Search)
{
    auto search = mapReply<LMQSearchModel>("08-search.json");
    ASSERT_TRUE(search);
    // recommend is kept as the text "0", not as a number.
    EXPECT_EQ(search->recommend(), "0");
    ASSERT_EQ(search->list().count(), 3u);
    auto channel = search->list().at(2);
    EXPECT_EQ(channel->source(), "live");
    EXPECT_EQ(channel->current(), "港湾灯火(12)");
    // A live channel found by search has no tags, so tags is an empty vector.
    EXPECT_TRUE(channel->tags().empty());
    EXPECT_EQ(search->date().count(), 2u);
}

TEST(ReplyFixtureTest, BoxListAndBoxAdd)
{
    auto boxes = mapReply<LMQListBoxModel>("09-box-list.json");
    ASSERT_TRUE(boxes);
    ASSERT_EQ(boxes->list().count(), 3u);
    EXPECT_EQ(boxes->list().at(0)->id(), 7200311);
    EXPECT_EQ(boxes->list().at(0)->status(), 1);
    // A box whose name is empty keeps that empty text in the list reply.
    EXPECT_EQ(boxes->list().at(2)->name(), "");

    // The name the server sends empty is an empty optional text, left out when written.
    auto added = mapReply<LMQBoxModel>("10-box-add.json", [](Json& body) { body.erase("name"); });
    ASSERT_TRUE(added);
    EXPECT_EQ(added->id(), 7201177);
    EXPECT_EQ(added->name(), "");
    EXPECT_EQ(added->type(), 0);
}

TEST(ReplyFixtureTest, HistoryList)
{
    // In the second group, the first item's playEpisode does not come back when written, so it is
    // removed from the expected body.
    auto history = mapReply<LMQPlayHistoryModel>("15-history-list.json",
        [](Json& body) { body["list"][1]["items"][0].erase("playEpisode"); });
    ASSERT_TRUE(history);
    // stbNo is a text even though it holds digits.
    EXPECT_EQ(history->stbNo(), "7200311");
    ASSERT_EQ(history->list().count(), 3u);
    auto today = history->list().at(0);
    ASSERT_EQ(today->items().count(), 2u);
    EXPECT_EQ(today->items().at(0)->playTime(), 1312);
    EXPECT_EQ(today->items().at(0)->seriesCode(), "s012");
    EXPECT_EQ(today->items().at(1)->playEpisode(), "");
    EXPECT_EQ(today->items().at(1)->cateId(), 201);
}

TEST(ReplyFixtureTest, CityList)
{
    auto cities = mapReply<LMQCityModel>("17-city-list.json");
    ASSERT_TRUE(cities);
    ASSERT_EQ(cities->list().count(), 2u);
    EXPECT_EQ(cities->list().at(0)->districts().count(), 3u);
    // District ids are texts of digits, compared as strings.
    EXPECT_EQ(cities->list().at(0)->districts().at(2)->id(), "210007");
    EXPECT_EQ(cities->list().at(1)->name(), "白渚市");
}

TEST(ReplyFixtureTest, VodSeries)
{
    // The detail record also maps the series-only reply: its rates and cateId are absent there and
    // read as empty.
    auto series = mapReply<LMQShowDetailModel>("18-vod-series.json");
    ASSERT_TRUE(series);
    EXPECT_EQ(series->series().count(), 6u);
    EXPECT_EQ(series->series().at(5)->code(), "s006");
    EXPECT_TRUE(series->rates().isEmpty());
    EXPECT_TRUE(series->cateId().isEmpty());
}

TEST(ReplyFixtureTest, VodUrl)
{
    auto urls = mapReply<LMQPlayUrlModel>("20-vod-url.json");
    ASSERT_TRUE(urls);
    ASSERT_EQ(urls->list().count(), 2u);
    EXPECT_EQ(urls->list().at(1)->url(), "http://stream.skarvo-tv.example/vod/v20931/s001/hd.m3u8");
    // isDefault picks out the default stream: the second url here, not the first.
    EXPECT_FALSE(urls->list().at(0)->isDefault());
    EXPECT_TRUE(urls->list().at(1)->isDefault());
}

} // namespace
