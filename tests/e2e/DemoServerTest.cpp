// The demo server over real HTTP on loopback: the API envelope, the box and
// upload state it keeps, its catalogue paging and guide, and the media it
// serves for the addresses in its replies.

#include "support/DemoServerProcess.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <netinet/in.h>
#include <set>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

using Json = nlohmann::json;

namespace {

// Holds what `post` could read from a reply; when no reply arrived at all, `status` stays 0 and
// `json` stays null.
struct Reply {
    int status { 0 };
    std::string contentType;
    Json json;
};

// Percent-encodes every byte except ASCII letters, digits and `-_.~`, working byte by byte: a
// space becomes `%20`, `{` becomes `%7B`, and a three-byte UTF-8 character becomes three `%XX`
// triples.
std::string formEscape(const std::string& text)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Walking the bytes as unsigned char keeps bytes of 0x80 and above non-negative, both for
    // `isalnum` and for the nibble lookups.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            // The high nibble comes first, then the low one: `"` (0x22) gives `%22`.
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

} // namespace

// All tests of this suite share one server process, so the users, boxes and uploads it keeps carry
// over from test to test; each test logs in a new user of its own rather than relying on a clean
// server.
class DemoServerTest : public ::testing::Test {
protected:
    // The server is started once for the suite and stopped when the suite ends;
    // `DemoServerLimitsTest` starts its own in the same static member.
    static void SetUpTestSuite() { s_server = std::make_unique<DemoServerProcess>(); }
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override
    {
        // If the server failed to start, every test stops here with the server's error text,
        // before any helper dereferences `s_server`.
        ASSERT_TRUE(s_server && s_server->isRunning()) << (s_server ? s_server->error() : "");
    }

    // Each call builds a new client on the server's port: 5 s to connect, 20 s to read. A
    // temporary such as `client()->Post(...)` lives until the end of its full expression, which
    // covers the call.
    static std::unique_ptr<httplib::Client> client()
    {
        auto c = std::make_unique<httplib::Client>("127.0.0.1", s_server->port());
        c->set_connection_timeout(5);
        c->set_read_timeout(20);
        return c;
    }

    static Reply post(const std::string& path, const std::string& text)
    {
        Reply reply;
        // A null result means no HTTP reply arrived, and the default Reply is returned.
        auto res = client()->Post(path.c_str(), text, "text/html");
        if (!res)
            return reply;
        reply.status = res->status;
        reply.contentType = res->get_header_value("Content-Type");
        // With exceptions turned off, a body that is not JSON parses to a discarded value instead
        // of throwing; the failure cases check `is_object()` before reading codes.
        reply.json = Json::parse(res->body, nullptr, false);
        return reply;
    }

    static Reply api(const std::string& name, const Json& head, const Json& body = Json::object())
    {
        // Every API call is one POST of the envelope `{"head":…, "body":…}`, written with an
        // indent of 2.
        return post("/orvel-web/api/" + name, Json { { "head", head }, { "body", body } }.dump(2));
    }

    // A uid of 0 stands for a request without a user, as the login sends it. A positive `stbId`
    // names the box in the head; otherwise `areaId` 0 is sent instead.
    static Json head(int64_t uid, int64_t stbId = 0)
    {
        Json h = { { "uid", uid }, { "udid", "test-device" }, { "platform", "iphone" }, { "version", "1.0" },
            { "channel", "1" } };
        if (stbId > 0)
            h["stbId"] = stbId;
        else
            h["areaId"] = 0;
        return h;
    }

    static int code(const Reply& reply) { return reply.json["result"]["code"].get<int>(); }
    // Returns a reference into `reply`. Binding it to a name while the Reply is a temporary would
    // leave it dangling, so the tests copy out of `body(api(...))` into a `Json` within the same
    // expression.
    static const Json& body(const Reply& reply) { return reply.json["body"]; }

    // A fresh user, as a first launch makes one; also returns the box the
    // login reply links it to.
    static int64_t login(int64_t* stbId = nullptr)
    {
        // `user/add` with uid 0 makes a new user, which the reply's `body.uid` names.
        Reply reply = api("user/add", head(0), { { "feature", { { "model", "iPhone" } } } });
        EXPECT_EQ(code(reply), 1);
        // `value` falls back to 0, so a login reply without `stbId` leaves the caller's id at 0.
        if (stbId)
            *stbId = body(reply).value("stbId", int64_t { 0 });
        return body(reply)["uid"].get<int64_t>();
    }

    static uint32_t crcOf(const std::string& bytes)
    {
        // zlib's CRC-32 over every byte, started from 0. The check request and the upload must
        // both carry this same value for one file.
        return static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
    }

    // The first entry of the upload server's answer to the check of a file
    // for the box's album.
    static Json checkUpload(const std::string& stbNo, const std::string& name, const std::string& bytes)
    {
        // A single file entry: its name as `src`, its CRC and its byte count.
        Json files = Json::array({ Json { { "src", name }, { "crc", crcOf(bytes) }, { "size", bytes.size() } } });
        // `openId` is the box number that `photo/list` returned. The JSON list goes in
        // percent-encoded, so its braces, quotes and newlines survive the form encoding.
        std::string form = "type=0&openId=" + stbNo + "&files=" + formEscape(files.dump(2));
        auto res = client()->Post("/skupload/orvelCheckFile", form, "application/x-www-form-urlencoded");
        EXPECT_TRUE(res);
        if (!res)
            return Json();
        // The reply is declared as plain text but carries JSON in its body.
        EXPECT_TRUE(res->get_header_value("Content-Type").starts_with("text/plain"));
        // This parse throws on a body that is not JSON, which fails the test. `success[0]` is the
        // answer for the one file sent.
        return Json::parse(res->body)["success"][0];
    }

    // Sends the file a check answered as pending; the reply's "check" header.
    static std::string sendUpload(const Json& pending, const std::string& name, const std::string& bytes, uint32_t crc)
    {
        // Each item is name, content, filename and content type. The file travels as the content
        // of `filename`, with `name` as its file name. The CRC is a parameter rather than computed
        // here, so a test can send one that does not match.
        httplib::MultipartFormDataItems parts = {
            { "crc", "", std::to_string(crc), "application/octet-stream" },
            { "uploadId", "", std::to_string(pending["uploadId"].get<int64_t>()), "application/octet-stream" },
            { "server", "", pending["serverPath"].get<std::string>(), "application/octet-stream" },
            { "orvelTag", "", "true", "application/octet-stream" },
            { "filename", bytes, name, "application/octet-stream" },
        };
        auto res = client()->Post("/skupload/uploadFile", parts);
        EXPECT_TRUE(res);
        if (!res)
            return {};
        EXPECT_EQ(res->status, 200);
        // The server answers with a `check` header of "true" or "false"; an empty string means
        // there was no reply.
        return res->get_header_value("check");
    }

    // The path of an address this server handed out.
    static std::string pathOf(const std::string& url)
    {
        // Addresses in replies name the server by loopback and port, so stripping that prefix
        // yields a path that `client()` can fetch.
        std::string base = "http://127.0.0.1:" + std::to_string(s_server->port());
        EXPECT_TRUE(url.starts_with(base + "/")) << url;
        return url.substr(base.size());
    }

    static std::unique_ptr<DemoServerProcess> s_server;
};

// The one definition of the static member that both suites share.
std::unique_ptr<DemoServerProcess> DemoServerTest::s_server;

TEST_F(DemoServerTest, LoginHandsOutUidsAndTheConnectedBox)
{
    int64_t stbId = 0;
    // `first` carries the box the login linked; `second` only has to differ from it.
    int64_t first = login(&stbId);
    int64_t second = login();
    EXPECT_GT(first, 0);
    EXPECT_NE(first, second);

    // A repeated login with a known uid returns the same uid, now with an area, its name and three
    // conditions.
    Reply again = api("user/add", head(first));
    EXPECT_EQ(body(again)["uid"], first);
    EXPECT_GT(body(again)["areaId"].get<int64_t>(), 0);
    EXPECT_FALSE(body(again)["areaName"].get<std::string>().empty());
    EXPECT_EQ(body(again)["conditions"].size(), 3u);

    Reply boxes = api("box/list", head(first));
    ASSERT_EQ(code(boxes), 1);
    int connected = 0;
    // Exactly one box of the list may be connected (`status` 1), and it must be the one the login
    // reply named.
    for (const Json& box : body(boxes)["list"]) {
        if (box["status"] == 1) {
            ++connected;
            EXPECT_EQ(box["id"], stbId);
        }
    }
    EXPECT_EQ(connected, 1);
}

TEST_F(DemoServerTest, FailuresAnswerWithDefinedCodes)
{
    int64_t uid = login();
    // Each case pairs the raw text of a POST with the HTTP status and the `result.code` it should
    // get. Only the unknown path changes the HTTP status; the others fail inside a 200 reply.
    struct Case {
        const char* what;
        std::string path;
        std::string text;
        int status;
        int code;
    };
    // A compact envelope; the malformed cases write their text by hand instead.
    auto envelope = [](const Json& h, const Json& b) { return Json { { "head", h }, { "body", b } }.dump(); };
    const Case cases[] = {
        { "unknown path", "/orvel-web/api/no/such", envelope(head(uid), Json::object()), 404, 404 },
        { "text that is not JSON", "/orvel-web/api/box/list", "not json at all", 200, 1001 },
        { "envelope without head", "/orvel-web/api/box/list", R"({"body": {}})", 200, 1001 },
        { "body that is not an object", "/orvel-web/api/box/list", R"({"head": {}, "body": [1]})", 200, 1001 },
        { "no user id", "/orvel-web/api/box/list", envelope(head(0), Json::object()), 200, 1100 },
        { "unknown box number", "/orvel-web/api/box/add", envelope(head(uid), { { "code", "123" } }), 200, 1201 },
        { "album without a linked box", "/orvel-web/api/photo/list", envelope(head(uid), Json::object()), 200, 1301 },
        { "key outside the key table", "/orvel-web/api/remote/key", envelope(head(uid, 10001), { { "action", "" } }), 200, 1501 },
        { "unknown programme", "/orvel-web/api/vod/detail", envelope(head(uid), { { "source", "vod" }, { "id", "x" } }), 200, 1404 },
        { "page number 0", "/orvel-web/api/vod/list", envelope(head(uid), { { "cateId", 1 }, { "pageNo", 0 }, { "pageSize", 21 } }), 200, 1002 },
        { "id of the wrong kind", "/orvel-web/api/box/connect", envelope(head(uid), { { "id", Json::array() } }), 200, 1002 },
    };
    for (const Case& c : cases) {
        // Labels any failure inside the loop with the case's `what`.
        SCOPED_TRACE(c.what);
        Reply reply = post(c.path, c.text);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.contentType, "application/json");
        // If a reply is not a JSON object, the test ends here, because the code and msg lookups
        // below would have nothing to read.
        ASSERT_TRUE(reply.json.is_object());
        EXPECT_EQ(code(reply), c.code);
        EXPECT_FALSE(reply.json["result"]["msg"].get<std::string>().empty());
    }

    // A GET on an API path is refused with 405, since the API takes only POST.
    auto res = client()->Get("/orvel-web/api/box/list");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 405);
}

TEST_F(DemoServerTest, BoxRequestsChangeOnlyThatUsersList)
{
    int64_t uid = login();
    int64_t other = login();
    // Reads a user's box list afresh on every call, so each check sees the server's state after
    // the request just before it.
    auto list = [&](int64_t who) { return body(api("box/list", head(who)))["list"]; };
    auto statusOf = [&](const Json& boxes, int64_t id) {
        for (const Json& box : boxes) {
            if (box["id"] == id)
                return box["status"].get<int>();
        }
        // -1 tells a deleted or never-listed box apart from the statuses 0 and 1.
        return -1; // not listed
    };

    // The box number is sent with spaces around it and still matches 10003. The reply gives the
    // code back as `qrcode_id`, spaces and all.
    Reply added = api("box/add", head(uid), { { "code", " 86001003 " } });
    ASSERT_EQ(code(added), 1);
    EXPECT_EQ(body(added)["id"], 10003);
    EXPECT_EQ(body(added)["status"], 1);
    EXPECT_EQ(body(added)["qrcode_id"], " 86001003 ");
    Json boxes = list(uid);
    // The added box leads the list and is connected, and the box the login had connected (10001)
    // is now disconnected.
    EXPECT_EQ(boxes[0]["id"], 10003) << "a new box comes first";
    EXPECT_EQ(statusOf(boxes, 10003), 1);
    EXPECT_EQ(statusOf(boxes, 10001), 0);

    Reply renamed = api("box/rename", head(uid), { { "id", 10003 }, { "name", "书房" } });
    ASSERT_EQ(code(renamed), 1);
    EXPECT_EQ(body(renamed), (Json { { "id", 10003 }, { "name", "书房" } }));
    // A name of only spaces is refused with 1002 and leaves the earlier name in place, which the
    // next line checks.
    EXPECT_EQ(code(api("box/rename", head(uid), { { "id", 10003 }, { "name", "  " } })), 1002);
    EXPECT_EQ(list(uid)[0]["name"], "书房");

    // Connecting 10002 disconnects 10003, so a user has at most one connected box at a time.
    EXPECT_EQ(code(api("box/connect", head(uid), { { "id", 10002 } })), 1);
    EXPECT_EQ(statusOf(list(uid), 10002), 1);
    EXPECT_EQ(statusOf(list(uid), 10003), 0);
    EXPECT_EQ(code(api("box/disconnect", head(uid), { { "id", 10002 } })), 1);
    EXPECT_EQ(statusOf(list(uid), 10002), 0);
    EXPECT_EQ(code(api("box/delete", head(uid), { { "id", 10003 } })), 1);
    EXPECT_EQ(statusOf(list(uid), 10003), -1);
    // Deleting the same box a second time answers 1202 rather than 1.
    EXPECT_EQ(code(api("box/delete", head(uid), { { "id", 10003 } })), 1202);

    // The other user still has both boxes and 10001 connected: every change above stayed within
    // `uid`'s list.
    Json untouched = list(other);
    EXPECT_EQ(untouched.size(), 2u);
    EXPECT_EQ(statusOf(untouched, 10001), 1);
}

TEST_F(DemoServerTest, UploadedPhotoJoinsTheAlbumOfTheLinkedBox)
{
    int64_t stbId = 0;
    int64_t uid = login(&stbId);
    ASSERT_GT(stbId, 0);
    Reply album = api("photo/list", head(uid, stbId));
    ASSERT_EQ(code(album), 1);
    std::string stbNo = body(album)["stbNo"].get<std::string>();
    size_t before = body(album)["list"].size();

    // The steady-clock count makes the bytes, and so the CRC, differ from every earlier upload to
    // this shared server; a repeated file would be answered as finished instead of pending.
    std::string photo = "\xFF\xD8\xFF" + std::string("skarvo test photo ")
        + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    uint32_t crc = crcOf(photo);
    Json pending = checkUpload(stbNo, "IMG_0042.JPG", photo);
    // `flag` 1 with `finished` 0 means the server expects the file under `uploadId`.
    ASSERT_EQ(pending["flag"], 1);
    EXPECT_EQ(pending["finished"], 0);
    int64_t uploadId = pending["uploadId"].get<int64_t>();

    // A refused send must leave the pending upload open, since the next send with the right CRC
    // reuses the same `uploadId`.
    EXPECT_EQ(sendUpload(pending, "IMG_0042.JPG", photo, crc + 1), "false") << "a file that differs from the check is refused";
    EXPECT_EQ(sendUpload(pending, "IMG_0042.JPG", photo, crc), "true");

    Json list = body(api("photo/list", head(uid, stbId)))["list"];
    ASSERT_EQ(list.size(), before + 1);
    EXPECT_EQ(list[0]["uploadId"], uploadId);
    // The image address already carries a query, so extra parameters join with `&`. Even with cut,
    // type and format asked for, the reply is the uploaded bytes unchanged.
    auto image = client()->Get((pathOf(list[0]["image"].get<std::string>()) + "&cut=true&type=1&format=234x234").c_str());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->status, 200);
    EXPECT_EQ(image->body, photo);
    EXPECT_EQ(image->get_header_value("Content-Type"), "image/jpeg");

    // A second check of the same name and bytes answers `finished` 1 with the first `uploadId`, so
    // nothing is sent twice.
    Json known = checkUpload(stbNo, "IMG_0042.JPG", photo);
    EXPECT_EQ(known["flag"], 1);
    EXPECT_EQ(known["finished"], 1) << "the album already has that file";
    EXPECT_EQ(known["uploadId"], uploadId);

    // Deleting by `uploadId` takes the album back to its size before the upload.
    Reply deleted = api("photo/delete", head(uid, stbId), { { "source", "photo" }, { "ids", Json::array({ uploadId }) } });
    EXPECT_EQ(code(deleted), 1);
    EXPECT_EQ(body(api("photo/list", head(uid, stbId)))["list"].size(), before);
}

TEST_F(DemoServerTest, CategoryListPagesAndFiltersWithoutGapsOrRepeats)
{
    int64_t uid = login();
    // `update` lets `extra` add keys or overwrite the defaults of the same name, such as
    // `conditions`.
    auto page = [&](int64_t pageNo, Json extra = Json::object()) {
        Json request = { { "source", "vod" }, { "cateId", 1 }, { "getCondition", 1 }, { "pageNo", pageNo },
            { "pageSize", 21 }, { "order", 2 } };
        request.update(extra);
        Reply reply = api("vod/list", head(uid), request);
        EXPECT_EQ(code(reply), 1);
        return body(reply);
    };
    Json first = page(1);
    int64_t total = first["total"].get<int64_t>();
    EXPECT_GE(total, 30);
    ASSERT_TRUE(first.contains("condition"));
    const Json& condition = first["condition"];
    EXPECT_FALSE(condition["orders"].empty());
    ASSERT_FALSE(condition["conditions"].empty());

    std::set<std::string> seen;
    // The loop reads pages until one comes back shorter than 21. With 30 items that means pages of
    // 21 and 9, and it stops after page 2. If the total is a multiple of 21, an empty last page
    // ends it.
    for (int64_t pageNo = 1;; ++pageNo) {
        Json list = page(pageNo)["list"];
        for (const Json& item : list)
            EXPECT_TRUE(seen.insert(item["id"].get<std::string>()).second) << "repeated " << item["id"];
        if (list.size() < 21)
            break;
        // Bounds the loop at ten pages, in case pages never come back short.
        ASSERT_LT(pageNo, 10);
    }
    // No gaps: the unique ids across all pages add up to the reported total.
    EXPECT_EQ(static_cast<int64_t>(seen.size()), total);

    // The values of one filter row split the category between them.
    const Json& row = condition["conditions"][0];
    int64_t split = 0;
    for (const Json& value : row["list"]) {
        // The entry with id "0" is left out of the sum; the other values of the row are each sent
        // as a filter on their own.
        if (value["id"] == "0")
            continue;
        Json filter = { { "conditions", Json::array({ Json { { "field", row["field"] }, { "id", value["id"] } } }) } };
        split += page(1, filter)["total"].get<int64_t>();
    }
    // The filtered totals must add up to the whole category, so each programme matches exactly one
    // of those values.
    EXPECT_EQ(split, total);
}

TEST_F(DemoServerTest, GuideCoversSevenDaysWithOneProgrammeOnNow)
{
    int64_t uid = login();
    Json live = body(api("live/list", head(uid), { { "type", 0 }, { "mode", 0 } }));
    ASSERT_EQ(live["date"].size(), 7u);
    ASSERT_FALSE(live["list"].empty());
    // `total` equals the length of the list: the guide list comes in a single page.
    EXPECT_EQ(live["total"], live["list"].size());
    std::string channel = live["list"][0]["id"].get<std::string>();

    int todays = 0;
    for (const Json& day : live["date"]) {
        Json bill = body(api("live/bill", head(uid), { { "id", channel }, { "date", day["code"] } }))["list"];
        ASSERT_FALSE(bill.empty());
        int onNow = 0;
        for (const Json& programme : bill)
            onNow += programme["current"].get<int>();
        // Only the day marked current has a programme on now, and exactly one; on every other day,
        // no programme is flagged.
        EXPECT_EQ(onNow, day["current"] == 1 ? 1 : 0) << day["code"];
        todays += day["current"].get<int>();
    }
    // Exactly one of the seven days is today.
    EXPECT_EQ(todays, 1);
    // A date outside the seven days gives an empty list, not an error code.
    EXPECT_TRUE(body(api("live/bill", head(uid), { { "id", channel }, { "date", "19700101" } }))["list"].empty());
    // An unknown channel id answers 1404, like an unknown programme.
    EXPECT_EQ(code(api("live/bill", head(uid), { { "id", "no-such-channel" } })), 1404);

    // Asking with mode 2 must leave out every channel whose own mode is 1.
    Json phoneOnly = body(api("live/list", head(uid), { { "type", 0 }, { "mode", 2 } }))["list"];
    for (const Json& ch : phoneOnly)
        EXPECT_NE(ch["mode"], 1) << "a TV-only channel is not listed for the phone";
}

TEST_F(DemoServerTest, PlayAddressesPicturesAndPagesAreServedHere)
{
    int64_t uid = login();
    Json detail = body(api("vod/detail", head(uid), { { "source", "vod" }, { "id", "v2001" } }));
    ASSERT_FALSE(detail["rates"].empty());
    ASSERT_FALSE(detail["series"].empty());
    Json urls = body(api("vod/url", head(uid),
        { { "source", "vod" }, { "id", "v2001" }, { "rateCode", detail["rates"][0]["rateCode"] },
            { "seriesCode", detail["series"][0]["code"] } }))["list"];
    ASSERT_FALSE(urls.empty());
    int preferred = 0;
    // Exactly one address in the list is flagged in its `defalut` field.
    for (const Json& entry : urls)
        preferred += entry["defalut"].get<int>();
    EXPECT_EQ(preferred, 1);

    // A Matroska clip, also in byte ranges (players seek with them); the
    // tone alone stays at the same address as a WAV file.
    const std::string clipPath = pathOf(urls[0]["url"].get<std::string>());
    auto media = client()->Get(clipPath.c_str());
    ASSERT_TRUE(media);
    EXPECT_EQ(media->status, 200);
    EXPECT_EQ(media->get_header_value("Content-Type"), "video/x-matroska");
    EXPECT_TRUE(media->body.starts_with("\x1A\x45\xDF\xA3"));
    // A range of 100–199 is inclusive: 100 bytes, answered with 206 and equal to bytes 100 to 199
    // of the full reply.
    auto tail = client()->Get(clipPath.c_str(), { { "Range", "bytes=100-199" } });
    ASSERT_TRUE(tail);
    EXPECT_EQ(tail->status, 206);
    EXPECT_EQ(tail->body, media->body.substr(100, 100));
    ASSERT_TRUE(clipPath.ends_with(".mkv"));
    // The last four characters, `.mkv`, are swapped for `.wav` on the same path.
    auto tone = client()->Get((clipPath.substr(0, clipPath.size() - 4) + ".wav").c_str());
    ASSERT_TRUE(tone);
    EXPECT_TRUE(tone->body.starts_with("RIFF"));

    auto poster = client()->Get(pathOf(detail["image"].get<std::string>()).c_str());
    ASSERT_TRUE(poster);
    EXPECT_EQ(poster->status, 200);
    EXPECT_TRUE(poster->body.starts_with("\x89PNG"));

    // Three rate codes are asked for, and the reply lists prices for two of them.
    Json prices = body(api("vod/price", head(uid, 10001), { { "id", "v2001" }, { "rateCode", Json::array({ "SD", "HD", "none" }) } }))["prices"];
    EXPECT_EQ(prices.size(), 2u);

    auto help = client()->Get("/orvel-web/api/help");
    ASSERT_TRUE(help);
    EXPECT_EQ(help->status, 200);
    EXPECT_NE(help->body.find("jsbridge://"), std::string::npos);
    auto share = client()->Get("/orvel-web/api/share/forward?id=v2001&source=vod&uid=1&platform=iphone");
    ASSERT_TRUE(share);
    EXPECT_EQ(share->status, 200);
    // The id is `<b>` percent-encoded. The unknown id answers 404, and the markup must not come
    // back verbatim in the page.
    auto unknown = client()->Get("/orvel-web/api/share/forward?id=%3Cb%3E&source=vod&uid=1&platform=iphone");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
    EXPECT_EQ(unknown->body.find("<b>"), std::string::npos);
}

TEST_F(DemoServerTest, OperatorPagesSendDetailMessagesThroughThePageBridge)
{
    // The web detail page POSTs the request envelope to its address; the log
    // says whose it was.
    int64_t stbId = 0;
    int64_t uid = login(&stbId);
    // The page takes the same envelope as the API, posted to its own address.
    auto page = client()->Post("/orvel-web/page/summer", Json { { "head", head(uid, stbId) }, { "body", Json::object() } }.dump(2),
        "text/html");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("暑期观影季"), std::string::npos);
    for (const auto* part : { "jsbridge://NotificationReady", "jsbridge://PostNotificationWithClass-", "popNotificationObject",
             "openDetail('v1002', 'vod')", "jsBridge.post('vdetail_'" })
        EXPECT_NE(page->body.find(part), std::string::npos) << part;
    // The log line names the uid and the box from the envelope's head.
    EXPECT_TRUE(s_server->waitForLog("POST /orvel-web/page/summer uid=" + std::to_string(uid) + " -> 200 stbId="
        + std::to_string(stbId)));

    auto help = client()->Get("/orvel-web/api/help");
    ASSERT_TRUE(help);
    EXPECT_NE(help->body.find("jsBridge.post('vdetail_'"), std::string::npos);
    EXPECT_NE(help->body.find("return openDetail('"), std::string::npos);

    // A body that is no envelope still gets the page, and the log says so.
    auto bare = client()->Post("/orvel-web/page/family", "not an envelope", "text/html");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->status, 200);
    EXPECT_TRUE(s_server->waitForLog("POST /orvel-web/page/family no envelope -> 200"));
}

TEST_F(DemoServerTest, HistoryAddPutsTheProgrammeFirstAmongToday)
{
    int64_t uid = login();
    Json record = { { "id", "v2003" }, { "source", "vod" }, { "title", "晴天食堂" }, { "rateCode", "SD" },
        { "seriesCode", "4" }, { "cateId", 2 }, { "playTime", 120 } };
    ASSERT_EQ(code(api("history/add", head(uid), record)), 1);
    Json groups = body(api("history/list", head(uid)))["list"];
    ASSERT_FALSE(groups.empty());
    // The newest record is the first item of the first group.
    const Json& latest = groups[0]["items"][0];
    EXPECT_EQ(latest["id"], "v2003");
    EXPECT_EQ(latest["playTime"], 120);

    // Without a title, the same record is refused with 1002.
    record.erase("title");
    EXPECT_EQ(code(api("history/add", head(uid), record)), 1002);
}

TEST_F(DemoServerTest, EveryRequestIsLoggedOnOneLine)
{
    int64_t uid = login();
    api("box/list", head(uid));
    client()->Get("/media/image/poster/v1001.png");
    // One line per request: method, path, and for the API its fields, uid and result code, then
    // the HTTP status.
    EXPECT_TRUE(s_server->waitForLog("POST /orvel-web/api/box/list type=9 uid=" + std::to_string(uid) + " code=1 -> 200"));
    EXPECT_TRUE(s_server->waitForLog("GET /media/image/poster/v1001.png -> 200"));
}

// What a screen sent shows in the log: the body, compact, after the link.
TEST_F(DemoServerTest, AnApiRequestsBodyIsLoggedAfterItsLink)
{
    int64_t uid = login();
    // The body is logged in compact JSON after the status and box.
    api("remote/key", head(uid, 10001), { { "action", "MUTE" }, { "keySource", 0 } });
    EXPECT_TRUE(s_server->waitForLog(
        "uid=" + std::to_string(uid) + " code=1 -> 200 stbId=10001 body={\"action\":\"MUTE\",\"keySource\":0}"));
    // The newline in the name shows as an escaped `\n`, so the request still takes a single log
    // line.
    api("box/rename", head(uid), { { "id", 10002 }, { "name", "客厅\n" } });
    EXPECT_TRUE(s_server->waitForLog("body={\"id\":10002,\"name\":\"客厅\\n\"}"));

    // A long body is cut at a character's first byte: here 21 bytes, then
    // three-byte characters, the 164th of which straddles byte 512.
    std::string name = "a";
    for (int i = 0; i < 300; ++i)
        name += "名";
    api("box/rename", head(uid), { { "id", 10002 }, { "name", name } });
    std::string logged = "body={\"id\":10002,\"name\":\"a";
    for (int i = 0; i < 163; ++i)
        logged += "名";
    EXPECT_TRUE(s_server->waitForLog(logged + "...\n"));
}

TEST(DemoServerProcessTest, StopsCleanlyOnSigterm)
{
    DemoServerProcess server;
    ASSERT_TRUE(server.isRunning()) << server.error();
    EXPECT_GT(server.port(), 0);
    // A stop through SIGTERM must end the process with status 0, after it logs "stopped".
    EXPECT_EQ(server.stop(), 0);
    EXPECT_NE(server.readLog().find("stopped"), std::string::npos);
}

// The same server with a second's read time-out and 1 MB for uploads.
class DemoServerLimitsTest : public DemoServerTest {
protected:
    // Hides the base suite's static setup, so this suite starts a server with a 1 s read time-out
    // and a 1 MB upload cap; the inherited teardown stops it.
    static void SetUpTestSuite()
    {
        s_server = std::make_unique<DemoServerProcess>(std::vector<std::string> { "--read-timeout", "1", "--upload-cap", "1" });
    }

    // A TCP connection to the server that sends `text` and then nothing.
    static int openConnection(const std::string& text = {})
    {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(s_server->port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // If the socket or the connect fails, -1 is returned and any open descriptor is closed.
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            if (fd >= 0)
                ::close(fd);
            return -1;
        }
        // MSG_NOSIGNAL makes a send to a closed connection fail with an error instead of raising
        // SIGPIPE.
        if (!text.empty() && ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(text.size())) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    // What the server sends until it closes the connection (a bound of ten
    // seconds, not a wait: it returns when the server closes).
    static std::string readUntilClosed(int fd)
    {
        // A receive time-out of 10 s makes `recv` fail rather than block for ever if the server
        // never closes.
        timeval bound { 10, 0 };
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
        std::string text;
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
            text.append(buffer, static_cast<size_t>(n));
        // Only an orderly close (`recv` returning 0) gives the text back. A time-out or error ends
        // the loop with -1, which is reported as "(still open)".
        return n == 0 ? text : "(still open)";
    }
};

TEST_F(DemoServerLimitsTest, HalfOpenConnectionsNeitherStarveTheServerNorStayOpen)
{
    std::vector<int> idle;
    std::vector<int> partial;
    // The 40 idle connections send nothing; the 16 partial ones send a request line and a header
    // but never the blank line that ends the head.
    for (int i = 0; i < 40; ++i)
        idle.push_back(openConnection());
    for (int i = 0; i < 16; ++i)
        partial.push_back(openConnection("POST /orvel-web/api/box/list HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    for (int fd : idle)
        ASSERT_GE(fd, 0);
    for (int fd : partial)
        ASSERT_GE(fd, 0);

    // A real request is answered while all of them are open.
    auto quick = std::make_unique<httplib::Client>("127.0.0.1", s_server->port());
    quick->set_connection_timeout(3);
    quick->set_read_timeout(3);
    auto res = quick->Post("/orvel-web/api/user/add",
        Json { { "head", head(0) }, { "body", { { "feature", Json::object() } } } }.dump(), "text/html");
    // The user/add request must be answered within 3 s while all 56 connections are held.
    ASSERT_TRUE(res) << "no answer while half-open connections were open";
    EXPECT_EQ(Json::parse(res->body)["result"]["code"], 1);

    // Those that started a request and went quiet are closed after the
    // read time-out.
    for (int fd : partial) {
        // Each partial request must be closed by the server after its 1 s read time-out. The idle
        // ones are only closed here, not checked.
        EXPECT_NE(readUntilClosed(fd), "(still open)");
        ::close(fd);
    }
    for (int fd : idle)
        ::close(fd);
}

TEST_F(DemoServerLimitsTest, UploadedPhotosKeepWithinTheirMemory)
{
    int64_t stbId = 0;
    int64_t uid = login(&stbId);
    std::string stbNo = body(api("photo/list", head(uid, stbId)))["stbNo"].get<std::string>();
    // 3 + 700 × 1024 = 716803 bytes, the size the refusal's log line names.
    auto photo = [](char fill) { return "\xFF\xD8\xFF" + std::string(700 * 1024, fill); };

    Json first = checkUpload(stbNo, "a.jpg", photo('a'));
    ASSERT_EQ(first["flag"], 1);
    ASSERT_EQ(sendUpload(first, "a.jpg", photo('a'), crcOf(photo('a'))), "true");

    // 1.4 MB would not fit in 1 MB.
    EXPECT_EQ(checkUpload(stbNo, "b.jpg", photo('b'))["flag"], 0);
    EXPECT_TRUE(s_server->waitForLog("src=b.jpg size=716803 refused: upload memory full"));

    // Deleting the first photo makes room again.
    Reply deleted = api("photo/delete", head(uid, stbId), { { "source", "photo" }, { "ids", Json::array({ first["uploadId"] }) } });
    ASSERT_EQ(code(deleted), 1);
    Json second = checkUpload(stbNo, "b.jpg", photo('b'));
    ASSERT_EQ(second["flag"], 1);
    EXPECT_EQ(sendUpload(second, "b.jpg", photo('b'), crcOf(photo('b'))), "true");

    // Parts other than the file are small; a larger one is read, dropped and refused.
    Json third = checkUpload(stbNo, "c.jpg", "tiny");
    ASSERT_EQ(third["flag"], 1);
    httplib::MultipartFormDataItems parts = {
        { "crc", "", std::to_string(crcOf("tiny")), "application/octet-stream" },
        { "uploadId", "", std::to_string(third["uploadId"].get<int64_t>()), "application/octet-stream" },
        { "orvelTag", std::string(5000, 'x'), "", "application/octet-stream" },
        { "filename", "tiny", "c.jpg", "application/octet-stream" },
    };
    auto res = client()->Post("/skupload/uploadFile", parts);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->get_header_value("check"), "false");
    EXPECT_TRUE(s_server->waitForLog("refused: a part is too large"));

    // A body beyond the size of any photo is refused before it is read.
    int fd = openConnection("POST /skupload/uploadFile HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                            "Content-Type: multipart/form-data; boundary=b\r\nContent-Length: 41943040\r\n\r\n");
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(readUntilClosed(fd).starts_with("HTTP/1.1 413"));
    ::close(fd);
}

TEST(DemoServerOptionsTest, LimitsOutsideTheirRangesAreRefused)
{
    // Each of these option pairs is out of range or not a number, and the server must refuse to
    // start with it.
    const std::vector<std::vector<std::string>> bad = {
        { "--workers", "0" }, { "--workers", "5000" }, { "--read-timeout", "0" }, { "--upload-cap", "lots" },
        { "--upload-cap", "-1" },
    };
    for (const auto& args : bad) {
        DemoServerProcess server(args);
        EXPECT_FALSE(server.isRunning()) << args[0] << " " << args[1];
    }
    // Values inside their ranges start the server.
    DemoServerProcess fine({ "--workers", "2", "--read-timeout", "30", "--upload-cap", "64" });
    EXPECT_TRUE(fine.isRunning()) << fine.error();
}

namespace {

// The width and height a PNG's header declares.
std::pair<uint32_t, uint32_t> pngSize(const std::string& png)
{
    // Reads four bytes at `offset` as a big-endian number. `at` throws if the text is shorter than
    // 24 bytes.
    auto at = [&](size_t offset) {
        uint32_t value = 0;
        for (size_t i = 0; i < 4; ++i)
            value = (value << 8) | static_cast<unsigned char>(png.at(offset + i));
        return value;
    };
    // In a PNG, the width sits at byte 16 and the height at byte 20, inside the IHDR chunk after
    // the 8-byte signature and the chunk's length and type.
    return { at(16), at(20) };
}

TEST(DemoServerOptionsTest, PictureAddressesServeTheSizeOrTheFileAskedFor)
{
    DemoServerProcess sized({ "--poster-size", "300" });
    ASSERT_TRUE(sized.isRunning()) << sized.error();
    httplib::Client client("127.0.0.1", sized.port());
    client.set_read_timeout(20);
    auto poster = client.Get("/media/image/poster/v1001.png");
    auto banner = client.Get("/media/image/banner/v1002.png");
    ASSERT_TRUE(poster && banner);
    EXPECT_EQ(poster->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(pngSize(poster->body), std::make_pair(300u, 300u));
    EXPECT_EQ(pngSize(banner->body), std::make_pair(300u, 300u));
    // Both pictures come at the size asked for, yet their bytes differ.
    EXPECT_NE(poster->body, banner->body); // one picture for each address

    // The process id in the name keeps parallel runs from writing to the same file.
    const auto file = std::filesystem::temp_directory_path() / ("skarvo-poster-" + std::to_string(::getpid()) + ".jpg");
    const std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(100, 'j');
    std::ofstream(file, std::ios::binary) << jpeg;
    DemoServerProcess fromFile({ "--poster-file", file.string() });
    ASSERT_TRUE(fromFile.isRunning()) << fromFile.error();
    httplib::Client other("127.0.0.1", fromFile.port());
    // With a poster file given, every picture path serves the file's bytes as `image/jpeg`,
    // whatever its kind or extension.
    for (const char* path : { "/media/image/poster/v1001.png", "/media/image/tile/v1003.png" }) {
        auto served = other.Get(path);
        ASSERT_TRUE(served) << path;
        EXPECT_EQ(served->body, jpeg) << path;
        EXPECT_EQ(served->get_header_value("Content-Type"), "image/jpeg") << path;
    }
    // The file is removed here, so the `--poster-file` case below names a file that no longer
    // exists.
    std::filesystem::remove(file);

    for (const auto& args : std::vector<std::vector<std::string>> {
             { "--poster-size", "8" }, { "--poster-size", "9000" }, { "--poster-file", file.string() } }) {
        DemoServerProcess refused(args);
        EXPECT_FALSE(refused.isRunning()) << args[0] << " " << args[1];
    }
}

} // namespace
