#include "app/CommandLine.h"

#include <cmath>
#include <cstdlib>

namespace app {

namespace {

bool fail(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

// Reads a value given as "--name=value" or as the next argument.
bool takeValue(const std::vector<std::string>& args, size_t& i, const std::optional<std::string>& inlineValue,
    const std::string& name, std::string& value, std::string* error)
{
    if (inlineValue) {
        value = *inlineValue;
    } else {
        if (i + 1 >= args.size())
            return fail(error, name + " needs a value");
        value = args[++i];
    }
    if (value.empty())
        return fail(error, name + " needs a value");
    return true;
}

} // namespace

std::optional<CommandLine> CommandLine::parse(const std::vector<std::string>& args, std::string* error)
{
    CommandLine line;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        std::string value;
        if ((name == "--headless" || name == "--help" || name == "-h") && inlineValue) {
            fail(error, name + " takes no value");
            return std::nullopt;
        }
        if (name == "--headless") {
            line.headless = true;
        } else if (name == "--help" || name == "-h") {
            line.help = true;
        } else if (name == "--script") {
            if (!takeValue(args, i, inlineValue, name, value, error))
                return std::nullopt;
            line.script = value;
        } else if (name == "--run-for") {
            if (!takeValue(args, i, inlineValue, name, value, error))
                return std::nullopt;
            char* end = nullptr;
            double seconds = std::strtod(value.c_str(), &end);
            if (!end || *end != '\0' || !std::isfinite(seconds) || seconds < 0) {
                fail(error, "--run-for needs a number of seconds, not \"" + value + "\"");
                return std::nullopt;
            }
            line.runFor = seconds;
        } else if (name.rfind("-", 0) == 0) {
            fail(error, "unknown option " + name);
            return std::nullopt;
        } else {
            fail(error, "unexpected argument \"" + name + "\"");
            return std::nullopt;
        }
    }
    return line;
}

std::optional<CommandLine> CommandLine::parse(int argc, char** argv, std::string* error)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i] ? argv[i] : "");
    return parse(args, error);
}

std::string CommandLine::usage(const std::string& program)
{
    return "usage: " + program + " [--headless] [--script FILE] [--run-for SECONDS] [--help]\n"
           "  --headless          run without a window (needed: there is no desktop window yet)\n"
           "  --script FILE       run the steps in FILE\n"
           "  --run-for SECONDS   quit after SECONDS\n"
           "  --help              show this text\n"
           "Settings come from the environment or <config>/skarvo.conf: SKARVO_API_HOST,\n"
           "SKARVO_UPLOAD_HOST, SKARVO_HOME, and the keys and device profile.\n";
}

} // namespace app
