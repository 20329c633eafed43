// What individual record classes add to the shared mapping rules: creation
// defaults, fields not from JSON, required elements of lists, the link's copy
// rule and the photo item's thread-safe progress fields.

#include "model/LMQBoxModel.h"
#include "model/LMQBoxNameModel.h"
#include "model/LMQHomeModel.h"
#include "model/LMQItemDataModel.h"
#include "model/LMQLink.h"
#include "model/LMQListBoxModel.h"
#include "model/LMQLiveBillModel.h"
#include "model/LMQLiveListBill.h"
#include "model/LMQLiveModel.h"
#include "model/LMQPhotoItemModel.h"
#include "model/LMQPlayHistoryItemModel.h"
#include "model/LMQPlayHistoryModel.h"
#include "model/LMQSearchModel.h"
#include "model/LMQShowDetailModel.h"

#include <atomic>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <thread>

namespace {

// The four fields these tests give a channel; erasing mode makes one fail to map.
Json channel(const char* id)
{
    return { { "id", id }, { "title", "频道" }, { "type", 1 }, { "mode", 0 } };
}

TEST(RecordRulesTest, CreationDefaults)
{
    EXPECT_FALSE(LMQItemDataModel::create()->isNetPath());
    EXPECT_EQ(LMQLiveListBill::create()->billFlag(), 0);
    EXPECT_EQ(LMQLiveBillModel::create()->state(), 0);

    auto box = LMQBoxModel::create();
    EXPECT_EQ(box->name(), "");
    EXPECT_EQ(box->status(), 0);
    EXPECT_EQ(box->type(), 0);
    EXPECT_EQ(LMQPlayHistoryItemModel::create()->playEpisode(), "");

    auto link = LMQLink::create();
    EXPECT_EQ(link->linkType(), LMQLinkTypeNone);
    EXPECT_EQ(link->deviceID(), 0);
    EXPECT_EQ(link->strData(), "");

    auto photo = LMQPhotoItemModel::create();
    EXPECT_EQ(photo->state(), LMQPhotoStateWaiting);
    // A sum of 0 and an empty concatenation check several defaults in one comparison each.
    EXPECT_EQ(photo->id() + photo->length() + photo->curLen() + photo->uploadId() + photo->crc(), 0);
    EXPECT_FALSE(photo->isLocal() || photo->selected());
    EXPECT_EQ(photo->path() + photo->localPath() + photo->serverPath() + photo->fileName() + photo->ext(), "");
}

TEST(RecordRulesTest, HomeReplyWithoutCateListGivesNoModel)
{
    // cateList is required, so its absence fails the record.
    EXPECT_FALSE(LMQHomeModel::fromJSON(Json { { "adList", Json::array() } }));
}

TEST(RecordRulesTest, ChannelWithoutModeIsLeftOutButTheReplyMaps)
{
    Json bad = channel("c002");
    bad.erase("mode");
    // c002 without mode drops out; c001 and c003 still map, and total 3 does not stop that.
    Json body = { { "total", 3 }, { "list", { channel("c001"), bad, channel("c003") } }, { "date", Json::array() } };
    auto live = LMQLiveModel::fromJSON(body);
    ASSERT_TRUE(live);
    // Counting, indexing and walking the list see the same two channels.
    ASSERT_EQ(live->list().count(), 2u);
    // After the drop, the third channel sits at index 1, and index 2 is past the end.
    EXPECT_EQ(live->list().at(1)->id(), "c003");
    EXPECT_FALSE(live->list().at(2));

    std::vector<std::string> ids;
    for (const auto& item : live->list())
        ids.push_back(item->id());
    EXPECT_EQ(ids, (std::vector<std::string> { "c001", "c003" }));
    EXPECT_EQ(live->list().records().size(), 2u);
    // Only mapped channels are written back.
    EXPECT_EQ(live->toDictionary()["list"].size(), 2u);
}

TEST(RecordRulesTest, DetailWithNoKeysMapsEmpty)
{
    // Every field shown is optional here: rates is empty, title is "" and cateId is an empty
    // number.
    auto detail = LMQShowDetailModel::fromJSON(Json::object());
    ASSERT_TRUE(detail);
    EXPECT_TRUE(detail->rates().isEmpty());
    EXPECT_EQ(detail->title(), "");
    EXPECT_TRUE(detail->cateId().isEmpty());
}

TEST(RecordRulesTest, GuideIgnoresBillFlagAndStateFromTheReply)
{
    // billFlag and state in a reply are ignored and stay 0.
    auto bill = LMQLiveListBill::fromJSONString(R"({"list": [], "billFlag": 1})");
    ASSERT_TRUE(bill);
    EXPECT_TRUE(bill->list().isEmpty());
    EXPECT_EQ(bill->billFlag(), 0);

    auto programme = LMQLiveBillModel::fromJSONString(R"({"time": "09:15", "name": "新闻", "current": 1, "state": 5})");
    ASSERT_TRUE(programme);
    EXPECT_EQ(programme->state(), 0);
}

TEST(RecordRulesTest, RecommendationReplyMapsLikeAnyOther)
{
    auto search = LMQSearchModel::fromJSONString(
        R"({"recommend": "1", "list": [{"title": "盐田", "type": 0, "mode": 0}]})");
    ASSERT_TRUE(search);
    EXPECT_EQ(search->recommend(), "1");
    EXPECT_EQ(search->list().count(), 1u);
}

TEST(RecordRulesTest, FieldsNotFromJSONReturnToTheirDefaultsThroughText)
{
    auto bill = LMQLiveListBill::create();
    auto programme = LMQLiveBillModel::create();
    programme->setTime("09:15");
    programme->setName("新闻");
    programme->setCurrent(1);
    programme->setState(3);
    bill->list().append(programme);
    bill->setBillFlag(1);

    // A round trip through text keeps name and current but resets billFlag and state to 0, since
    // neither is written.
    auto again = LMQLiveListBill::fromJSONString(bill->toJSONString());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->billFlag(), 0);
    ASSERT_EQ(again->list().count(), 1u);
    EXPECT_EQ(again->list().at(0)->name(), "新闻");
    EXPECT_EQ(again->list().at(0)->current(), 1);
    EXPECT_EQ(again->list().at(0)->state(), 0);
}

TEST(RecordRulesTest, BoxRules)
{
    // A box without "status" is absent from the list; the reply still maps.
    auto boxes = LMQListBoxModel::fromJSONString(R"({"list": [{"id": 1, "status": 1}, {"id": 2}]})");
    ASSERT_TRUE(boxes);
    EXPECT_EQ(boxes->list().records().size(), 1u);
    EXPECT_FALSE(boxes->list().at(1));

    // "type" is not read; a missing name is "".
    auto box = LMQBoxModel::fromJSONString(R"({"id": 5, "status": 0, "type": 1})");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->type(), 0);
    EXPECT_EQ(box->name(), "");
    box->setType(1);
    EXPECT_FALSE(box->toDictionary().contains("type"));
}

TEST(RecordRulesTest, ARenameAnswerNeedsTheIdAndTheName)
{
    auto named = LMQBoxNameModel::fromJSONString(R"({"id": "86001002", "name": "卧室"})");
    ASSERT_TRUE(named);
    // The decimal text id converts to the integer 86001002.
    EXPECT_EQ(named->id(), 86001002);
    EXPECT_EQ(named->name(), "卧室");
    EXPECT_TRUE(LMQBoxNameModel::fromJSONString(R"({"id": 1, "name": ""})")) << "an empty name is a name";
    // Each fails: no id, no name, a non-numeric id, a null name, a list for a name.
    for (const char* text : { R"({"id": 1})", R"({"name": "卧室"})", R"({"id": "one", "name": "卧室"})",
             R"({"id": 1, "name": null})", R"({"id": 1, "name": ["卧室"]})" })
        EXPECT_FALSE(LMQBoxNameModel::fromJSONString(text)) << text;
}

TEST(RecordRulesTest, HistoryRules)
{
    // An empty object maps, and the list comes out empty.
    auto history = LMQPlayHistoryModel::fromJSON(Json::object());
    ASSERT_TRUE(history);
    EXPECT_TRUE(history->list().isEmpty());

    Json item = { { "source", "vod" }, { "id", "v1" }, { "title", "盐田" }, { "playTime", 60 }, { "cateId", 101 } };
    // playEpisode may be missing and then reads ""; playTime may not, and removing it fails the
    // item.
    auto withoutEpisode = LMQPlayHistoryItemModel::fromJSON(item);
    ASSERT_TRUE(withoutEpisode);
    EXPECT_EQ(withoutEpisode->playEpisode(), "");
    item.erase("playTime");
    EXPECT_FALSE(LMQPlayHistoryItemModel::fromJSON(item));
}

TEST(RecordRulesTest, LinkCopyCarriesTypeAndDeviceOnly)
{
    auto link = LMQLink::create();
    link->setLinkType(LMQLinkTypeBox);
    // 2^53 + 1 checks that copies keep the device id exactly.
    link->setDeviceID(9007199254740993);
    link->setStrData("客厅");

    // copy and mutableCopy each give a new object with type and device id, but strData back to "".
    for (const auto& copy : { link->copy(), link->mutableCopy() }) {
        ASSERT_TRUE(copy);
        EXPECT_NE(copy.get(), link.get());
        EXPECT_EQ(copy->linkType(), LMQLinkTypeBox);
        EXPECT_EQ(copy->deviceID(), 9007199254740993);
        EXPECT_EQ(copy->strData(), "");
    }
    // The copy is independent of the original.
    auto key = link->copy();
    // Changing the original after copying leaves the copy as it was.
    link->setDeviceID(2);
    EXPECT_EQ(key->deviceID(), 9007199254740993);
}

TEST(RecordRulesTest, LinkTypeOutsideInt32DoesNotMap)
{
    EXPECT_TRUE(LMQLink::fromJSONString(R"({"linkType": 2, "deviceID": 210001, "strData": "市南区"})"));
    // 4294967297 is 2^32 + 1, beyond int32, so the link does not map.
    EXPECT_FALSE(LMQLink::fromJSONString(R"({"linkType": 4294967297, "deviceID": 1, "strData": ""})"));
}

TEST(RecordRulesTest, PhotoItemMapsOnlyIdAndPath)
{
    // Only id and path are read; state, uploadId and isLocal in the text are ignored and keep
    // their creation defaults.
    auto photo = LMQPhotoItemModel::fromJSONString(
        R"({"id": 12, "path": "lmq/lmq_photo/3.jpg", "state": 2, "uploadId": 42, "isLocal": true})");
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->id(), 12);
    EXPECT_EQ(photo->path(), "lmq/lmq_photo/3.jpg");
    EXPECT_EQ(photo->state(), LMQPhotoStateWaiting);
    EXPECT_EQ(photo->uploadId(), 0);
    EXPECT_FALSE(photo->isLocal());

    // Fields set by the app are not written, yet a copy of the object carries them.
    photo->setUploadId(42);
    photo->setServerPath("/srv/3.jpg");
    photo->setCrc(0xFFFFFFFFu);
    EXPECT_EQ(photo->toDictionary(), (Json { { "id", 12 }, { "path", "lmq/lmq_photo/3.jpg" } }));

    LMQPhotoItemModel copy(*photo);
    EXPECT_EQ(copy.serverPath(), "/srv/3.jpg");
    EXPECT_EQ(copy.crc(), 0xFFFFFFFFu);
    EXPECT_EQ(copy.uploadId(), 42);
}

// The upload writes progress and results on one thread while a screen polls
// them on another (a data race here shows under the thread sanitizer build).
TEST(RecordRulesTest, PhotoItemProgressIsSafeToPollWhileTheUploadWrites)
{
    auto photo = LMQPhotoItemModel::create();
    photo->setLength(1000);
    std::atomic<bool> done { false };
    std::thread upload([&] {
        // The writer steps curLen from 0 to 1000 by 10 with a matching serverPath each time, then
        // sets the final upload id and state before raising done.
        for (std::int64_t sent = 0; sent <= 1000; sent += 10) {
            photo->setCurLen(sent);
            photo->setState(LMQPhotoStateUploading);
            photo->setServerPath("/srv/" + std::to_string(sent));
        }
        photo->setUploadId(77);
        photo->setState(LMQPhotoStateDone);
        done = true;
    });

    std::int64_t last = 0;
    bool ordered = true;
    // Until done, curLen must never fall back or pass length, and serverPath must be empty or a
    // whole value starting with /srv/; writing the record to text runs during the same writes.
    while (!done) {
        std::int64_t now = photo->curLen();
        ordered = ordered && now >= last && now <= photo->length();
        last = now;
        auto serverPath = photo->serverPath();
        ordered = ordered && (serverPath.empty() || serverPath.rfind("/srv/", 0) == 0);
        (void)photo->toJSONString();
    }
    upload.join();
    EXPECT_TRUE(ordered);
    // After join, the writer's last values are seen: done state, 1000 sent, id 77.
    EXPECT_EQ(photo->state(), LMQPhotoStateDone);
    EXPECT_EQ(photo->curLen(), 1000);
    EXPECT_EQ(photo->uploadId(), 77);
}

} // namespace
