#include "app/ScriptRunner.h"

#include "platform/render/Driver.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// A day of waiting is surely a typo; it would stall an unattended run.
constexpr double kLongestWait = 24 * 60 * 60;
// Screen coordinates far outside any display are typos as well.
constexpr double kLargestCoordinate = 100000;
// How far a swipe step moves the finger, sideways and up or down.
constexpr double kSwipeAcross = 200;
constexpr double kSwipeAlong = 300;

struct Cursor {
    const std::string& text;
    size_t pos { 0 };

    void skipSpaces()
    {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\r'))
            ++pos;
    }
    bool atEnd()
    {
        skipSpaces();
        return pos >= text.size();
    }
    std::string word()
    {
        skipSpaces();
        size_t start = pos;
        while (pos < text.size() && text[pos] != ' ' && text[pos] != '\t' && text[pos] != '\r')
            ++pos;
        return text.substr(start, pos - start);
    }
    // A double-quoted text with \" and \\ escapes.
    std::optional<std::string> quoted(std::string& error)
    {
        skipSpaces();
        if (pos >= text.size() || text[pos] != '"') {
            error = "expected a text in double quotes";
            return std::nullopt;
        }
        ++pos;
        std::string out;
        while (pos < text.size()) {
            char c = text[pos++];
            if (c == '"')
                return out;
            if (c == '\\' && pos < text.size() && (text[pos] == '"' || text[pos] == '\\')) {
                out += text[pos++];
                continue;
            }
            out += c;
        }
        error = "the text has no closing double quote";
        return std::nullopt;
    }
    std::optional<double> number(std::string& error)
    {
        std::string w = word();
        double value = 0;
        const char* first = w.data();
        const char* last = w.data() + w.size();
        if (!w.empty() && *first == '+')
            ++first;
        auto [end, ec] = std::from_chars(first, last, value);
        if (w.empty() || ec != std::errc() || end != last || !std::isfinite(value)) {
            error = w.empty() ? "a number is missing" : "'" + w + "' is not a number";
            return std::nullopt;
        }
        return value;
    }
    // A file name: quoted, or the rest of the line.
    std::optional<std::string> fileName(std::string& error)
    {
        skipSpaces();
        if (pos < text.size() && text[pos] == '"')
            return quoted(error);
        std::string w = word();
        if (w.empty()) {
            error = "a file name is missing";
            return std::nullopt;
        }
        return w;
    }
};

// Output names stay below the output folder: no absolute names, no "..".
bool isConfinedName(const std::string& name)
{
    std::filesystem::path relative(name);
    if (name.empty() || relative.is_absolute() || relative.has_root_name() || relative.has_root_directory())
        return false;
    for (const auto& part : relative) {
        if (part == "..")
            return false;
    }
    return true;
}

std::optional<app::ScriptRunner::Step> parseLine(const std::string& line, int number, std::string& error)
{
    Cursor cur { line };
    app::ScriptRunner::Step step;
    step.line = number;
    const std::string command = cur.word();

    auto coordinates = [&](int count) {
        for (int i = 0; i < count; ++i) {
            auto v = cur.number(error);
            if (!v)
                return false;
            if (std::fabs(*v) > kLargestCoordinate) {
                error = "coordinate out of range";
                return false;
            }
            step.numbers[i] = *v;
        }
        return true;
    };

    if (command == "wait") {
        step.kind = app::ScriptRunner::Kind::Wait;
        auto v = cur.number(error);
        if (!v)
            return std::nullopt;
        if (*v < 0 || *v > kLongestWait) {
            error = "wait takes 0 to 86400 seconds";
            return std::nullopt;
        }
        step.numbers[0] = *v;
    } else if (command == "tap") {
        cur.skipSpaces();
        if (cur.pos < line.size() && line[cur.pos] == '"') {
            step.kind = app::ScriptRunner::Kind::TapText;
            auto t = cur.quoted(error);
            if (!t)
                return std::nullopt;
            step.text = *t;
        } else {
            step.kind = app::ScriptRunner::Kind::TapPoint;
            if (!coordinates(2))
                return std::nullopt;
        }
    } else if (command == "press") {
        step.kind = app::ScriptRunner::Kind::Press;
        auto t = cur.quoted(error);
        if (!t)
            return std::nullopt;
        step.text = *t;
    } else if (command == "swipe") {
        step.kind = app::ScriptRunner::Kind::Swipe;
        auto t = cur.quoted(error);
        if (!t)
            return std::nullopt;
        step.text = *t;
        const std::string direction = cur.word();
        if (direction == "left")
            step.numbers[0] = -kSwipeAcross;
        else if (direction == "right")
            step.numbers[0] = kSwipeAcross;
        else if (direction == "up")
            step.numbers[1] = -kSwipeAlong;
        else if (direction == "down")
            step.numbers[1] = kSwipeAlong;
        else {
            error = "swipe takes a direction: left, right, up or down";
            return std::nullopt;
        }
    } else if (command == "scroll") {
        step.kind = app::ScriptRunner::Kind::Scroll;
        auto t = cur.quoted(error);
        if (!t)
            return std::nullopt;
        step.text = *t;
    } else if (command == "pull") {
        step.kind = app::ScriptRunner::Kind::Pull;
    } else if (command == "type" || command == "expect") {
        step.kind = command == "type" ? app::ScriptRunner::Kind::Type : app::ScriptRunner::Kind::Expect;
        auto t = cur.quoted(error);
        if (!t)
            return std::nullopt;
        step.text = *t;
    } else if (command == "drag") {
        step.kind = app::ScriptRunner::Kind::Drag;
        if (!coordinates(4))
            return std::nullopt;
    } else if (command == "snapshot" || command == "dump") {
        step.kind = command == "snapshot" ? app::ScriptRunner::Kind::Snapshot : app::ScriptRunner::Kind::Dump;
        auto f = cur.fileName(error);
        if (!f)
            return std::nullopt;
        if (!isConfinedName(*f)) {
            error = "the file name '" + *f + "' must be relative, without '..'";
            return std::nullopt;
        }
        step.text = *f;
    } else {
        error = "unknown step '" + command + "'";
        return std::nullopt;
    }
    if (!cur.atEnd()) {
        error = "unexpected text after the step";
        return std::nullopt;
    }
    return step;
}

} // namespace

namespace app {

ScriptRunner::ScriptRunner(render::Driver& driver)
    : m_driver(driver)
{
}

int ScriptRunner::runOnKeyWindow(const std::filesystem::path& script)
{
    auto window = ui::Window::keyWindow();
    if (!window) {
        window = ui::Window::create();
        window->setRootViewController(ui::ViewController::create());
        window->makeKeyAndVisible();
    }
    render::Driver driver(window);
    ScriptRunner runner(driver);
    return runner.runFile(script);
}

std::vector<ScriptRunner::Step> ScriptRunner::parse(const std::string& script, std::vector<Problem>& problems)
{
    std::vector<Step> steps;
    std::istringstream in(script);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        Cursor cur { line };
        if (cur.atEnd() || line[cur.pos] == '#')
            continue;
        std::string error;
        auto step = parseLine(line, number, error);
        if (!step) {
            problems.push_back({ number, error });
            continue;
        }
        steps.push_back(std::move(*step));
    }
    return steps;
}

int ScriptRunner::runFile(const std::filesystem::path& path)
{
    m_failure.reset();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fail(0, "cannot read the script " + path.string());
        return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (m_outputDirectory == ".") {
        auto folder = path.parent_path();
        if (!folder.empty())
            m_outputDirectory = folder;
    }
    return runText(text.str());
}

int ScriptRunner::runText(const std::string& script)
{
    m_failure.reset();
    std::vector<Problem> problems;
    auto steps = parse(script, problems);
    if (!problems.empty()) {
        for (const auto& p : problems)
            report("line " + std::to_string(p.line) + ": " + p.message);
        m_failure = problems.front();
        return 2;
    }
    for (const auto& step : steps) {
        if (!runStep(step))
            return 1;
    }
    report("script passed: " + std::to_string(steps.size()) + " steps");
    return 0;
}

bool ScriptRunner::runStep(const Step& step)
{
    switch (step.kind) {
    case Kind::Wait:
        m_driver.wait(step.numbers[0]);
        return true;
    case Kind::TapText:
        if (!m_driver.tap(step.text)) {
            fail(step.line, "no visible view shows \"" + step.text + "\" to tap");
            return false;
        }
        return true;
    case Kind::Press:
        if (!m_driver.pressAlertButton(step.text)) {
            fail(step.line, "no alert or action sheet has a button \"" + step.text + "\"");
            return false;
        }
        return true;
    case Kind::Swipe:
        if (!m_driver.swipe(step.text, step.numbers[0], step.numbers[1])) {
            fail(step.line, "no visible view shows \"" + step.text + "\" to swipe");
            return false;
        }
        return true;
    case Kind::Scroll:
        if (!m_driver.scrollToText(step.text)) {
            fail(step.line, "scrolling the list never showed \"" + step.text + "\"");
            return false;
        }
        return true;
    case Kind::Pull:
        if (!m_driver.pullToRefresh()) {
            fail(step.line, "no visible list can be pulled to refresh");
            return false;
        }
        return true;
    case Kind::TapPoint:
        m_driver.tap(ui::Point(step.numbers[0], step.numbers[1]));
        return true;
    case Kind::Type:
        if (!m_driver.type(step.text)) {
            fail(step.line, "no text field is being edited");
            return false;
        }
        return true;
    case Kind::Drag:
        m_driver.drag(ui::Point(step.numbers[0], step.numbers[1]), ui::Point(step.numbers[2], step.numbers[3]));
        return true;
    case Kind::Expect:
        if (!m_driver.findView(step.text)) {
            fail(step.line, "expected \"" + step.text + "\" but no visible view shows it");
            return false;
        }
        return true;
    case Kind::Snapshot:
    case Kind::Dump: {
        auto path = outputPath(step.text);
        if (!path) {
            fail(step.line, "the file name '" + step.text + "' must stay inside " + m_outputDirectory.string());
            return false;
        }
        std::string error;
        bool ok = step.kind == Kind::Snapshot ? m_driver.snapshot(*path, &error) : m_driver.dumpToFile(*path, &error);
        if (!ok) {
            fail(step.line, "cannot write " + path->string() + ": " + error);
            return false;
        }
        return true;
    }
    }
    return false;
}

std::optional<std::filesystem::path> ScriptRunner::outputPath(const std::string& name) const
{
    if (!isConfinedName(name))
        return std::nullopt;
    auto full = m_outputDirectory / std::filesystem::path(name).lexically_normal();
    std::error_code ec;
    std::filesystem::create_directories(full.parent_path(), ec);
    return full;
}

void ScriptRunner::report(const std::string& message) const
{
    if (on_report) {
        on_report(message);
        return;
    }
    std::fprintf(stderr, "%s\n", message.c_str());
}

void ScriptRunner::fail(int line, const std::string& message)
{
    m_failure = Problem { line, message };
    report(line > 0 ? "line " + std::to_string(line) + ": " + message : message);
}

} // namespace app
