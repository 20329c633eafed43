#include "additions/DictionaryToString.h"
#include "additions/StringtoJSONObject.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

TEST(JsonTextTest, OnlyObjectsAndArraysParse)
{
    const char* nulls[] = { "", "12", "\"text\"", "true", "null", "{", "[1,]", "{\"a\":}", "{} x", "{'a':1}" };
    for (const char* text : nulls)
        EXPECT_TRUE(toJSONObject(text).is_null()) << text;

    EXPECT_TRUE(toJSONObject("[]").is_array());
    EXPECT_TRUE(toJSONObject(" {\"a\":1} \n").is_object());
}

TEST(JsonTextTest, ObjectTextGivesAnEditableObject)
{
    Json value = toJSONObject(R"({"result":{"code":1,"msg":"成功"},"body":{"list":["a","b"]}})");
    ASSERT_TRUE(value.is_object());
    EXPECT_EQ(value["result"]["msg"], "成功");
    value["result"]["msg"].get_ref<std::string&>() += "!";
    EXPECT_EQ(value["result"]["msg"], "成功!");
}

TEST(JsonTextTest, IntegersStayExactAndNumbersStayApartFromNumericTexts)
{
    const Json value = toJSONObject(
        R"({"id":9007199254740993,"min":-9223372036854775808,"big":18446744073709551615,"text":"12","num":12,"f":1.5})");
    ASSERT_TRUE(value.is_object());
    EXPECT_EQ(value["id"].get<std::int64_t>(), 9007199254740993LL);
    EXPECT_EQ(value["min"].get<std::int64_t>(), INT64_MIN);
    EXPECT_EQ(value["big"].get<std::uint64_t>(), UINT64_MAX);
    EXPECT_TRUE(value["text"].is_string());
    EXPECT_TRUE(value["num"].is_number_integer());
    EXPECT_TRUE(value["f"].is_number_float());

    // And back out through toString unchanged.
    const Json again = toJSONObject(toString(value));
    EXPECT_EQ(again, value);
    EXPECT_NE(toString(value).find("9007199254740993"), std::string::npos);
}

TEST(JsonTextTest, InvalidUtf8IsRefusedNotThrown)
{
    EXPECT_TRUE(toJSONObject("{\"a\":\"\xff\xfe\"}").is_null());
    EXPECT_TRUE(toJSONObject("{\"a\":\"\xc3\"}").is_null());
    EXPECT_TRUE(toJSONObject(std::string("{\"a\":\"x\0y\"}", 11)).is_null());
}

TEST(JsonTextTest, DeepNestingAnswersNullWithoutCrashing)
{
    EXPECT_TRUE(toJSONObject(std::string(100000, '[')).is_null());
    EXPECT_TRUE(toJSONObject(std::string(100000, '[') + std::string(100000, ']')).is_null());
    EXPECT_TRUE(toJSONObject(std::string(100000, '{')).is_null());
    EXPECT_TRUE(toJSONObject("]" + std::string(100000, '[')).is_null());

    // Reasonable nesting still parses, and brackets inside texts do not count.
    EXPECT_TRUE(toJSONObject(std::string(100, '[') + std::string(100, ']')).is_array());
    EXPECT_TRUE(toJSONObject("{\"a\":\"" + std::string(10000, '[') + "\\\"\"}").is_object());
}

TEST(JsonTextTest, ToStringIsPrettyPrintedAndSurvivesBadUtf8)
{
    const Json value = { { "head", { { "uid", 1 } } }, { "body", Json::object() } };
    const std::string text = toString(value);
    EXPECT_NE(text.find('\n'), std::string::npos);
    EXPECT_EQ(Json::parse(text), value);

    // Bytes that are not UTF-8 (from a file or reply) must not throw.
    const Json bad = { { "name", std::string("\xff") } };
    EXPECT_NO_THROW(toString(bad));
    EXPECT_EQ(toString(Json::array()), "[]");
}

TEST(JsonTextTest, TextWithMoreElementsThanTheCapAnswersNullBeforeParsing)
{
    auto arrayOf = [](const std::string& element, std::size_t count) {
        std::string text = "[";
        for (std::size_t i = 0; i < count; ++i)
            text += (i > 0 ? "," : "") + element;
        return text + "]";
    };
    const std::size_t cap = kMaxJSONElements;
    struct Case {
        const char* name;
        std::string text;
        bool parses;
    };
    const std::vector<Case> cases = {
        { "numbers up to the cap", arrayOf("1", cap), true },
        { "one number more", arrayOf("1", cap + 1), false },
        { "empty objects up to the cap", arrayOf("{}", cap), true },
        { "one empty object more", arrayOf("{}", cap + 1), false },
        // Members count as elements, at every depth.
        { "objects of two members, at the cap", arrayOf(R"({"a":1,"b":[]})", cap / 3), true },
        { "objects of two members, over it", arrayOf(R"({"a":1,"b":[]})", cap / 3 + 1), false },
        // Commas and brackets inside texts are no elements.
        { "one text full of commas", "[\"" + std::string(3 * cap, ',') + "\"]", true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(!toJSONObject(c.text).is_null(), c.parses) << c.name;
}
