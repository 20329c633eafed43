// `skarvo` in a desktop window, through the real binary against the demo
// server: a script clicks through the four tabs in the window, and what the X
// server shows of the window is what the headless snapshots show; a page's
// link opens the programme detail through the page bridge; a programme's
// video moves in the player and its sound reaches the desktop's sound server.
#include "support/ClosedPort.h"
#include "support/DemoServerProcess.h"
#include "support/PrivateSoundServer.h"
#include "support/ReadFile.h"
#include "support/ScreenPicture.h"
#include "support/SkarvoProcess.h"
#include "support/XServer.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The tab bar's four buttons (window points), what each run calls them, the
// screen each shows and a text it shows once its content has come.
struct Tab {
    const char* name;
    int x;
    const char* screen;
    const char* content;
};
const std::vector<Tab> kTabs { { "home", 40, "LMQHomeViewController", "热播电影" },
    { "live", 120, "LMQLiveViewController", "天合综合" }, { "vod", 200, "LMQVODViewController", "天合点播" },
    { "my", 280, "LMQMyViewController", "家庭相册" } };
constexpr int kTabY = 543;

// The player turns the window: 568 x 320 points at scale 2.
constexpr int kLandscapeWidth = 1136;
constexpr int kLandscapeHeight = 640;

bool closeToColour(std::uint32_t pixel, std::array<int, 3> rgb, int tolerance)
{
    const int got[3] = { static_cast<int>((pixel >> 16) & 0xff), static_cast<int>((pixel >> 8) & 0xff),
        static_cast<int>(pixel & 0xff) };
    for (int i = 0; i < 3; ++i) {
        if (std::abs(got[i] - rgb[static_cast<std::size_t>(i)]) > tolerance)
            return false;
    }
    return true;
}

// The demo clip's picture fills the turned window: seven colour bars over
// its top two thirds. True when most of them show (an overlay may cover one).
bool showsTheClip(const test::ScreenPicture& picture)
{
    static constexpr std::array<std::array<int, 3>, 7> bars { { { 191, 191, 191 }, { 191, 191, 0 }, { 0, 191, 191 },
        { 0, 191, 0 }, { 191, 0, 191 }, { 191, 0, 0 }, { 0, 0, 191 } } };
    int shown = 0;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const int x = static_cast<int>((static_cast<double>(i) + 0.5) * picture.width / 7);
        shown += closeToColour(picture.at(x, picture.height * 3 / 10), bars[i], 16) ? 1 : 0;
    }
    return shown >= 5;
}

// The rows of the band below the bars where the clip's square crosses,
// above the player's end bar, in a picture `height` pixels high.
std::pair<int, int> bandRows(int height)
{
    return { height * 69 / 100, height * 78 / 100 };
}

test::ScreenPicture movingBand(const test::ScreenPicture& picture)
{
    test::ScreenPicture band;
    band.width = picture.width;
    const auto [top, bottom] = bandRows(picture.height);
    band.height = bottom - top;
    band.pixels.assign(picture.pixels.begin() + static_cast<std::ptrdiff_t>(top) * picture.width,
        picture.pixels.begin() + static_cast<std::ptrdiff_t>(bottom) * picture.width);
    return band;
}

class SkarvoWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            GTEST_SKIP() << "no X display: this test runs under xvfb-run";
        auto pattern = (fs::temp_directory_path() / "skarvo-window-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        // Not a first run: no guide before the tab bar.
        fs::create_directories(m_folder / "home" / "config");
        std::ofstream(m_folder / "home" / "config" / "defaults.json") << R"({"version": 1.0})";
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }

    std::vector<std::string> env(const std::string& baseUrl) const
    {
        return { "SKARVO_HOME=" + (m_folder / "home").string(), "SKARVO_API_HOST=" + baseUrl,
            "SKARVO_UPLOAD_HOST=" + baseUrl, "SKARVO_NETWORK=wifi", "NO_AT_BRIDGE=1" };
    }

    // Waits for the tab bar after the login, then taps each tab in turn and
    // snapshots it as PREFIX-NAME.png once it shows, resting `hold` seconds
    // on each (time for the X server to be asked what the window shows), and
    // at last goes back to Home. Home, first, is taken as soon as its index
    // and pictures came and the tab bar's fade has ended, before its banner
    // carousel turns for the first time (LMQAutoScrollView::kInterval later),
    // so that both runs show its first banner; the rest comes after it.
    std::string tabScript(const std::string& prefix, double hold) const
    {
        std::ostringstream script;
        script << "wait screen \"ui::TabBarController\" 60\n";
        for (const Tab& tab : kTabs) {
            const bool home = std::string(tab.name) == "home";
            script << "tap " << tab.x << " " << kTabY << "\n"
                   << "wait screen \"" << tab.screen << "\" 60\n"
                   << "wait \"" << tab.content << "\" 60\n";
            // The window's run finds Home's index in the reply cache the
            // headless run left, and fetches it again meanwhile.
            if (home)
                script << "wait gone \"正在刷新…\" 60\n";
            script << "wait images 60\n";
            if (home) {
                script << "wait still\n"
                       << "snapshot " << prefix << "-" << tab.name << ".png\n"
                       << "wait " << hold << "\n";
            } else {
                script << "wait " << hold << "\n"
                       << "snapshot " << prefix << "-" << tab.name << ".png\n";
            }
        }
        script << "tap " << kTabs[0].x << " " << kTabY << "\n"
               << "wait screen \"" << kTabs[0].screen << "\" 60\n"
               << "snapshot " << prefix << "-done.png\n";
        return script.str();
    }

    int run(SkarvoProcess& skarvo, const std::vector<std::string>& args, const std::string& baseUrl)
    {
        if (!skarvo.start(args, env(baseUrl), m_folder.string())) {
            ADD_FAILURE() << skarvo.error();
            return -1;
        }
        return skarvo.wait(120);
    }

    fs::path write(const std::string& name, const std::string& text) const
    {
        std::ofstream(m_folder / name) << text;
        return m_folder / name;
    }

    // The application's window once it shows (60 s at most), or 0.
    static unsigned long waitForWindow(const test::XServer& x)
    {
        unsigned long window = 0;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!(window = x.findWindow("Skarvo")) && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return window;
    }

    // What the X server shows of the application's window once the player
    // has turned it (empty before), and the window found on the way.
    test::ScreenPicture turnedWindow(const test::XServer& x, unsigned long& window) const
    {
        window = x.findWindow("Skarvo");
        int width = 0, height = 0;
        if (window)
            x.windowSize(window, width, height);
        if (width != kLandscapeWidth || height != kLandscapeHeight)
            return {};
        return x.capture(window, width, height);
    }
    // The first picture of the turned window that `done` accepts within
    // `seconds`; empty when none does.
    test::ScreenPicture pollTurnedWindow(const test::XServer& x, unsigned long& window,
        const std::function<bool(const test::ScreenPicture&)>& done, int seconds) const
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < limit) {
            if (auto picture = turnedWindow(x, window); !picture.empty() && done(picture))
                return picture;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return {};
    }

    // Leaves the player as a user does: a tap shows its bars, their back
    // button leaves (tried again while the bars fade in or out), until the
    // script has seen the detail again and written `marker`.
    void backFromThePlayer(const test::XServer& x, unsigned long window, const fs::path& marker) const
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!fs::exists(marker) && std::chrono::steady_clock::now() < limit) {
            if (window) {
                x.movePointer(window, kLandscapeWidth / 2, kLandscapeHeight / 2);
                x.button(1, true);
                x.button(1, false);
                x.sync();
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
                x.movePointer(window, 42, 84);
                x.button(1, true);
                x.button(1, false);
                x.sync();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        }
    }

    // Everything the application logged so far, its daily files in order.
    std::string appLog() const
    {
        std::vector<fs::path> files;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(m_folder / "home" / "cache" / "logs", ec))
            files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        std::string all;
        for (const auto& file : files)
            all += test::readFile(file.string());
        return all;
    }
    // Waits (60 s at most) until the log shows `text` after its first `from`
    // bytes; answers where, or npos.
    std::size_t waitForLog(const std::string& text, std::size_t from) const
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < limit) {
            const std::string log = appLog();
            if (const auto at = log.find(text, std::min(from, log.size())); at != std::string::npos)
                return at;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return std::string::npos;
    }

    fs::path m_folder;
};

// Where each text first shows in `log` (npos when it does not), for
// checking the order of lines.
std::vector<std::size_t> placesIn(const std::string& log, const std::vector<std::string>& texts)
{
    std::vector<std::size_t> places;
    for (const auto& text : texts)
        places.push_back(log.find(text));
    return places;
}

bool inOrder(const std::vector<std::size_t>& places)
{
    return std::find(places.begin(), places.end(), std::string::npos) == places.end()
        && std::is_sorted(places.begin(), places.end());
}

// The episode the player tests play on the phone: the script opens the
// player on it and stays there until the test goes back from it.
constexpr const char* kPlayerScript = "wait screen \"ui::TabBarController\" 60\n"
                                      "open \"LMQDetailViewController\" \"varno\" \"w1201\"\n"
                                      "wait \"第12集\" 60\n"
                                      "tap \"详情\"\n"
                                      "wait \"《合租屋日记》讲述几个年轻人在大城市打拼、相互陪伴的日常。\" 60\n"
                                      "tap \"手机播放\"\n"
                                      "tap \"第3集\"\n"
                                      "wait screen \"MobilePlayKitViewController\" 60\n"
                                      "wait screen \"LMQDetailViewController\" 240\n"
                                      "snapshot back.png\n";

TEST_F(SkarvoWindowTest, AScriptClicksThroughTheTabsInTheWindowAndTheScreenShowsTheSnapshots)
{
    DemoServerProcess server;
    ASSERT_TRUE(server.isRunning()) << server.error();

    // The headless run's pictures of the four tabs, taken as the window's are:
    // once the tab's pictures have come (and after the same rest).
    SkarvoProcess headless;
    ASSERT_EQ(run(headless, { "--headless", "--script", write("headless.txt", tabScript("headless", 2)).string() },
                  server.baseUrl()),
        0) << headless.err();
    std::map<std::string, test::ScreenPicture> expected;
    for (const Tab& tab : kTabs) {
        expected[tab.name] = test::ScreenPicture::fromPng((m_folder / ("headless-" + std::string(tab.name) + ".png")).string());
        ASSERT_EQ(expected[tab.name].width, 640) << tab.name;
    }

    // The same steps in the window, resting on each tab while the X server
    // is asked what the window shows.
    SkarvoProcess windowed;
    ASSERT_TRUE(windowed.start({ "--script", write("window.txt", tabScript("window", 2)).string() }, env(server.baseUrl()),
        m_folder.string()))
        << windowed.error();
    test::XServer x;
    ASSERT_TRUE(x.isOpen());
    std::map<std::string, bool> seen;
    // For a failure's message: the nearest any capture came to each tab, and
    // how many captures had the window's size.
    std::map<std::string, long> nearest;
    int captures = 0;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!fs::exists(m_folder / "window-done.png") && std::chrono::steady_clock::now() < limit) {
        const unsigned long window = x.findWindow("Skarvo");
        int width = 0, height = 0;
        if (window)
            x.windowSize(window, width, height);
        if (width == 640 && height == 1136) {
            const auto picture = x.capture(window, width, height);
            ++captures;
            for (const auto& [name, want] : expected) {
                if (seen[name])
                    continue;
                const long differing = picture.differingPixels(want);
                seen[name] = differing == 0;
                if (!nearest.contains(name) || differing < nearest[name])
                    nearest[name] = differing;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(windowed.wait(60), 0) << windowed.err();
    for (const Tab& tab : kTabs)
        EXPECT_TRUE(seen[tab.name]) << "the X server never showed the " << tab.name << " tab as the snapshot does: "
                                    << captures << " captures at the window's size, the nearest "
                                    << (nearest.contains(tab.name) ? nearest[tab.name] : -1) << " pixels off";

    // The script's own snapshots in the window match the headless ones too.
    for (const Tab& tab : kTabs) {
        const auto own = test::ScreenPicture::fromPng((m_folder / ("window-" + std::string(tab.name) + ".png")).string());
        EXPECT_EQ(own.differingPixels(expected[tab.name]), 0) << tab.name;
    }
}

TEST_F(SkarvoWindowTest, TheWindowGivesTheDesktopTheApplicationsIconAndClass)
{
    // No server is needed: without a network the window shows the retry page.
    SkarvoProcess windowed;
    ASSERT_TRUE(windowed.start({ "--run-for", "120" },
        { "SKARVO_HOME=" + (m_folder / "home").string(), "SKARVO_NETWORK=none", "NO_AT_BRIDGE=1" },
        m_folder.string()))
        << windowed.error();
    test::XServer x;
    ASSERT_TRUE(x.isOpen());
    const unsigned long window = waitForWindow(x);
    ASSERT_NE(window, 0u) << "the window never showed\n" << windowed.err();

    // The desktop picks the size it needs: the small ones for a title bar,
    // larger ones for a task switcher.
    const std::vector<int> widths = x.iconWidths(window);
    for (int size : { 16, 32, 48, 128 })
        EXPECT_NE(std::find(widths.begin(), widths.end(), size), widths.end()) << "no icon " << size << " wide";
    // The desktop entry names this class, so its menu's icon stands for the window.
    EXPECT_EQ(x.windowClass(window), "Skarvo");

    ASSERT_TRUE(windowed.signal(SIGTERM));
    EXPECT_EQ(windowed.wait(60), 0) << windowed.err();
}

TEST_F(SkarvoWindowTest, TheHelpPagesLinkOpensTheProgrammeDetailThroughThePageBridge)
{
    DemoServerProcess server;
    ASSERT_TRUE(server.isRunning()) << server.error();

    // The script opens the help page and waits for the detail that the
    // page's "vdetail_" message presents.
    const auto script = write("help.txt",
        "wait screen \"ui::TabBarController\" 60\n"
        "open \"LMQPWebViewController\"\n"
        "wait screen \"LMQDetailViewController\" 60\n"
        "snapshot detail.png\n");
    SkarvoProcess windowed;
    ASSERT_TRUE(windowed.start({ "--script", script.string() }, env(server.baseUrl()), m_folder.string()))
        << windowed.error();

    // A user's keys on the page: a click into it, Tab to its one link and
    // Return to follow it, until the detail shows (the page may still load).
    test::XServer x;
    ASSERT_TRUE(x.isOpen());
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (!fs::exists(m_folder / "detail.png") && std::chrono::steady_clock::now() < limit) {
        if (const unsigned long window = x.findWindow("Skarvo")) {
            x.movePointer(window, 320, 700);
            x.button(1, true);
            x.button(1, false);
            x.key(XK_Tab);
            x.key(XK_Return);
            x.sync();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    EXPECT_EQ(windowed.wait(60), 0) << windowed.err();
    EXPECT_TRUE(fs::exists(m_folder / "detail.png"));
}

TEST_F(SkarvoWindowTest, AProgrammesVideoMovesInThePlayerInTheWindowAndItsSoundReachesTheSoundServer)
{
    DemoServerProcess server;
    ASSERT_TRUE(server.isRunning()) << server.error();
    // The desktop's sound server, with an ear in the room.
    test::PrivateSoundServer sound((m_folder / "sound").string());
    ASSERT_TRUE(sound.waitUntilReady()) << "pulseaudio (package pulseaudio) is needed";
    ASSERT_TRUE(sound.startRecording((m_folder / "heard.raw").string()))
        << "parecord (package pulseaudio-utils) is needed";
    auto withSound = env(server.baseUrl());
    withSound.push_back("PULSE_SERVER=" + sound.address());

    SkarvoProcess windowed;
    ASSERT_TRUE(windowed.start({ "--script", write("player.txt", kPlayerScript).string() }, withSound,
        m_folder.string()))
        << windowed.error();
    test::XServer x;
    ASSERT_TRUE(x.isOpen());

    unsigned long window = 0;
    const auto pollUntil = [&](const std::function<bool(const test::ScreenPicture&)>& done, int seconds) {
        return pollTurnedWindow(x, window, done, seconds);
    };

    const auto first = pollUntil(showsTheClip, 90);
    ASSERT_FALSE(first.empty()) << "the clip's picture never showed in the window\n" << windowed.err();
    const auto firstBand = movingBand(first);
    const auto later = pollUntil([&](const test::ScreenPicture& picture) {
        return showsTheClip(picture) && movingBand(picture).differingPixels(firstBand) > 100;
    }, 30);
    EXPECT_FALSE(later.empty()) << "the picture in the window stood still";
    // At the video's pace (25 frames a second), not only when something else
    // in the window changes (the position, once a second): over two seconds
    // the X server shows many pictures, as fast as it is asked.
    // Only that band is read: quick enough to see each picture the window
    // shows, also on a busy machine.
    const auto captureBand = [&] {
        const auto [top, bottom] = bandRows(kLandscapeHeight);
        int width = 0, height = 0;
        if (window)
            x.windowSize(window, width, height);
        if (width != kLandscapeWidth || height != kLandscapeHeight)
            return test::ScreenPicture {};
        return x.capture(window, width, bottom - top, top);
    };
    int changes = 0;
    int looks = 0;
    auto previous = movingBand(later);
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
         !later.empty() && std::chrono::steady_clock::now() < until;) {
        if (auto band = captureBand(); !band.empty()) {
            ++looks;
            if (band.differingPixels(previous) > 100) {
                ++changes;
                previous = std::move(band);
            }
        }
    }
    EXPECT_GE(changes, 6) << "the picture in the window changed " << changes << " times in two seconds (" << looks
                          << " looks)";

    backFromThePlayer(x, window, m_folder / "back.png");
    EXPECT_EQ(windowed.wait(60), 0) << windowed.err();

    // The clip's tone (440 Hz at 0.3 of full scale) was heard in the room.
    sound.stopRecording();
    const std::string heard = test::readFile((m_folder / "heard.raw").string());
    int loudest = 0;
    for (std::size_t i = 0; i + 1 < heard.size(); i += 2) {
        const auto sample = static_cast<std::int16_t>(static_cast<unsigned char>(heard[i])
            | static_cast<unsigned>(static_cast<unsigned char>(heard[i + 1])) << 8);
        loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    }
    EXPECT_GT(loudest, 3000) << "the sound server heard " << heard.size() / 2 << " samples, none loud";
}

TEST_F(SkarvoWindowTest, MinimisedThePlayerPausesAndTheSamplerHoldsItsTaskRestoredThePictureMovesAgain)
{
    DemoServerProcess server;
    ASSERT_TRUE(server.isRunning()) << server.error();
    SkarvoProcess windowed;
    ASSERT_TRUE(windowed.start({ "--script", write("player.txt", kPlayerScript).string() }, env(server.baseUrl()),
        m_folder.string()))
        << windowed.error();
    test::XServer x;
    ASSERT_TRUE(x.isOpen());

    // The player turns the focused window.
    unsigned long window = 0;
    ASSERT_FALSE(pollTurnedWindow(x, window, [](const test::ScreenPicture&) { return true; }, 180).empty())
        << "the player never turned the window\n" << windowed.err();
    x.focus(window);
    // The pointer rests over the window: restored, the window first has the
    // focus the pointer gives it, then its own in the same burst of events.
    x.movePointer(window, 200, 200);

    // Minimised while the clip plays, then restored and focused. The clip
    // lasts four seconds: should it have ended before the application went
    // to the background, becoming active starts it again from its start,
    // and the window is minimised once more.
    std::string away, back;
    std::size_t shown = 0;
    for (int round = 0; round < 3 && away.find("playback pauses") == std::string::npos; ++round) {
        ASSERT_FALSE(pollTurnedWindow(x, window, showsTheClip, 90).empty())
            << "the clip's picture never showed in the window\n" << windowed.err();
        shown = appLog().size();
        x.iconify(window);
        ASSERT_NE(waitForLog("application did enter background", shown), std::string::npos) << appLog().substr(shown);
        x.restore(window);
        x.sync();
        x.focus(window);
        ASSERT_NE(waitForLog("application did become active", shown), std::string::npos) << appLog().substr(shown);
        const std::string cycle = appLog().substr(shown);
        const auto returned = std::min(cycle.find("application will enter foreground"), cycle.size());
        away = cycle.substr(0, returned);
        back = cycle.substr(returned);
    }

    // Away: the application resigned active and went to the background,
    // where the location sampler began its background task and the video
    // paused.
    EXPECT_TRUE(inOrder(placesIn(away, { "application will resign active", "application did enter background",
        "background task" })))
        << away;
    EXPECT_TRUE(inOrder(placesIn(away, { "application did enter background", "playback pauses" }))) << away;
    const auto task = away.find("background task ");
    ASSERT_NE(task, std::string::npos) << away;
    const std::string taskName = away.substr(task, away.find(' ', task + 16) - task); // "background task N"
    EXPECT_NE(away.find(taskName + " begins"), std::string::npos) << away;

    // Back: in the foreground, then active; the task ended, and the player
    // plays on.
    EXPECT_TRUE(inOrder(placesIn(back, { "application will enter foreground", "application did become active",
        taskName + " ends" })))
        << back;
    EXPECT_EQ(back.find("application will resign active"), std::string::npos) << back;
    const auto restored = pollTurnedWindow(x, window, showsTheClip, 90);
    ASSERT_FALSE(restored.empty()) << "the picture did not come back\n" << back;
    const auto band = movingBand(restored);
    EXPECT_FALSE(pollTurnedWindow(x, window, [&](const test::ScreenPicture& picture) {
        return showsTheClip(picture) && movingBand(picture).differingPixels(band) > 100;
    }, 90).empty()) << "the picture stood still after the window came back";
    // Long after the restore's events were handled: still no resign since.
    const std::string since = appLog().substr(shown);
    EXPECT_EQ(since.find("application will resign active", since.find("application will enter foreground")),
        std::string::npos)
        << since;

    backFromThePlayer(x, window, m_folder / "back.png");
    EXPECT_EQ(windowed.wait(60), 0) << windowed.err();
}

TEST_F(SkarvoWindowTest, ClosingTheWindowTerminatesTheApplication)
{
    test::ClosedPort nowhere;
    SkarvoProcess windowed;
    ASSERT_TRUE(windowed.start({ "--run-for", "600" }, env(nowhere.baseUrl()), m_folder.string())) << windowed.error();
    test::XServer x;
    ASSERT_TRUE(x.isOpen());
    const unsigned long window = waitForWindow(x);
    ASSERT_TRUE(window) << windowed.err();

    // The close button: the application leaves the screen and terminates.
    x.askToClose(window);
    EXPECT_EQ(windowed.wait(60), 0) << windowed.err();
    const std::string log = appLog();
    const std::string end = log.substr(std::min(log.find("window closed"), log.size()));
    EXPECT_TRUE(inOrder(placesIn(end, { "window closed", "application will resign active",
        "application did enter background", "application will terminate" })))
        << log;
}

TEST_F(SkarvoWindowTest, ClosingTheWindowOrAStopSignalDuringAScriptEndsTheRunAtOnce)
{
    test::ClosedPort nowhere;
    // The close button once the window shows, and SIGTERM as soon as the
    // application starts (before its window shows): the step under way
    // ends, the script fails there, and the application leaves the screen
    // and terminates.
    struct Way {
        bool close;
        const char* logged;
        const char* reported;
    };
    // Each way ends a script that would wait ten minutes: for a text that
    // never shows, or for the time itself.
    struct Run {
        Way way;
        const char* script;
    };
    const Way closing { true, "window closed", "line 1: the window was closed: the script stops here" };
    const Way signalling { false, "window run: signal 15", "line 1: signal 15 arrived: the script stops here" };
    for (const Run& run : { Run { closing, "wait \"从未出现\" 600\n" }, Run { signalling, "wait \"从未出现\" 600\n" },
             Run { closing, "wait 600\n" }, Run { signalling, "wait 600\n" } }) {
        const Way& way = run.way;
        SCOPED_TRACE(std::string(way.logged) + " during " + run.script);
        const std::size_t before = appLog().size();
        SkarvoProcess windowed;
        ASSERT_TRUE(windowed.start({ "--script", write("long.txt", run.script).string() }, env(nowhere.baseUrl()),
            m_folder.string()))
            << windowed.error();
        if (way.close) {
            test::XServer x;
            ASSERT_TRUE(x.isOpen());
            const unsigned long window = waitForWindow(x);
            ASSERT_TRUE(window) << windowed.err();
            x.askToClose(window);
        } else {
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (windowed.err().find(" starting: ") == std::string::npos && std::chrono::steady_clock::now() < limit)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ASSERT_TRUE(windowed.signal(SIGTERM));
        }
        EXPECT_EQ(windowed.wait(60), 1) << windowed.err();
        EXPECT_NE(windowed.err().find(way.reported), std::string::npos) << windowed.err();
        const std::string log = appLog().substr(before);
        const std::string end = log.substr(std::min(log.find(way.logged), log.size()));
        EXPECT_TRUE(inOrder(placesIn(end, { way.logged, "application will resign active",
            "application did enter background", "application will terminate" })))
            << log;
    }
}

} // namespace
