// The mapping rules every record class shares, shown on a few real records.

#include "model/JSONMapper.h"
#include "model/LMQBoxModel.h"
#include "model/LMQCateModel.h"
#include "model/LMQHomeModel.h"
#include "model/LMQItemDataModel.h"
#include "model/LMQLiveDateModel.h"
#include "model/LMQLiveListBill.h"
#include "model/LMQSearchItemModel.h"
#include "model/LMQShowDetailModel.h"
#include "model/LMQVersionModel.h"
#include "platform/core/Error.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>

namespace {

// A guide day whose required integer "current" holds value.
std::shared_ptr<LMQLiveDateModel> dayWithCurrent(const Json& value)
{
    // code and name are valid texts, so only current decides whether the day maps.
    return LMQLiveDateModel::fromJSON(Json { { "code", "20140514" }, { "name", "周三" }, { "current", value } });
}

TEST(JSONMapperTest, IntegerFieldTakesIntegralNumbersAndDecimalTexts)
{
    struct Case {
        Json value;
        std::optional<std::int64_t> expected; // none: the record does not map
    };
    // Accepted are integral numbers, booleans as 0 and 1, and decimal text with an optional sign;
    // 2^53 + 1 stays exact both as a number and as text. Rejected are fractions, values outside
    // int64 such as INT64_MAX + 1 or its text, text with any other character including a leading
    // space, empty or sign-only text, and arrays, objects or null. Since current is required, a
    // rejection means no record.
    const Case cases[] = {
        { 1, 1 },
        { -7, -7 },
        { 2.0, 2 },
        { true, 1 },
        { false, 0 },
        { "1", 1 },
        { "+3", 3 },
        { "-12", -12 },
        { Json(INT64_MAX), INT64_MAX },
        { Json(INT64_MIN), INT64_MIN },
        { "9007199254740993", 9007199254740993 },
        { Json(9007199254740993), 9007199254740993 },
        { 2.5, std::nullopt },
        { 1e300, std::nullopt },
        { Json(static_cast<std::uint64_t>(INT64_MAX) + 1), std::nullopt },
        { "9223372036854775808", std::nullopt },
        { "1a", std::nullopt },
        { " 1", std::nullopt },
        { "", std::nullopt },
        { "+", std::nullopt },
        { Json::array(), std::nullopt },
        { Json::object(), std::nullopt },
        { nullptr, std::nullopt },
    };
    // Each value's dump is streamed with a failure, so the failing case is named.
    for (const auto& c : cases) {
        auto day = dayWithCurrent(c.value);
        if (!c.expected) {
            EXPECT_FALSE(day) << c.value.dump();
            continue;
        }
        ASSERT_TRUE(day) << c.value.dump();
        EXPECT_EQ(day->current(), *c.expected) << c.value.dump();
    }
}

TEST(JSONMapperTest, TextFieldTakesTextsAndNumbersAsDecimalText)
{
    struct Case {
        Json value;
        std::optional<std::string> expected;
    };
    // Numbers become their decimal text: UINT64_MAX gives 18446744073709551615, 1.5 gives 1.5 and
    // true gives 1. Arrays, objects and null fail the required code, so no day maps.
    const Case cases[] = {
        { "20140514", "20140514" },
        { "", "" },
        { 20140514, "20140514" },
        { -3, "-3" },
        { Json(UINT64_MAX), "18446744073709551615" },
        { 1.5, "1.5" },
        { true, "1" },
        { Json::array(), std::nullopt },
        { Json::object(), std::nullopt },
        { nullptr, std::nullopt },
    };
    for (const auto& c : cases) {
        auto day = LMQLiveDateModel::fromJSON(Json { { "code", c.value }, { "name", "周三" }, { "current", 1 } });
        if (!c.expected) {
            EXPECT_FALSE(day) << c.value.dump();
            continue;
        }
        ASSERT_TRUE(day) << c.value.dump();
        EXPECT_EQ(day->code(), *c.expected) << c.value.dump();
    }
}

TEST(JSONMapperTest, TextOnlyFieldTakesATextAlone)
{
    struct Case {
        Json value;
        std::string expected; // the optional field stays empty for what it does not take
    };
    // Only a JSON text is taken: the number 5 leaves the optional url empty while the text "5" is
    // kept, and the record maps either way.
    const Case cases[] = {
        { "http://demo.test/d", "http://demo.test/d" },
        { "5", "5" },
        { 5, "" },
        { 1.5, "" },
        { true, "" },
        { Json::array({ "http://demo.test/d" }), "" },
        { Json::object(), "" },
    };
    for (const auto& c : cases) {
        auto offer = LMQVersionModel::fromJSON(Json { { "url", c.value } });
        ASSERT_TRUE(offer) << c.value.dump();
        EXPECT_EQ(offer->url(), c.expected) << c.value.dump();
    }
    auto offer = LMQVersionModel::fromJSON(Json { { "url", "http://demo.test/d" } });
    EXPECT_EQ(offer->toDictionary()["url"], "http://demo.test/d") << "written as the text it is";
}

TEST(JSONMapperTest, NumberFieldKeepsTheNumberItWasGiven)
{
    // The lambda dereferences without a check; this relies on a detail mapping whatever cateId
    // holds, since the field is optional.
    auto cateIdOf = [](const Json& value) { return LMQShowDetailModel::fromJSON(Json { { "cateId", value } })->cateId(); };

    // Integral input, whether number or text, is kept as an int64; a fraction or decimal text as a
    // double; UINT64_MAX as an unsigned value.
    EXPECT_EQ(cateIdOf(102), JSONNumber(std::int64_t { 102 }));
    EXPECT_EQ(cateIdOf("102"), JSONNumber(std::int64_t { 102 }));
    EXPECT_EQ(cateIdOf(1.5), JSONNumber(1.5));
    EXPECT_EQ(cateIdOf("2.25"), JSONNumber(2.25));
    EXPECT_EQ(cateIdOf(Json(UINT64_MAX)), JSONNumber(std::uint64_t { UINT64_MAX }));
    // Optional: text that is no number, or a list, leaves it empty.
    EXPECT_TRUE(cateIdOf("abc").isEmpty());
    // 1e999 is out of double range and also leaves the field empty.
    EXPECT_TRUE(cateIdOf("1e999").isEmpty());
    EXPECT_TRUE(cateIdOf(Json::array()).isEmpty());

    auto detail = LMQShowDetailModel::fromJSON(Json { { "cateId", 1.5 } });
    EXPECT_EQ(detail->toDictionary()["cateId"], 1.5);
    // longLongValue truncates 1.5 to 1, while int64Value gives nothing for 1e300, which has no
    // int64 form.
    EXPECT_EQ(JSONNumber(1.5).longLongValue(), 1);
    EXPECT_EQ(JSONNumber(1e300).int64Value(), std::nullopt);
}

TEST(JSONMapperTest, IntegersBeyondDoublePrecisionStayExact)
{
    const std::int64_t big = 9007199254740993; // 2^53 + 1
    // Read from text, so the id never passes through a double; 2^53 + 1 is the first integer a
    // double cannot hold.
    auto box = LMQBoxModel::fromJSONString(R"({"id": 9007199254740993, "status": 1})");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->id(), big);

    // The written text must hold the exact digits, and reading it again gives the same id.
    std::string text = box->toJSONString();
    EXPECT_NE(text.find("9007199254740993"), std::string::npos) << text;
    auto again = LMQBoxModel::fromJSONString(text);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->id(), big);
}

TEST(JSONMapperTest, OptionalFieldOfAWrongKindStaysEmpty)
{
    // name and image are of the wrong kind and stay empty; the record still maps with cateId 7.
    auto tile = LMQItemDataModel::fromJSON(Json { { "name", Json::object() }, { "image", Json::array() }, { "cateId", 7 } });
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->name(), "");
    EXPECT_EQ(tile->image(), "");
    EXPECT_EQ(tile->cateId(), 7);
}

TEST(JSONMapperTest, ValuesThatAreNoObjectAndBadTextGiveNoRecordAndAnError)
{
    // Nothing at all (a reply without a body) is told from a value of another kind.
    struct Case {
        Json value;
        std::int64_t code;
    };
    // null and an empty array give kErrorEmpty, while a non-empty array, a text or a number give
    // kErrorNotAnObject; every case has the JSONModel domain and no message.
    const Case cases[] = { { Json(), JSONMapper::kErrorEmpty }, { Json::array(), JSONMapper::kErrorEmpty },
        { Json::array({ 1 }), JSONMapper::kErrorNotAnObject }, { Json("x"), JSONMapper::kErrorNotAnObject },
        { Json(1), JSONMapper::kErrorNotAnObject } };
    for (const Case& c : cases) {
        core::Error error;
        EXPECT_FALSE(LMQBoxModel::fromJSON(c.value, &error)) << c.value.dump();
        EXPECT_EQ(error.domain, "JSONModel");
        EXPECT_EQ(error.code, c.code) << c.value.dump();
        EXPECT_FALSE(error.hasMsg());
    }
    // Empty text, malformed JSON, a top-level array, truncated input and an invalid byte each give
    // no record.
    for (const char* text : { "", "not json", "[{\"id\":1,\"status\":1}]", "{\"id\":1,", "\xff" })
        EXPECT_FALSE(LMQBoxModel::fromJSONString(text)) << text;
}

TEST(JSONMapperTest, ErrorNamesTheRequiredFieldThatFailed)
{
    core::Error error;
    // A missing required key gives code 2, and one of the wrong kind gives code 3; each
    // description quotes the key that failed.
    EXPECT_FALSE(LMQBoxModel::fromJSON(Json { { "id", 3 } }, &error));
    EXPECT_EQ(error.code, 2);
    EXPECT_NE(error.description.find("\"status\""), std::string::npos) << error.description;

    EXPECT_FALSE(LMQBoxModel::fromJSON(Json { { "id", "three" }, { "status", 1 } }, &error));
    EXPECT_EQ(error.code, 3);
    EXPECT_NE(error.description.find("\"id\""), std::string::npos) << error.description;

    // A null required key counts as missing.
    EXPECT_FALSE(LMQBoxModel::fromJSON(Json { { "id", nullptr }, { "status", 1 } }));
}

TEST(JSONMapperTest, NestedRecordThatDoesNotMapLeavesAnOptionalFieldEmpty)
{
    Json body = { { "total", 1 }, { "list", Json::array() } };
    // A condition object without what it needs, a text and an array each leave condition unset,
    // while the record maps and writes no condition key.
    for (const Json& condition : { Json { { "orders", Json::array() } }, Json("area"), Json::array() }) {
        body["condition"] = condition;
        auto cate = LMQCateModel::fromJSON(body);
        ASSERT_TRUE(cate) << condition.dump();
        EXPECT_FALSE(cate->condition()) << condition.dump();
        EXPECT_FALSE(cate->toDictionary().contains("condition"));
    }
}

TEST(JSONMapperTest, RequiredListOfAWrongKindFailsTheRecord)
{
    // Each required list must be an array: an object or a text fails the whole home record, and
    // two empty arrays succeed.
    EXPECT_FALSE(LMQHomeModel::fromJSON(Json { { "adList", Json::object() }, { "cateList", Json::array() } }));
    EXPECT_FALSE(LMQHomeModel::fromJSON(Json { { "adList", Json::array() }, { "cateList", "none" } }));
    EXPECT_TRUE(LMQHomeModel::fromJSON(Json { { "adList", Json::array() }, { "cateList", Json::array() } }));
}

TEST(JSONMapperTest, TextListKeepsTextsAndNumbersAndSkipsTheRest)
{
    // Texts are kept and numbers and true become text ("2014" and "1"); null, objects and arrays
    // are skipped. A text in place of the list gives an empty list.
    Json hit = { { "title", "港湾灯火" }, { "type", 0 }, { "mode", 0 },
        { "tags", { "剧情", 2014, nullptr, Json::object(), Json::array(), true } } };
    auto item = LMQSearchItemModel::fromJSON(hit);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->tags(), (std::vector<std::string> { "剧情", "2014", "1" }));

    hit["tags"] = "剧情";
    item = LMQSearchItemModel::fromJSON(hit);
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->tags().empty());
}

TEST(JSONMapperTest, WritingLeavesOutEmptyOptionalsAndFieldsNotFromJSON)
{
    auto bill = LMQLiveListBill::create();
    // billFlag is not from JSON and is never written, so the bill writes an empty object.
    bill->setBillFlag(1);
    EXPECT_EQ(bill->toDictionary(), Json::object());

    auto detail = LMQShowDetailModel::create();
    EXPECT_EQ(detail->toJSONString(), "{}");

    // Required fields are written even when empty, so the text maps again.
    auto day = LMQLiveDateModel::create();
    // A new day writes empty code and name and current 0, and that text maps back.
    EXPECT_EQ(day->toDictionary(), (Json { { "code", "" }, { "name", "" }, { "current", 0 } }));
    EXPECT_TRUE(LMQLiveDateModel::fromJSONString(day->toJSONString()));

    // Elements that do not map are not written; an optional list of only
    // such elements is left out like an empty one, a required one stays [].
    auto guide = LMQLiveListBill::fromJSONString(R"({"list": [{"name": "新闻"}, 3]})");
    ASSERT_TRUE(guide);
    EXPECT_TRUE(guide->list().isEmpty());
    EXPECT_EQ(guide->toDictionary(), Json::object());
    auto home = LMQHomeModel::fromJSONString(R"({"adList": [{"id": "v1"}], "cateList": []})");
    ASSERT_TRUE(home);
    EXPECT_EQ(home->toDictionary(), (Json { { "adList", Json::array() }, { "cateList", Json::array() } }));

    auto tile = LMQItemDataModel::create();
    // isNetPath is not written; only cateId appears.
    tile->setIsNetPath(true);
    tile->setCateId(9);
    EXPECT_EQ(tile->toDictionary(), (Json { { "cateId", 9 } }));
}

TEST(JSONMapperTest, TextWithBadUTF8SetByTheAppStillWritesOut)
{
    auto day = LMQLiveDateModel::create();
    day->setName("bad \xff text");
    // Despite the invalid byte in name, toJSONString must give text that maps back to a day.
    std::string text = day->toJSONString();
    EXPECT_TRUE(LMQLiveDateModel::fromJSONString(text)) << text;
}

} // namespace
