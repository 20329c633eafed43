/*
 * Runs a text script of user steps against the application through an automation driver, one step
 * per line. The file is read (at most 1 MiB), then parse turns every non-blank, non-'#' line into
 * a Step through parseLine and a small Cursor tokenizer. Any malformed line stops the run before a
 * single step acts. Otherwise runText hands the steps in order to runStep, which maps each Kind
 * onto a driver call. The first failure, or a stop requested through stop(), ends the run; fail
 * records it as the Problem that failure() answers, and report prints progress.
 */
#include "app/ScriptRunner.h"

#include "app/OutputFolder.h"
#include "app/ScreenRegistry.h"
#include "platform/automation/Driver.h"
#include "platform/core/FileDescriptor.h"
#include "platform/pictures/ImageLoader.h"
#include "platform/pictures/ThumbnailMaker.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A day of waiting is surely a typo; it would stall an unattended run.
constexpr double kLongestWait = 24 * 60 * 60;
// How long `wait "TEXT"` waits when the step names no limit: room for a
// busy machine, and no cost when the text comes quickly.
constexpr double kDefaultTextWait = 30;
// No script is this long; a larger file is no script (or no end: /dev/zero).
constexpr std::size_t kLargestScript = 1024 * 1024;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Screen coordinates far outside any display are typos as well.
constexpr double kLargestCoordinate = 100000;
// How far a swipe step moves the finger, sideways and up or down.
constexpr double kSwipeAcross = 200;
constexpr double kSwipeAlong = 300;

// Reads one line left to right; it holds a reference, so the line must outlive it. Callers save
// pos and assign it back to re-read a word they have already consumed.
struct Cursor {
    const std::string& text;
    size_t pos { 0 };

    // Only space, tab and CR count as blanks; lines come from getline, so they hold no newline.
    void skipSpaces()
    {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\r'))
            ++pos;
    }
    // Trailing blanks count as the end, so "pull   " has nothing after it.
    bool atEnd()
    {
        skipSpaces();
        return pos >= text.size();
    }
    // Answers an empty string at the end of the line. A word ends only at a blank, so a quote
    // inside it, as in ab"c, stays part of the word.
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
    // The whole word must be a finite number: "3s" fails because end != last, and "inf" or "nan"
    // parse but fail isfinite. from_chars takes no leading '+', so one is stepped over first;
    // "+2.5" gives 2.5.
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

// %g writes the shortest usual form for failure messages: 30 gives "30" and 2.5 gives "2.5".
std::string secondsText(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Answers the step, or nullopt with error set to the first problem. Each branch consumes its own
// arguments; the shared check at the end then rejects any text left over.
std::optional<app::ScriptRunner::Step> parseLine(const std::string& line, int number, std::string& error)
{
    Cursor cur { line };
    app::ScriptRunner::Step step;
    step.line = number;
    const std::string command = cur.word();

    // Fills numbers[0] to numbers[count-1] in order, stopping at the first missing, malformed or
    // out-of-range value.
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

    // Accepts 0 to kLongestWait inclusive; the message spells out that limit as 86400 seconds.
    auto waitSeconds = [&](double& into) {
        auto v = cur.number(error);
        if (!v)
            return false;
        if (*v < 0 || *v > kLongestWait) {
            error = "wait takes 0 to 86400 seconds";
            return false;
        }
        into = *v;
        return true;
    };

    if (command == "wait") {
        cur.skipSpaces();
        // Saved because word() below consumes the next word, which for `wait "TEXT"` and `wait 5`
        // has to be read again.
        const std::size_t afterWait = cur.pos;
        const std::string what = cur.word();
        const bool forScreen = what == "screen";
        const bool untilGone = what == "gone";
        if (what == "images" || what == "still") {
            step.kind = what == "images" ? app::ScriptRunner::Kind::WaitImages : app::ScriptRunner::Kind::WaitStill;
            // A limit after "images" or "still" is optional; without it the wait uses the same 30
            // seconds as a text wait.
            step.numbers[0] = kDefaultTextWait;
            if (!cur.atEnd() && !waitSeconds(step.numbers[0]))
                return std::nullopt;
        } else if (forScreen || untilGone || (cur.pos = afterWait, cur.pos < line.size() && line[cur.pos] == '"')) {
            step.kind = forScreen ? app::ScriptRunner::Kind::WaitScreen
                : untilGone       ? app::ScriptRunner::Kind::WaitTextGone
                                  : app::ScriptRunner::Kind::WaitText;
            auto t = cur.quoted(error);
            if (!t)
                return std::nullopt;
            step.text = *t;
            step.numbers[0] = kDefaultTextWait;
            if (!cur.atEnd() && !waitSeconds(step.numbers[0]))
                return std::nullopt;
        } else {
            step.kind = app::ScriptRunner::Kind::Wait;
            if (!waitSeconds(step.numbers[0]))
                return std::nullopt;
        }
    } else if (command == "tap") {
        cur.skipSpaces();
        const std::size_t afterTap = cur.pos;
        if (cur.pos < line.size() && line[cur.pos] == '"') {
            step.kind = app::ScriptRunner::Kind::TapText;
            auto t = cur.quoted(error);
            if (!t)
                return std::nullopt;
            step.text = *t;
        } else if (cur.word() == "id") {
            step.kind = app::ScriptRunner::Kind::TapId;
            auto t = cur.quoted(error);
            if (!t)
                return std::nullopt;
            step.text = *t;
        } else {
            // word() consumed the first coordinate while testing for "id". For example, "tap 120
            // 40" reads "120", resets pos, then takes 120 and 40.
            cur.pos = afterTap;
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
        // Only one axis is set and the other stays 0: "left" gives (-200, 0) and "down" gives (0,
        // 300).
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
        // The only word allowed after the text is "sideways".
        if (!cur.atEnd()) {
            if (cur.word() != "sideways") {
                error = "scroll takes a text, then 'sideways' for a horizontal list";
                return std::nullopt;
            }
            step.kind = app::ScriptRunner::Kind::ScrollSideways;
        }
    } else if (command == "pull") {
        step.kind = app::ScriptRunner::Kind::Pull;
        if (!cur.atEnd()) {
            if (cur.word() != "up") {
                error = "pull takes nothing, or 'up' for the load-more footer";
                return std::nullopt;
            }
            step.kind = app::ScriptRunner::Kind::PullUp;
        }
    } else if (command == "submit") {
        step.kind = app::ScriptRunner::Kind::Submit;
    } else if (command == "open") {
        step.kind = app::ScriptRunner::Kind::Open;
        auto t = cur.quoted(error);
        if (!t)
            return std::nullopt;
        // Unknown screens and too many arguments are caught here, while parsing, so the mistake
        // fails the script before any step runs.
        if (!app::ScreenRegistry::shared().contains(*t)) {
            error = "no screen is called '" + *t + "'";
            return std::nullopt;
        }
        step.text = *t;
        while (!cur.atEnd()) {
            auto argument = cur.quoted(error);
            if (!argument)
                return std::nullopt;
            step.arguments.push_back(*argument);
        }
        if (step.arguments.size() > app::ScreenRegistry::shared().maxArguments(step.text)) {
            error = "'" + step.text + "' takes at most " + std::to_string(app::ScreenRegistry::shared().maxArguments(step.text))
                + " texts after its name";
            return std::nullopt;
        }
    } else if (command == "type" || command == "expect") {
        step.kind = command == "type" ? app::ScriptRunner::Kind::Type : app::ScriptRunner::Kind::Expect;
        cur.skipSpaces();
        // For "type", the && short-circuits before word(), and pos is reset anyway, so the quoted
        // text is read from the start.
        const std::size_t afterCommand = cur.pos;
        if (command == "expect" && cur.word() == "id")
            step.kind = app::ScriptRunner::Kind::ExpectId;
        else
            cur.pos = afterCommand;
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
        // Checked at parse time as well, so a bad name fails the whole script instead of a step
        // partway through.
        if (!app::OutputFolder::isConfinedName(*f)) {
            error = "the file name '" + *f + "' must be relative, without '..'";
            return std::nullopt;
        }
        step.text = *f;
    } else {
        error = "unknown step '" + command + "'";
        return std::nullopt;
    }
    // Applies to every kind, so "submit now" or "tap 1 2 3" is rejected.
    if (!cur.atEnd()) {
        error = "unexpected text after the step";
        return std::nullopt;
    }
    return step;
}

} // namespace

namespace app {

// The driver is held by reference and must outlive the runner.
ScriptRunner::ScriptRunner(automation::Driver& driver)
    : m_driver(driver)
{
}

// With no key window, an empty one with a plain root controller is made key and visible, so steps
// still have a window to act on. The driver is bound to that window, and the exit code is
// runFile's.
int ScriptRunner::runOnKeyWindow(const std::filesystem::path& script)
{
    auto window = ui::Window::keyWindow();
    if (!window) {
        window = ui::Window::create();
        window->setRootViewController(ui::ViewController::create());
        window->makeKeyAndVisible();
    }
    automation::Driver driver(window);
    ScriptRunner runner(driver);
    return runner.runFile(script);
}

// Every malformed line is collected, not only the first. Blank and comment lines still advance
// number, so each problem names its line in the file.
std::vector<ScriptRunner::Step> ScriptRunner::parse(const std::string& script, std::vector<Problem>& problems)
{
    std::vector<Step> steps;
    // The mark is removed only at the very start; anywhere else it stays part of the line.
    std::istringstream in(script.starts_with(kByteOrderMark) ? script.substr(kByteOrderMark.size()) : script);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.ends_with('\r'))
            line.pop_back(); // written on a system that ends lines with CR LF
        Cursor cur { line };
        // atEnd leaves pos at the first non-blank character, so indented '#' comments are skipped
        // too.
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
    std::string error;
    auto text = readScript(path, error);
    if (!text) {
        fail(0, error);
        return 2;
    }
    // Only an output folder still at its default follows the script. For example, "tests/a.txt"
    // writes under "tests", while "a.txt" has an empty parent and keeps ".". The new folder stays
    // set for later runs.
    if (m_outputDirectory == ".") {
        auto folder = path.parent_path();
        if (!folder.empty())
            m_outputDirectory = folder;
    }
    return runText(*text);
}

std::optional<std::string> ScriptRunner::readScript(const std::filesystem::path& path, std::string& error)
{
    const core::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.isOpen()) {
        error = "cannot read the script " + path.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    struct stat info {};
    // A folder opens read-only without error, so it is rejected here before read() is tried on it.
    if (::fstat(file.get(), &info) != 0 || S_ISDIR(info.st_mode)) {
        error = "cannot read the script " + path.string() + ": it is a folder";
        return std::nullopt;
    }
    std::string text;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        // A read interrupted by a signal is retried instead of failing the script.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = "cannot read the script " + path.string() + ": " + std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
        // The size is checked after each 64 KiB chunk, so an endless source stops shortly after 1
        // MiB instead of filling memory.
        if (text.size() > kLargestScript) {
            error = "the script " + path.string() + " is larger than " + std::to_string(kLargestScript / 1024) + " KiB";
            return std::nullopt;
        }
    }
    return text;
}

// Nothing runs unless the whole script parses. All problems are reported, the first becomes
// failure(), and the run answers 2.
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
        // Once a stop has been requested, runStep is skipped and the step fails below with the
        // stop reason.
        if (!m_stopReason && !runStep(step))
            return 1;
        // A run stopped before the step fails there, and so does a step that
        // cannot fail (a wait of seconds, a tap or drag at a point) when the
        // run was stopped under it.
        if (m_stopReason) {
            fail(step.line, *m_stopReason);
            return 1;
        }
    }
    // Reached only when every step ran and no stop arrived; the count is the number of parsed
    // steps, not of lines.
    report("script passed: " + std::to_string(steps.size()) + " steps");
    return 0;
}

void ScriptRunner::stop(const std::string& why)
{
    // The first reason is kept, but every call still stops the driver, so the wait under way
    // returns.
    if (!m_stopReason)
        m_stopReason = why + ": the script stops here";
    m_driver.stop();
}

// Answers whether the step passed; a failed step has already been recorded by fail().
bool ScriptRunner::runStep(const Step& step)
{
    // Whether the step passed; a failure is reported with the step's line.
    auto passed = [&](bool ok, const std::string& why) {
        if (!ok)
            fail(step.line, why);
        return ok;
    };
    // Built once for the failure messages of the text-based steps.
    const std::string quoted = "\"" + step.text + "\"";
    switch (step.kind) {
    case Kind::Wait:
        m_driver.wait(step.numbers[0]);
        return true;
    case Kind::WaitText:
        return passed(m_driver.waitForText(step.text, step.numbers[0]),
            quoted + " did not show within " + secondsText(step.numbers[0]) + " seconds");
    case Kind::WaitTextGone:
        return passed(m_driver.waitForTextGone(step.text, step.numbers[0]),
            quoted + " still showed after " + secondsText(step.numbers[0]) + " seconds");
    case Kind::WaitScreen:
        return passed(m_driver.waitForScreen(step.text, step.numbers[0]),
            "no " + step.text + " showed within " + secondsText(step.numbers[0]) + " seconds");
    // Passes only when the shared loader has no fetch in flight and every thumbnail maker is idle,
    // polled by waitUntil up to the step's seconds.
    case Kind::WaitImages:
        // What the screen's lists asked for in the layout just done is asked
        // on the loop's next turn: let it be asked first.
        m_driver.settle();
        return passed(m_driver.waitUntil(
                          [] {
                              return pictures::ImageLoader::sharedInstance()->fetchesInFlight() == 0
                                  && pictures::ThumbnailMaker::allIdle();
                          },
                          step.numbers[0]),
            "pictures were still loading after " + secondsText(step.numbers[0]) + " seconds");
    case Kind::WaitStill:
        return passed(m_driver.waitUntil([this] { return m_driver.isStill(); }, step.numbers[0]),
            "the screen still moved after " + secondsText(step.numbers[0]) + " seconds");
    case Kind::TapText:
        return passed(m_driver.tap(step.text), "no visible view shows " + quoted + " to tap");
    case Kind::TapId:
        return passed(m_driver.tapId(step.text), "no visible view has the identifier " + quoted + " to tap");
    case Kind::TapPoint:
        m_driver.tap(ui::Point(step.numbers[0], step.numbers[1]));
        return true;
    case Kind::Press:
        return passed(m_driver.pressAlertButton(step.text), "no alert or action sheet has a button " + quoted);
    case Kind::Swipe:
        return passed(m_driver.swipe(step.text, step.numbers[0], step.numbers[1]), "no visible view shows " + quoted + " to swipe");
    case Kind::Scroll:
        return passed(m_driver.scrollToText(step.text), "scrolling the list never showed " + quoted);
    case Kind::ScrollSideways:
        return passed(m_driver.scrollSidewaysToText(step.text), "scrolling the lists sideways never showed " + quoted);
    case Kind::Pull:
        return passed(m_driver.pullToRefresh(), "no visible list can be pulled to refresh");
    case Kind::PullUp:
        return passed(m_driver.pullUpToLoadMore(nullptr, true), "no visible list can be pulled up to load more");
    case Kind::Type:
        return passed(m_driver.type(step.text), "no text field is being edited");
    case Kind::Submit:
        return passed(m_driver.submit(), "no text field is being edited with its return key enabled");
    case Kind::Open:
        // The registry builds the screen from its name and the arguments checked at parse time.
        return passed(m_driver.show(ScreenRegistry::shared().make(step.text, step.arguments)), "cannot open " + step.text);
    case Kind::Drag:
        m_driver.drag(ui::Point(step.numbers[0], step.numbers[1]), ui::Point(step.numbers[2], step.numbers[3]));
        return true;
    case Kind::Expect:
        return passed(m_driver.findView(step.text) != nullptr, "expected " + quoted + " but no visible view shows it");
    case Kind::ExpectId:
        return passed(m_driver.findVisible(step.text) != nullptr,
            "expected the identifier " + quoted + " but no visible view has it");
    case Kind::Snapshot:
    case Kind::Dump: {
        std::string bytes;
        if (step.kind == Kind::Dump) {
            bytes = m_driver.dump();
        } else {
            const auto png = m_driver.snapshotPng();
            // An empty PNG is taken to mean there is no window; nothing is written then.
            if (!passed(!png.empty(), "no window to snapshot"))
                return false;
            bytes.assign(png.begin(), png.end());
        }
        std::string error;
        // The step passes only if OutputFolder wrote the file; its error text becomes the failure
        // message.
        const bool written = OutputFolder(m_outputDirectory).write(step.text, bytes, &error);
        return passed(written, error);
    }
    }
    // Reached only for a Kind value the switch does not list; it answers false without calling
    // fail.
    return false;
}

void ScriptRunner::report(const std::string& message) const
{
    // A set on_report replaces standard error entirely.
    if (on_report) {
        on_report(message);
        return;
    }
    std::fprintf(stderr, "%s\n", message.c_str());
}

void ScriptRunner::fail(int line, const std::string& message)
{
    // A step that failed because the run was stopped failed for that.
    m_failure = Problem { line, m_stopReason ? *m_stopReason : message };
    report(line > 0 ? "line " + std::to_string(line) + ": " + m_failure->message : m_failure->message);
}

} // namespace app
