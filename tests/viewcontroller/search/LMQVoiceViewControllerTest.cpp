/*
 * Tests the voice search screen with a scripted speech engine and the same faked server. open()
 * presents the screen with a VoiceOpener as its delegate, and the screen's first appearance starts
 * a dictation. The script plays out as the test advances time, and the heard phrase is sent as a
 * search. The reply decides the outcome: one hit opens a page over the voice screen, several hits
 * dismiss the screen and hand the model to the opener, and no hits or failures show why and
 * re-enable the listen button. The last two suites check the result-JSON reader and the text
 * cleaning directly.
 */
#include "viewcontroller/search/LMQVoiceViewController.h"

#include "manager/LMQDBManager.h"
#include "model/LMQSearchModel.h"
#include "model/LMQShowDetailModel.h"
#include "platform/services/speech/ScriptedSpeechEngine.h"
#include "platform/services/speech/SpeechRecognizer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "model/LMQLiveItemModel.h"
#include "viewcontroller/detail/LMQDetailViewController.h"
#include "viewcontroller/live/LMQLiveDetailViewController.h"
#include "viewcontroller/search/ISRDataHelper.h"
#include "viewcontroller/search/LMQVoiceViewControllerDelegate.h"

#include "SearchScreenFixture.h"

namespace {

using Dictation = services::ScriptedSpeechEngine::Dictation;

// An opener that answers one of the two delegate operations, or neither.
class VoiceOpener : public LMQVoiceViewControllerDelegate {
public:
    // Picks which delegate operation returns true; Neither makes both return false.
    enum class Answers { Jump, InPlace, Neither };
    explicit VoiceOpener(Answers answers)
        : m_answers(answers)
    {
    }

    bool jumpToSearchVC(const std::shared_ptr<LMQSearchModel>& model, const std::string& showT,
        const std::string& text) override
    {
        return heard(Answers::Jump, "jump", model, showT, text);
    }
    bool searchVCData(const std::shared_ptr<LMQSearchModel>& model, const std::string& showT,
        const std::string& text) override
    {
        return heard(Answers::InPlace, "in place", model, showT, text);
    }

    std::vector<std::string> calls;
    std::shared_ptr<LMQSearchModel> heardModel;
    // Whether the voice screen was still up when the call came.
    bool voiceStillShown { false };
    std::shared_ptr<ui::ViewController> host;

private:
    // A call of the kind not chosen returns false and records nothing. voiceStillShown records
    // whether the host still presents a screen at the moment of the call.
    bool heard(Answers kind, const char* name, const std::shared_ptr<LMQSearchModel>& reply, const std::string& showT,
        const std::string& text)
    {
        if (m_answers != kind)
            return false;
        calls.push_back(std::string(name) + " " + showT + " " + text);
        heardModel = reply;
        voiceStillShown = host && host->presentedViewController();
        return true;
    }

    Answers m_answers;
};

class LMQVoiceViewControllerTest : public test::SearchScreenFixture {
protected:
    void SetUp() override
    {
        SearchScreenFixture::SetUp();
        state->logInWithBoxes(nlohmann::json::array());
        engine = std::make_shared<services::ScriptedSpeechEngine>();
        // The recognizer wraps the scripted engine. The screen sets its dictation parameters,
        // which the first test reads back.
        recognizer = services::SpeechRecognizer::createUtility("appid=test,timeout=20000", engine);
    }

    // Opens the voice screen as a tab does; its first appearance listens.
    void open(VoiceOpener::Answers answers = VoiceOpener::Answers::Jump)
    {
        opener = std::make_shared<VoiceOpener>(answers);
        // Set before presenting, so heard() can check the host during the screen's own calls.
        opener->host = host;
        screen = LMQVoiceViewController::create(opener);
        present(screen);
        promptLabel = driver.find<ui::Label>("prompt");
        tipLabel = driver.find<ui::Label>("tip");
        listen = driver.find<ui::Button>("listen");
        spinner = driver.find<ui::ImageView>("spinner");
        // An ASSERT inside a void helper returns only from open(); the calling test still carries
        // on.
        ASSERT_TRUE(promptLabel && tipLabel && listen && spinner);
    }

    std::string title() const { return promptLabel->text(); }
    // Returns "(hidden)" so a hidden label never compares equal to an expected empty tip.
    std::string tip() const { return tipLabel->isHidden() ? "(hidden)" : tipLabel->text(); }

    std::shared_ptr<services::ScriptedSpeechEngine> engine;
    std::shared_ptr<services::SpeechRecognizer> recognizer;
    std::shared_ptr<VoiceOpener> opener;
    std::shared_ptr<LMQVoiceViewController> screen;
    // The screen's views, found by their identifiers once it shows.
    std::shared_ptr<ui::Label> promptLabel;
    std::shared_ptr<ui::Label> tipLabel;
    std::shared_ptr<ui::Button> listen;
    std::shared_ptr<ui::ImageView> spinner;
};

TEST_F(LMQVoiceViewControllerTest, ListensOnFirstShowWithTheDictationSettingsAndSearchesThePhrase)
{
    engine->enqueue(Dictation::saying("sports news"));
    open();
    EXPECT_EQ(engine->startCount(), 1);
    // The screen has set end-of-speech silence to 500 ms and the speech timeout to 3000 ms.
    EXPECT_EQ(recognizer->parameter("vad_eos"), "500");
    EXPECT_EQ(recognizer->parameter("speech_timeout"), "3000");
    // Listen stays disabled while dictation or the search runs.
    EXPECT_FALSE(listen->isEnabled());

    advance(2);
    // Unlike the search screen, the voice search sends only the keyword, with no source or page.
    EXPECT_EQ(lastBody("search"), (nlohmann::json { { "keyWord", "sports news" } }));
    EXPECT_EQ(title(), "您想看\"sports news\"");
    EXPECT_EQ(tip(), "正在识别...");
    EXPECT_FALSE(spinner->isHidden());
    EXPECT_FALSE(listen->isEnabled());
}

TEST_F(LMQVoiceViewControllerTest, OneHitOpensItsProgrammeOverTheVoiceScreen)
{
    engine->enqueue(Dictation::saying("sports news"));
    open();
    advance(2);
    auto one = reply(hits(1));
    one["list"][0]["tags"] = { "资讯", "每日更新" };
    answerLast("search", one);
    core::MainLoop::main().runPending();

    auto detail = std::dynamic_pointer_cast<LMQDetailViewController>(screen->presentedViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->reqDetailModel()->id(), "t1");
    EXPECT_EQ(detail->reqDetailModel()->tags(), (std::vector<std::string> { "资讯", "每日更新" }));
    EXPECT_EQ(tip(), "正在为您进入详情页");
    // Once a page opens, the title shows the bare phrase and the opener is not called.
    EXPECT_EQ(title(), "sports news");
    EXPECT_TRUE(opener->calls.empty());
    // Every successful reply is kept in the search history with its source.
    const auto stored = LMQDBManager::getSearchHistorys();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["title"], "sports news");

    // Back from the page: idle, and nothing listens by itself.
    screen->dismissViewController(false);
    core::MainLoop::main().runPending();
    // Coming back does not start a second dictation; the screen returns to its prompt and an
    // enabled button.
    EXPECT_EQ(engine->startCount(), 1);
    EXPECT_EQ(title(), LMQVoiceViewController::kPrompt);
    EXPECT_TRUE(listen->isEnabled());
}

TEST_F(LMQVoiceViewControllerTest, OneChannelHitOpensTheLiveChannelPageOnIt)
{
    engine->enqueue(Dictation::saying("news"));
    open();
    advance(2);
    answerLast("search", reply(hits(1, "live")));
    core::MainLoop::main().runPending();
    auto live = std::dynamic_pointer_cast<LMQLiveDetailViewController>(screen->presentedViewController());
    ASSERT_TRUE(live);
    ASSERT_EQ(live->selectArray().size(), 1u);
    EXPECT_EQ(live->selectArray()[0]->title(), "节目1");
    // A single channel opens the live page with that channel as the only item, at index 0.
    EXPECT_EQ(live->preSelectItemIndex(), 0);
}

TEST_F(LMQVoiceViewControllerTest, SeveralHitsLeaveTheScreenThenReachTheOpenerOnce)
{
    // Each mode gets a fresh opener and screen through open(). Every mode, Neither included,
    // dismisses the voice screen.
    for (auto answers : { VoiceOpener::Answers::Jump, VoiceOpener::Answers::InPlace, VoiceOpener::Answers::Neither }) {
        engine->enqueue(Dictation::saying("news"));
        open(answers);
        advance(2);
        auto several = reply(hits(3, "varno"));
        answerLast("search", several);
        core::MainLoop::main().runPending();

        EXPECT_EQ(host->presentedViewController(), nullptr);
        if (answers == VoiceOpener::Answers::Neither) {
            EXPECT_TRUE(opener->calls.empty());
            continue;
        }
        const std::string how = answers == VoiceOpener::Answers::Jump ? "jump" : "in place";
        EXPECT_EQ(opener->calls, (std::vector<std::string> { how + " varno news" }));
        // The voice screen is gone before the opener hears of the reply.
        EXPECT_FALSE(opener->voiceStillShown);
        ASSERT_TRUE(opener->heardModel);
        EXPECT_EQ(opener->heardModel->list().count(), 3u);
    }
}

TEST_F(LMQVoiceViewControllerTest, RepliesWithoutHitsAndFailuresSayWhyAndLeaveTheButtonReady)
{
    enum class Outcome { NoHits, Recommendations, ServerMessage, ServerEmptyMessage, LostConnection, UnreadableReply };
    struct Case {
        Outcome outcome;
        std::string tip;
        std::string title;
    };
    const std::string asked = "您想看\"news\"";
    const std::vector<Case> cases {
        { Outcome::NoHits, "对不起，无数据，请重新找一个", "news" },
        { Outcome::Recommendations, "对不起，无数据，请重新找一个", LMQVoiceViewController::kPrompt },
        { Outcome::ServerMessage, "没有找到", asked },
        // A failure without a message to show leaves the tip line empty.
        { Outcome::ServerEmptyMessage, "", asked },
        { Outcome::LostConnection, "", asked },
        { Outcome::UnreadableReply, "网络异常", asked },
    };
    for (const auto& c : cases) {
        engine->enqueue(Dictation::saying("news"));
        open();
        advance(2);
        // Taken before the switch so every branch answers this same request.
        const auto sentAt = apiRequests("search").back();
        switch (c.outcome) {
        case Outcome::NoHits:
            answer(sentAt, reply(nlohmann::json::array()));
            break;
        case Outcome::Recommendations:
            answer(sentAt, reply(hits(1), "1"));
            break;
        case Outcome::ServerMessage:
            // An HTTP 200 whose body carries a nonzero result code; runPending delivers it.
            fake->respond(sentAt, 200, "application/json", R"({"result":{"code":1404,"msg":"没有找到"},"body":{}})");
            core::MainLoop::main().runPending();
            break;
        case Outcome::ServerEmptyMessage:
            fake->respond(sentAt, 200, "application/json", R"({"result":{"code":1404,"msg":""},"body":{}})");
            core::MainLoop::main().runPending();
            break;
        case Outcome::LostConnection:
            failLast("search");
            break;
        case Outcome::UnreadableReply:
            answer(sentAt, "no result");
            break;
        }
        const int which = static_cast<int>(c.outcome);
        EXPECT_EQ(tip(), c.tip) << which;
        EXPECT_EQ(title(), c.title) << which;
        EXPECT_TRUE(listen->isEnabled()) << which;
        EXPECT_TRUE(spinner->isHidden()) << which;
        EXPECT_EQ(screen->presentedViewController(), nullptr) << which;
        // Dismissed so the next case presents a fresh screen and starts a new dictation.
        host->dismissViewController(false);
    }
}

TEST_F(LMQVoiceViewControllerTest, ARefusedSearchIsLoggedWithTheServersCodeAndMessage)
{
    test::LogCapture log;
    engine->enqueue(Dictation::saying("news"));
    open();
    advance(2);
    refuseLast("search", 1404, "没有找到");
    EXPECT_TRUE(log.contains("voice search failed: server 1404 \"没有找到\"")) << log.text();
}

TEST_F(LMQVoiceViewControllerTest, DictationsThatGiveNoTextSayWhy)
{
    struct Case {
        const char* name;
        Dictation dictation;
        bool startFails;
        std::string title;
        std::string tip;
    };
    const std::vector<Case> cases {
        { "too quiet", Dictation().volume(0.1, 5).volume(0.2, 0).result(0.5, "", true).completed(0.6), false,
            "声音太小，请大生点！", "" },
        { "silence", Dictation().volume(0.1, 12).result(0.5, "", true).completed(0.6), false, "您没有说话！", "" },
        { "punctuation only", Dictation().result(0.5, "。，", true).completed(0.6), false, "您没有说话！", "" },
        { "engine error", Dictation::failing(20101), false, LMQVoiceViewController::kPrompt, "识别错误" },
        { "no start", Dictation(), true, "语音识别无法开启", "" },
    };
    for (const auto& c : cases) {
        engine->setStartFails(c.startFails);
        engine->enqueue(c.dictation);
        open();
        advance(2);
        EXPECT_EQ(title(), c.title) << c.name;
        // Reads the label itself rather than tip(), so these checks ignore whether it is hidden.
        EXPECT_EQ(tipLabel->text(), c.tip) << c.name;
        EXPECT_TRUE(listen->isEnabled()) << c.name;
        EXPECT_TRUE(apiRequests("search").empty()) << c.name;
        host->dismissViewController(false);
    }
}

TEST_F(LMQVoiceViewControllerTest, APartialResultEndsTheDictationAndLaterResultsAreIgnored)
{
    engine->enqueue(Dictation().result(0.3, "sports", false).result(0.6, "weather", true).completed(0.7));
    open();
    advance(2);
    EXPECT_EQ(engine->stopCount(), 1);
    // The first partial result stops and cancels the engine once each, so the later "weather"
    // result never searches.
    EXPECT_EQ(engine->cancelCount(), 1);
    ASSERT_EQ(apiRequests("search").size(), 1u);
    EXPECT_EQ(lastBody("search")["keyWord"], "sports");
    // A result arriving while the search runs does not search again.
    screen->onResults(nlohmann::json::array({ { { R"({"ws":[{"cw":[{"w":"weather"}]}]})", 90 } } }), true);
    EXPECT_EQ(apiRequests("search").size(), 1u);
    EXPECT_EQ(title(), "您想看\"sports\"");
}

// Tapping close aborts the running request. A reply delivered after the screen is released reaches
// neither the opener nor the screen.
TEST_F(LMQVoiceViewControllerTest, ClosingCancelsTheSearchAndALateReplyChangesNothing)
{
    engine->enqueue(Dictation::saying("news"));
    open();
    advance(2);
    ASSERT_EQ(apiRequests("search").size(), 1u);
    ASSERT_TRUE(driver.tapId("close"));
    advance(1);
    EXPECT_EQ(host->presentedViewController(), nullptr);
    EXPECT_TRUE(fake->isAborted(apiRequests("search").back()));
    std::weak_ptr<LMQVoiceViewController> gone = screen;
    screen.reset();
    answerLast("search", reply(hits(3)));
    core::MainLoop::main().runPending();
    EXPECT_TRUE(opener->calls.empty());
    EXPECT_TRUE(gone.expired());
}

TEST(ISRDataHelperTest, ReadsEveryCandidateOfEveryWordInOrder)
{
    struct Case {
        std::string json;
        std::string text;
    };
    // The reader joins every "w" of every "cw" candidate of each "ws" word, in order, and ignores
    // other keys. A body cut off mid-word gives the words read before the cut. A top-level array,
    // non-string words, an empty body and non-JSON all give an empty string.
    const std::vector<Case> cases {
        { R"({"sn":1,"ls":true,"bg":0,"ed":0,"ws":[{"bg":0,"cw":[{"w":"sports","sc":0.91}]},{"bg":0,"cw":[{"w":" news","sc":0.88}]}]})",
            "sports news" },
        { R"({"ws":[{"cw":[{"w":"新闻"},{"w":"联播"}]},{"cw":[{"w":"。"}]}]})", "新闻联播。" },
        { R"({"ws":[{"cw":[{"w":"sports"}]},{"cw":[{"w":" news"}]}],"ws2":[{"cw":[{"w":"x"}]}]})", "sports news" },
        { R"({"ws":[{"cw":[{"w":"cut"}]},{"cw":[{"w":" sho)", "cut" },
        { R"([{"ws":[{"cw":[{"w":"array"}]}]}])", "" },
        { R"({"w":"top","ws":[{"w":"word level","cw":[{"w":1},{"x":"y"}]}]})", "" },
        { "", "" },
        { "not json", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ISRDataHelper::shareInstance().getResultFromJson(c.json), c.text) << c.json;
}

TEST(LMQVoiceViewControllerTextTest, CleansTheRecognisedTextOfItsEdges)
{
    // Builds the smallest body the reader accepts: one word with one candidate.
    auto wrap = [](const std::string& words) {
        return nlohmann::json({ { "ws", { { { "cw", { { { "w", words } } } } } } } }).dump();
    };
    struct Case {
        std::string words;
        std::string cleaned;
    };
    // Edges lose white space, including U+3000, and punctuation. The full-width marks inside
    // "天气？预报！" are removed as well, while the ASCII comma inside "sports, news" stays.
    const std::vector<Case> cases {
        { "，新闻联播。", "新闻联播" },
        { " sports, news. ", "sports, news" },
        { "天气？预报！", "天气预报" },
        { "?!.,", "" },
        { "  \n ", "" },
        { "\u3000新闻联播\u3000", "新闻联播" },
        { "\u3000，新闻。\u3000", "新闻" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(LMQVoiceViewController::cleanedText(wrap(c.words)), c.cleaned) << c.words;
}

} // namespace
