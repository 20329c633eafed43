#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

using app::CommandLine;

TEST(CommandLineTest, ReadsEveryOptionInBothForms)
{
    std::string error;
    auto line = CommandLine::parse({ "--headless", "--script", "steps.txt", "--run-for=12.5" }, &error);
    ASSERT_TRUE(line) << error;
    EXPECT_TRUE(line->headless);
    EXPECT_EQ(line->script, "steps.txt");
    EXPECT_EQ(line->runFor, 12.5);
    EXPECT_FALSE(line->help);

    auto empty = CommandLine::parse(std::vector<std::string> {}, &error);
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->headless);
    EXPECT_FALSE(empty->script);
    EXPECT_FALSE(empty->runFor);

    EXPECT_TRUE(CommandLine::parse({ "--help" }, &error)->help);
}

TEST(CommandLineTest, RejectsWhatItDoesNotKnowWithAReason)
{
    struct Case {
        std::vector<std::string> args;
        const char* reason;
    };
    for (const auto& c : std::vector<Case> {
             { { "--verbose" }, "unknown option --verbose" },
             { { "-x" }, "unknown option -x" },
             { { "--script" }, "--script needs a value" },
             { { "--script=" }, "--script needs a value" },
             { { "--run-for", "soon" }, "--run-for needs a number" },
             { { "--run-for", "-1" }, "--run-for needs a number" },
             { { "--run-for", "nan" }, "--run-for needs a number" },
             { { "--headless=yes" }, "takes no value" },
             { { "extra" }, "unexpected argument" },
         }) {
        std::string error;
        EXPECT_FALSE(CommandLine::parse(c.args, &error)) << c.reason;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    EXPECT_NE(CommandLine::usage().find("--run-for SECONDS"), std::string::npos);
}

} // namespace
