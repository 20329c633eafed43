// The application state: device login on the tick, the box list, the link and
// the request head, settings, play history, and the manager's lifetime.

#include "support/ManagerFixture.h"
#include "support/RawDb.h"

#include "additions/Global.h"
#include "manager/LMQDBManager.h"
#include "model/LMQBoxModel.h"
#include "model/LMQLink.h"
#include "model/LMQPhotoItemModel.h"
#include "model/LMQPlayHistoryItemModel.h"
#include "model/LMQSearchSourceModel.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Paths.h"
#include "platform/core/UserDefaults.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using Json = nlohmann::json;

namespace {

// Builds a box model from the given id, name and status; status defaults to 0.
std::shared_ptr<LMQBoxModel> box(std::int64_t id, std::string name, std::int64_t status = 0)
{
    auto b = LMQBoxModel::create();
    b->setId(id);
    b->setName(std::move(name));
    b->setStatus(status);
    return b;
}

// Keeps the list's order, so a test can check both membership and the order of boxes.
std::vector<std::int64_t> idsOf(const std::vector<std::shared_ptr<LMQBoxModel>>& boxes)
{
    std::vector<std::int64_t> ids;
    for (const auto& b : boxes)
        ids.push_back(b->id());
    return ids;
}

// Counts posts of one notification while it lives.
struct Observed {
    // Registers this object as the observer for one name. Each post adds one to count and, if it
    // carries userInfo, keeps that as the latest value. The destructor removes the observer, so
    // nothing is posted to a destroyed object.
    explicit Observed(const char* name)
    {
        core::NotificationCenter::defaultCenter().addObserver(this, name, [this](const core::Notification& n) {
            ++count;
            if (n.userInfo)
                userInfo = *n.userInfo;
        });
    }
    ~Observed() { core::NotificationCenter::defaultCenter().removeObserver(this); }
    int count { 0 };
    Json userInfo;
};

} // namespace

class LMQManagerTest : public test::ManagerFixture {};

// Starting the manager runs its first tick. That moves the login state to 1 and sends user/add as
// the only request, with uid 0 because no uid is stored yet.
TEST_F(LMQManagerTest, FirstTickSendsTheDeviceLogin)
{
    startManager();
    EXPECT_EQ(manager->loginState(), 1);
    ASSERT_EQ(fake->count(), 1u);
    EXPECT_EQ(pathOf(0), "user/add");

    Json request = sent(0);
    const Json& head = request["head"];
    EXPECT_EQ(head["uid"], 0);
    EXPECT_EQ(head["udid"], Global::uniqueIdentifier());
    EXPECT_EQ(head["platform"], "iphone");
    EXPECT_EQ(head["version"], manager->appVersion());
    EXPECT_EQ(head["channel"], "1"); // a text, not a number
    EXPECT_EQ(head["areaId"], 0);
    EXPECT_FALSE(head.contains("stbId"));
    EXPECT_FALSE(head.contains("latitude"));
    const Json& feature = request["body"]["feature"];
    EXPECT_EQ(feature["model"], Global::model());
    EXPECT_TRUE(feature["deviceVersion"].is_string());
    EXPECT_EQ(feature["deviceName"], Global::deviceName());

    // No second login while the first is in flight.
    tick();
    tick();
    EXPECT_EQ(fake->count(), 1u);
}

// Only a latitude is saved at first, so the first login sends no position. After the longitude is
// saved, the second launch's login, which is request 1 in the fake's log, sends both parts.
TEST_F(LMQManagerTest, LoginCarriesTheSavedPositionOnlyWhenBothPartsExist)
{
    auto& defaults = core::UserDefaults::standard();
    defaults.setString("latitude", "36.06700");
    startManager();
    EXPECT_FALSE(sent(0)["head"].contains("latitude"));
    stopManager();

    defaults.setString("longitude", "120.38300");
    startManager();
    Json head = sent(1)["head"];
    EXPECT_EQ(head["latitude"], "36.06700");
    EXPECT_EQ(head["longitude"], "120.38300");
}

// On a first run the reply's area is kept, but the link stays None with id 0. The request head
// therefore carries areaId 0 rather than the reply's 7.
TEST_F(LMQManagerTest, FirstLaunchLoginKeepsNoLinkAndAsksForTheBoxes)
{
    startManager();
    EXPECT_TRUE(manager->isFristRun());
    Json conditions = Json::array({ { { "name", "点播" }, { "source", "vod" } } });
    answer(0, { { "uid", 5 }, { "areaId", 7 }, { "areaName", "市南区" }, { "conditions", conditions } });

    EXPECT_EQ(manager->loginState(), 2);
    EXPECT_EQ(manager->getCurUID(), 5);
    EXPECT_EQ(core::UserDefaults::standard().integerForKey("lmq_user_id"), 5);
    EXPECT_EQ(manager->areaId(), 7);
    EXPECT_EQ(manager->areaName(), "市南区");
    ASSERT_EQ(manager->conditions().size(), 1u);
    EXPECT_EQ(manager->conditions()[0]->name(), "点播");
    EXPECT_EQ(manager->conditions()[0]->source(), "vod");
    EXPECT_EQ(manager->getCurLMQLink()->linkType(), LMQLinkTypeNone);
    EXPECT_EQ(manager->getCurLMQLink()->deviceID(), 0);
    EXPECT_EQ(manager->getReqHead()["areaId"], 0);
    EXPECT_EQ(manager->getReqHead()["uid"], 5);

    // The box list flag is 0 right after login. The next tick sends box/list with an empty body
    // and sets the flag to 1.
    EXPECT_EQ(manager->linkBoxFlag(), 0);
    tick();
    EXPECT_EQ(manager->linkBoxFlag(), 1);
    ASSERT_EQ(fake->count(), 2u);
    EXPECT_EQ(pathOf(1), "box/list");
    EXPECT_EQ(sent(1)["head"]["uid"], 5);
    EXPECT_EQ(sent(1)["body"], Json::object());
}

// The search sources are records, read as any record's list: an entry that
// is no object is left out, a name that is a number reads as its text.
TEST_F(LMQManagerTest, LoginConditionsAreReadAsSourceRecords)
{
    startManager();
    // Five entries: a record, a bare string, null, a record with a numeric name, and an empty
    // object. The string and null are dropped; the empty object yields two empty texts, hence "=".
    const Json conditions = Json::array({ { { "name", "点播" }, { "source", "vod" } }, "直播", nullptr,
        { { "name", 7 }, { "source", "live" } }, Json::object() });
    answer(0, { { "uid", 5 }, { "conditions", conditions } });
    std::vector<std::string> read;
    for (const auto& source : manager->conditions())
        read.push_back(source->name() + "=" + source->source());
    EXPECT_EQ(read, (std::vector<std::string> { "点播=vod", "7=live", "=" }));
}

TEST_F(LMQManagerTest, LoginReplyLinksTheBoxItNames)
{
    struct Case {
        const char* what;
        Json reply;
        LMQLinkType type;
        std::int64_t id;
        std::string name;
    };
    // stbId 0 and the text "12" both leave no link. The number 3.0 links box 3. A text uid is
    // skipped without failing the login, which still reaches state 2.
    const Case cases[] = {
        { "box with name", { { "uid", 5 }, { "stbId", 12 }, { "stbName", "客厅" } }, LMQLinkTypeBox, 12, "客厅" },
        { "box without name", { { "uid", 5 }, { "stbId", 12 } }, LMQLinkTypeBox, 12, "" },
        { "box id 0", { { "uid", 5 }, { "stbId", 0 }, { "stbName", "客厅" } }, LMQLinkTypeNone, 0, "" },
        { "box id as text", { { "uid", 5 }, { "stbId", "12" } }, LMQLinkTypeNone, 0, "" },
        { "uid as text is skipped", { { "uid", "9" }, { "stbId", 3.0 } }, LMQLinkTypeBox, 3, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts a fresh manager; its login is the newest request in the fake's log.
        startManager();
        answer(fake->count() - 1, c.reply);
        EXPECT_EQ(manager->loginState(), 2);
        auto link = manager->getCurLMQLink();
        EXPECT_EQ(link->linkType(), c.type);
        EXPECT_EQ(link->deviceID(), c.id);
        EXPECT_EQ(link->strData(), c.name);
        EXPECT_EQ(manager->isLinkBox(), c.type == LMQLinkTypeBox);
        Json head = manager->getReqHead();
        // With a box linked, the head carries stbId and no areaId. Otherwise it carries areaId 0
        // and no stbId.
        if (c.type == LMQLinkTypeBox) {
            EXPECT_EQ(head["stbId"], c.id);
            EXPECT_FALSE(head.contains("areaId"));
        } else {
            EXPECT_EQ(head["areaId"], 0);
            EXPECT_FALSE(head.contains("stbId"));
        }
        stopManager();
    }
    // The text uid of the last case was not taken: the earlier 5 stands.
    EXPECT_EQ(core::UserDefaults::standard().integerForKey("lmq_user_id"), 5);
}

// A city saved earlier with user_set_flag set replaces the reply's area. It becomes an Area link
// with id 40, and the head's areaId follows it.
TEST_F(LMQManagerTest, ACityChosenEarlierWinsOverTheLoginReply)
{
    auto& defaults = core::UserDefaults::standard();
    defaults.setInteger("user_set_cityid", 40);
    defaults.setString("user_set_cityname", "崂山区");
    defaults.setBool("user_set_flag", true);
    startManager();
    EXPECT_TRUE(manager->userSetFlag());
    answer(0, { { "uid", 5 }, { "areaId", 7 }, { "areaName", "市南区" } });

    EXPECT_EQ(manager->areaId(), 40);
    EXPECT_EQ(manager->areaName(), "崂山区");
    auto link = manager->getCurLMQLink();
    EXPECT_EQ(link->linkType(), LMQLinkTypeArea);
    EXPECT_EQ(link->deviceID(), 40);
    EXPECT_EQ(link->strData(), "崂山区");
    EXPECT_EQ(manager->getReqHead()["areaId"], 40);
}

// State codes seen here: 1 in flight, 2 logged in, 3 after a failed request, 4 after an unusable
// reply. States 3 and 4 stay put until login() resets to 0, and the next tick then sends the login
// again.
TEST_F(LMQManagerTest, UnusableOrFailedLoginWaitsForLoginToAskAgain)
{
    startManager();
    answer(0, Json::array({ 1, 2 }));
    EXPECT_EQ(manager->loginState(), 4);
    tick();
    EXPECT_EQ(fake->count(), 1u); // not asked again on its own

    manager->login();
    EXPECT_EQ(manager->loginState(), 0);
    tick();
    ASSERT_EQ(fake->count(), 2u);
    EXPECT_EQ(manager->loginState(), 1);
    manager->login(); // in flight: no change
    EXPECT_EQ(manager->loginState(), 1);

    fake->respond(1, 500, "application/json", "{}");
    // The reply is delivered on the main loop, so the state changes only after pending work runs.
    core::MainLoop::main().runPending();
    EXPECT_EQ(manager->loginState(), 3);
    manager->login();
    tick();
    ASSERT_EQ(fake->count(), 3u);

    answer(2, { { "uid", 8 } });
    EXPECT_EQ(manager->loginState(), 2);
    manager->login(); // logged in: final for the run
    EXPECT_EQ(manager->loginState(), 2);
}

// An enveloped reply whose result code is not a success ends in state 3, the same as a failed
// request.
TEST_F(LMQManagerTest, ServerRefusalOfTheLoginIsAFailure)
{
    startManager();
    answer(0, nullptr, 1001);
    EXPECT_EQ(manager->loginState(), 3);
}

// Server and local errors carry no description: their log lines show the
// domain, the code and the "msg".
TEST_F(LMQManagerTest, FailuresAreLoggedWithCodeAndMessage)
{
    // Wraps a result object in the reply envelope with a null body, giving a server error with no
    // body.
    auto envelope = [](const Json& result) { return Json { { "result", result }, { "body", nullptr } }.dump(); };
    test::LogCapture log;
    startManager();
    fake->respond(0, 200, "application/json", envelope({ { "code", 1100 }, { "msg", "缺少用户" } }));
    core::MainLoop::main().runPending();
    EXPECT_TRUE(log.contains("LMQTypeNewUser = server 1100 \"缺少用户\"")) << log.text();

    manager->login();
    tick();
    answer(1, { { "uid", 5 } });
    tick();
    ASSERT_EQ(pathOf(2), "box/list");
    // A bare array has no result or body, so it is reported as a local error that carries the HTTP
    // status 200 and the "msg" text.
    fake->respond(2, 200, "application/json", "[1]"); // no envelope: a local error
    core::MainLoop::main().runPending();
    EXPECT_TRUE(log.contains("box list failed: local 200 \"数据错误\"")) << log.text();

    auto record = LMQPlayHistoryItemModel::create();
    record->setId("v1");
    record->setSource("vod");
    record->setTitle("Film");
    manager->addLocalPH(record);
    fake->respond(fake->count() - 1, 200, "application/json", envelope({ { "code", 1404 }, { "msg", "无此节目" } }));
    core::MainLoop::main().runPending();
    EXPECT_TRUE(log.contains("history/add failed: server 1404 \"无此节目\"")) << log.text();

    // A transport error is logged as "net" with its code, and with its description in parentheses.
    core::Error refused;
    refused.domain = core::kHttpClientErrorDomain;
    refused.code = core::kErrorCannotConnect;
    refused.description = "Could not connect";
    manager->addLocalPH(record);
    fake->fail(fake->count() - 1, refused);
    core::MainLoop::main().runPending();
    EXPECT_TRUE(log.contains("history/add failed: net -1004 (Could not connect)")) << log.text();
}

// The login reply's update object is posted once, unchanged, as the notification's userInfo.
TEST_F(LMQManagerTest, UpdateOfferReachesObserversAsUserInfo)
{
    Observed update(LMQManager::kUpdateVersionNotification);
    startManager();
    Json offer = { { "forceUpdate", 0 }, { "url", "http://example.invalid/app" }, { "version", "2.0" } };
    answer(0, { { "uid", 5 }, { "update", offer } });
    EXPECT_EQ(update.count, 1);
    EXPECT_EQ(update.userInfo, offer);
}

// The second launch reads the uid 77 stored by the first launch. It is no longer a first run and
// sends that uid in its login head.
TEST_F(LMQManagerTest, TheStoredUidIsSentByTheNextLaunch)
{
    startManager();
    answer(0, { { "uid", 77 } });
    stopManager();

    startManager();
    EXPECT_FALSE(manager->isFristRun());
    EXPECT_EQ(manager->getCurUID(), 77);
    EXPECT_EQ(sent(1)["head"]["uid"], 77);
}

// The box without a status is skipped. The rest are listed in reverse order of the reply, and the
// box with status 1 becomes the link and the head's stbId.
TEST_F(LMQManagerTest, BoxListLinksTheConnectedBoxAndListsInReverse)
{
    startManager();
    Json boxes = Json::array({
        { { "id", 1 }, { "name", "A" }, { "status", 0 } },
        { { "id", 2 }, { "name", "B" }, { "status", 1 } },
        { { "id", 3 }, { "name", "C" }, { "status", 0 } },
        { { "id", 4 }, { "name", "no status" } }, // does not map: skipped
    });
    logInWithBoxes(boxes);

    EXPECT_EQ(idsOf(manager->getBoxArray()), (std::vector<std::int64_t> { 3, 2, 1 }));
    auto link = manager->getCurLMQLink();
    EXPECT_EQ(link->linkType(), LMQLinkTypeBox);
    EXPECT_EQ(link->deviceID(), 2);
    EXPECT_EQ(link->strData(), "B");
    EXPECT_EQ(manager->getLinkBoxName(), "B");
    EXPECT_EQ(manager->getReqHead()["stbId"], 2);

    // Loaded is final: no second fetch.
    tick();
    EXPECT_EQ(fake->count(), 2u);
}

// Each body leaves no usable list: null, an empty array, an empty object, or a list that is not an
// array. Each still ends with the flag at 2, the loaded state.
TEST_F(LMQManagerTest, BoxListRepliesThatGiveNoBoxesStillEndLoaded)
{
    for (const Json& body : { Json(nullptr), Json::array(), Json::object(), Json { { "list", "x" } } }) {
        SCOPED_TRACE(body.dump());
        startManager();
        answer(fake->count() - 1, { { "uid", 5 } });
        // A box added beforehand shows that the reply replaces the list instead of keeping old
        // entries.
        manager->addBoxM(box(9, "old"));
        tick();
        answer(fake->count() - 1, body);
        EXPECT_EQ(manager->linkBoxFlag(), 2);
        EXPECT_TRUE(manager->getBoxArray().empty());
        stopManager();
    }
}

// Uploads wait for the box list: one that failed is asked for again, after a
// pause that doubles up to a minute, and the photos queued meanwhile start
// once it is in.
TEST_F(LMQManagerTest, AFailedBoxListIsAskedAgainAfterAGrowingPause)
{
    startManager();
    answer(0, { { "uid", 5 }, { "stbId", 86001001 }, { "stbName", "客厅" } });
    manager->setStbid("86001001");
    auto photo = LMQPhotoItemModel::create();
    photo->setLocalPath("assets-library://asset/asset.JPG?id=1&ext=JPG");
    ASSERT_EQ(manager->uploadQueue()->writePhotoBytes(photo->localPath(), "IMG_1.JPG", std::string("photo"), photo),
        LMQPhotoWriteResult::Queued);

    auto boxListRequests = [&] {
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < fake->count(); ++i) {
            if (pathOf(i) == "box/list")
                found.push_back(i);
        }
        return found;
    };
    // The server cannot serve the list for seven rounds.
    std::vector<double> pauses;
    double failedAt = 0;
    for (int round = 0; round < 8; ++round) {
        // Ticks until a new box/list request shows up, capped at 200 ticks so a request that never
        // comes fails the assert below instead of looping.
        for (int ticks = 0; boxListRequests().size() == static_cast<std::size_t>(round) && ticks < 200; ++ticks)
            tick();
        ASSERT_EQ(boxListRequests().size(), static_cast<std::size_t>(round + 1));
        EXPECT_EQ(manager->linkBoxFlag(), LMQBoxListLoading);
        // Each pause runs from the failure of one request to the sending of the next.
        if (round > 0)
            pauses.push_back(clock().now() - failedAt);
        if (round == 7)
            break;
        fake->respond(boxListRequests().back(), 503, "text/html", "Service Unavailable");
        core::MainLoop::main().runPending();
        failedAt = clock().now();
        EXPECT_EQ(manager->linkBoxFlag(), LMQBoxListFailed);
        EXPECT_EQ(photo->state(), LMQPhotoStateWaiting);
    }
    // The pause doubles from 2 seconds and stops at 60. The tolerance is one tick interval because
    // requests go out only on ticks.
    const std::vector<double> expected { 2, 4, 8, 16, 32, 60, 60 };
    ASSERT_EQ(pauses.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(pauses[i], expected[i], LMQManager::kTickInterval) << "pause " << i;

    answer(boxListRequests().back(), { { "list", Json::array({ { { "id", 86001001 }, { "name", "客厅" }, { "status", 1 } } }) } });
    EXPECT_EQ(manager->linkBoxFlag(), LMQBoxListLoaded);
    EXPECT_EQ(manager->getLinkBoxName(), "客厅");
    tick();
    // The photo queued before the list arrived starts on the first tick after the list is loaded,
    // with a check request to the upload host.
    EXPECT_EQ(photo->state(), LMQPhotoStateUploading);
    EXPECT_EQ(fake->lastRequest().url, std::string(kUploadHost) + "skupload/orvelCheckFile");
    const std::size_t sent = fake->count();
    // Two more minutes pass with no request of any kind, so a loaded list and an uploading photo
    // send nothing.
    tick(120);
    EXPECT_EQ(boxListRequests().size(), 8u); // loaded: not asked again
    EXPECT_EQ(fake->count(), sent);
}

// The album asks for a failed list at once, without waiting out the pause.
TEST_F(LMQManagerTest, RetryBoxListAsksAtTheNextTick)
{
    // Before any failure retryBoxList changes nothing, and the first box/list goes out on the tick
    // as usual. After a 503 a plain tick sends nothing because the pause is running; retryBoxList
    // makes the next tick ask again.
    startManager();
    answer(0, { { "uid", 5 } });
    manager->retryBoxList(); // not failed: nothing changes
    tick();
    ASSERT_EQ(pathOf(1), "box/list");
    fake->respond(1, 503, "text/html", "Service Unavailable");
    core::MainLoop::main().runPending();
    tick();
    EXPECT_EQ(fake->count(), 2u);
    manager->retryBoxList();
    tick();
    ASSERT_EQ(fake->count(), 3u);
    EXPECT_EQ(pathOf(2), "box/list");
}

// A box listed twice is one entry, the first object taking the later
// values; order and link are as if each box were added in turn.
TEST_F(LMQManagerTest, BoxListMergesRepeatedIds)
{
    // Ids 1,2,1,3,2 give the list 3,2,1. Each repeat updates the entry already listed. The link
    // goes to the last entry with status 1, which is B2 with id 2.
    startManager();
    Json boxes = Json::array({
        { { "id", 1 }, { "name", "A" }, { "status", 1 } },
        { { "id", 2 }, { "name", "B" }, { "status", 0 } },
        { { "id", 1 }, { "name", "A2" }, { "status", 0 }, { "qrcode_id", "SKARVO-STB:1" } },
        { { "id", 3 }, { "name", "C" }, { "status", 1 } },
        { { "id", 2 }, { "name", "B2" }, { "status", 1 } },
    });
    logInWithBoxes(boxes);
    auto listed = manager->getBoxArray();
    EXPECT_EQ(idsOf(listed), (std::vector<std::int64_t> { 3, 2, 1 }));
    EXPECT_EQ(listed[2]->name(), "A2");
    EXPECT_EQ(listed[2]->qrcode_id(), "SKARVO-STB:1");
    EXPECT_EQ(listed[1]->name(), "B2");
    EXPECT_EQ(manager->getCurLMQLink()->deviceID(), 2); // the last one marked connected
    EXPECT_EQ(manager->getCurLMQLink()->strData(), "B2");
}

// New boxes go to the front, so adding 1 and then 2 lists 2,1. A known id updates the listed
// object in place and keeps its position. removeBoxM returns false once the box is gone.
TEST_F(LMQManagerTest, AddBoxUpdatesAKnownBoxOrPutsANewOneFirst)
{
    startManager();
    auto first = box(1, "客厅");
    EXPECT_TRUE(manager->addBoxM(first));
    EXPECT_TRUE(manager->addBoxM(box(2, "主卧")));

    auto renamed = box(1, "书房", 1);
    renamed->setQrcode_id("SKARVO-STB:1");
    renamed->setType(2);
    EXPECT_TRUE(manager->addBoxM(renamed));
    auto boxes = manager->getBoxArray();
    EXPECT_EQ(idsOf(boxes), (std::vector<std::int64_t> { 2, 1 }));
    EXPECT_EQ(boxes[1], first); // the listed object took the new values
    EXPECT_EQ(first->name(), "书房");
    EXPECT_EQ(first->status(), 1);
    EXPECT_EQ(first->qrcode_id(), "SKARVO-STB:1");
    EXPECT_EQ(first->type(), 2);

    EXPECT_TRUE(manager->removeBoxM(first));
    EXPECT_FALSE(manager->removeBoxM(first));
    manager->clearBoxA();
    EXPECT_TRUE(manager->getBoxArray().empty());
}

// The name comes from the listed box with the link's id, not from the link's own text. "未知" is
// returned when the link is not a box or no listed box matches.
TEST_F(LMQManagerTest, LinkBoxNameComesFromTheListedBox)
{
    startManager();
    EXPECT_EQ(manager->getLinkBoxName(), "未知"); // empty list
    manager->addBoxM(box(12, "客厅"));
    manager->setCurLMQLink(LMQLinkTypeBox, 0, 12, "other name");
    EXPECT_EQ(manager->getLinkBoxName(), "客厅");
    manager->setCurLMQLink(LMQLinkTypeArea, 0, 40, "崂山区");
    EXPECT_EQ(manager->getLinkBoxName(), "未知");
}

// The box number an album list sets belongs to the box linked then: it
// holds for that box again, and for no other link.
TEST_F(LMQManagerTest, TheBoxNumberBelongsToTheBoxLinkedWhenItWasSet)
{
    // The number set while no box is linked never matches. A number set while box 12 is linked
    // matches only while box 12 is linked again as a box.
    startManager();
    manager->setStbid("86001000"); // no box linked
    EXPECT_FALSE(manager->isStbidOfLink());
    manager->setCurLMQLink(LMQLinkTypeBox, 0, 12, "客厅");
    EXPECT_FALSE(manager->isStbidOfLink());
    manager->setStbid("86001012");
    EXPECT_TRUE(manager->isStbidOfLink());

    manager->setCurLMQLink(LMQLinkTypeBox, 0, 13, "卧室");
    EXPECT_FALSE(manager->isStbidOfLink());
    EXPECT_EQ(manager->stbid(), "86001012");
    manager->setCurLMQLink(LMQLinkTypeArea, 0, 12, "崂山区");
    EXPECT_FALSE(manager->isStbidOfLink()) << "a city with the box's number is no box";
    manager->setCurLMQLink(LMQLinkTypeBox, 0, 12, "客厅");
    EXPECT_TRUE(manager->isStbidOfLink());
    manager->disconnectLMQLink(0);
    EXPECT_FALSE(manager->isStbidOfLink());
}

// disconnectLMQLink(1) falls back to the city from the login reply, or to None if there is none,
// and empties the album photo array. Argument 0 always gives None. The link object fetched before
// is changed in place.
TEST_F(LMQManagerTest, DisconnectFallsBackToTheCityOrToNothing)
{
    startManager();
    manager->setCurLMQLink(LMQLinkTypeBox, 0, 12, "客厅");
    manager->addPhotoItem(LMQPhotoItemModel::create());
    manager->disconnectLMQLink(1); // no city known
    auto link = manager->getCurLMQLink();
    EXPECT_EQ(link->linkType(), LMQLinkTypeNone);
    EXPECT_EQ(link->deviceID(), 0);
    EXPECT_EQ(link->strData(), "");
    EXPECT_FALSE(manager->isLinkBox());
    EXPECT_TRUE(manager->getPhotoArray().empty());

    answer(0, { { "uid", 5 }, { "areaId", 7 }, { "areaName", "市南区" } });
    manager->setCurLMQLink(LMQLinkTypeBox, 0, 12, "客厅");
    manager->disconnectLMQLink(1);
    EXPECT_EQ(link->linkType(), LMQLinkTypeArea);
    EXPECT_EQ(link->deviceID(), 7);
    EXPECT_EQ(link->strData(), "市南区");
    EXPECT_EQ(manager->getReqHead()["areaId"], 7);

    manager->disconnectLMQLink(0);
    EXPECT_EQ(link->linkType(), LMQLinkTypeNone);
}

// With a box linked, a chosen city is saved and sets the area id, but the link stays and nothing
// is posted. Without a box, only the link's id changes, and the notification is posted on the main
// loop's next turn.
TEST_F(LMQManagerTest, ChosenCityBecomesTheLinkUnlessABoxIsLinked)
{
    Observed changed(LMQManager::kNeedUpdateDataNotification);
    startManager();
    auto& defaults = core::UserDefaults::standard();

    manager->setCurLMQLink(LMQLinkTypeBox, 0, 12, "客厅");
    manager->setUserSet(40, "崂山区");
    core::MainLoop::main().runPending();
    EXPECT_EQ(changed.count, 0);
    EXPECT_EQ(manager->areaId(), 40);
    EXPECT_EQ(manager->getCurLMQLink()->deviceID(), 12);
    EXPECT_EQ(defaults.integerForKey("user_set_cityid"), 40);
    EXPECT_EQ(defaults.stringForKey("user_set_cityname"), "崂山区");
    EXPECT_EQ(defaults.boolForKey("user_set_flag"), true);
    EXPECT_FALSE(manager->userSetFlag()); // takes effect at the next launch

    manager->disconnectLMQLink(0);
    manager->setUserSet(41, "黄岛区");
    EXPECT_EQ(changed.count, 0); // posted on the main loop's next turn
    core::MainLoop::main().runPending();
    EXPECT_EQ(changed.count, 1);
    auto link = manager->getCurLMQLink();
    EXPECT_EQ(link->deviceID(), 41);
    EXPECT_EQ(link->linkType(), LMQLinkTypeNone); // only the id changes
    EXPECT_EQ(manager->getReqHead()["areaId"], 41);
}

// The setting is saved under config_wifi and read back when the next manager starts.
TEST_F(LMQManagerTest, WifiSettingIsSavedAndReadAtLaunch)
{
    startManager();
    EXPECT_FALSE(manager->isWifi()); // absent means off
    manager->setUserWifi(true);
    EXPECT_EQ(core::UserDefaults::standard().boolForKey("config_wifi"), true);
    stopManager();
    startManager();
    EXPECT_TRUE(manager->isWifi());
}

// The sent body holds id, source, title, seriesCode, cateId and playTime; the episode text is not
// among them. The record is also stored in lmq_play_history.
TEST_F(LMQManagerTest, PlayHistoryIsStoredAndSent)
{
    startManager();
    answer(0, { { "uid", 5 } });
    auto record = LMQPlayHistoryItemModel::create();
    record->setId("v100");
    record->setSource("vod");
    record->setTitle("海上 \"日出\"");
    record->setSeriesCode("3");
    record->setPlayEpisode("第3集");
    record->setPlayTime(125);
    record->setCateId(2);
    manager->addLocalPH(record);

    ASSERT_EQ(fake->count(), 2u);
    EXPECT_EQ(pathOf(1), "history/add");
    Json request = sent(1);
    EXPECT_EQ(request["head"]["uid"], 5);
    EXPECT_EQ(request["body"], (Json { { "id", "v100" }, { "source", "vod" }, { "title", "海上 \"日出\"" },
                                   { "seriesCode", "3" }, { "cateId", 2 }, { "playTime", 125 } }));
    test::RawDb db(dbPath());
    EXPECT_EQ(db.value("select title from lmq_play_history where id='v100'"), "海上 \"日出\"");

    fake->respond(1, 500, "text/html", "");
    core::MainLoop::main().runPending(); // only logged

    // A record with only an id is neither sent nor stored.
    auto incomplete = LMQPlayHistoryItemModel::create();
    incomplete->setId("v101");
    manager->addLocalPH(incomplete);
    EXPECT_EQ(fake->count(), 2u);
    EXPECT_EQ(db.value("select count(*) from lmq_play_history where id='v101'"), "0");
}

// The manager is destroyed before its login reply arrives. The reply and any later ticks store no
// uid.
TEST_F(LMQManagerTest, RepliesAfterTheManagerIsGoneAreDropped)
{
    startManager();
    tick();
    manager.reset(); // the login is still in flight
    answer(0, { { "uid", 5 } });
    advance(5);
    EXPECT_FALSE(core::UserDefaults::standard().hasKey("lmq_user_id"));
}

// The root is the caches folder with a trailing slash; the photo folder under it exists as soon as
// the manager is created.
TEST_F(LMQManagerTest, CreationMakesThePhotoFolders)
{
    startManager();
    EXPECT_EQ(manager->fileRootPath(), core::Paths::cachesDir() + "/");
    EXPECT_EQ(manager->uploadQueue()->strPhotoDir(), "lmq/lmq_photo/");
    EXPECT_TRUE(core::Paths::fileExists(manager->fileRootPath() + "lmq/lmq_photo"));
}
