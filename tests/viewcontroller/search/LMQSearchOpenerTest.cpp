/*
 * Tests how tab screens open search screens. On both the home and live tabs, the header's search
 * and history buttons present those screens as roots of a navigation controller with a hidden bar.
 * The voice button presents the voice screen directly, with the tab as its delegate and a
 * horizontal flip transition. jumpToSearchVC with several voice hits presents a search screen
 * already filled with the keyword, type and results, without making a search request. SetUp logs
 * in with no boxes and installs a scripted speech engine for the voice screen.
 */
#include "viewcontroller/search/LMQSearchOpener.h"

#include "model/LMQSearchModel.h"
#include "platform/services/speech/ScriptedSpeechEngine.h"
#include "platform/services/speech/SpeechRecognizer.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "view/LMQTabHeaderView.h"
#include "viewcontroller/home/LMQHomeViewController.h"
#include "viewcontroller/live/LMQLiveViewController.h"
#include "viewcontroller/search/LMQPlayHistoryViewController.h"
#include "viewcontroller/search/LMQSearchViewController.h"
#include "viewcontroller/search/LMQVoiceViewController.h"

#include "SearchScreenFixture.h"

namespace {

class LMQSearchOpenerTest : public test::SearchScreenFixture {
protected:
    void SetUp() override
    {
        SearchScreenFixture::SetUp();
        state->logInWithBoxes(nlohmann::json::array());
        services::SpeechRecognizer::createUtility("appid=test", std::make_shared<services::ScriptedSpeechEngine>());
    }

    // The tab's header button tapped; answers the screen it presented.
    std::shared_ptr<ui::ViewController> tapOn(LMQTabViewController& tab, const std::shared_ptr<ui::Button>& button)
    {
        EXPECT_TRUE(driver.tap(button));
        core::MainLoop::main().runPending();
        auto shown = tab.presentedViewController();
        // Dismisses whatever was presented so the next button on the same tab can present; the
        // result is null if nothing was shown.
        if (shown)
            tab.dismissViewController(false);
        core::MainLoop::main().runPending();
        return shown;
    }

    template <class Screen>
    static std::shared_ptr<Screen> rootOf(const std::shared_ptr<ui::ViewController>& shown)
    {
        auto container = std::dynamic_pointer_cast<ui::NavigationController>(shown);
        // Gives null unless the shown screen is a navigation controller with a hidden bar and at
        // least one screen; otherwise it casts that controller's first screen.
        if (!container || container->viewControllers().empty() || !container->isNavigationBarHidden())
            return nullptr;
        return std::dynamic_pointer_cast<Screen>(container->viewControllers().front());
    }
};

TEST_F(LMQSearchOpenerTest, EveryTabHeaderOpensSearchVoiceAndHistory)
{
    const std::vector<std::shared_ptr<LMQTabViewController>> tabs { LMQHomeViewController::create(),
        LMQLiveViewController::create() };
    for (const auto& tab : tabs) {
        present(tab);
        const auto& header = tab->headerView();
        ASSERT_TRUE(header);

        EXPECT_TRUE(rootOf<LMQSearchViewController>(tapOn(*tab, header->searchBGBtn())));
        EXPECT_TRUE(rootOf<LMQPlayHistoryViewController>(tapOn(*tab, header->historyBtn())));
        auto voice = std::dynamic_pointer_cast<LMQVoiceViewController>(tapOn(*tab, header->audioBtn()));
        ASSERT_TRUE(voice);
        EXPECT_EQ(voice->delegate(), std::dynamic_pointer_cast<LMQVoiceViewControllerDelegate>(tab));
        EXPECT_EQ(voice->modalTransitionStyle(), ui::ModalTransitionStyle::FlipHorizontal);
        // The tab itself is dismissed so the next tab is presented on the host in its place.
        host->dismissViewController(false);
    }
}

TEST_F(LMQSearchOpenerTest, ATabAnswersSeveralVoiceHitsWithAPresetSearchScreenAndNoRequest)
{
    auto tab = LMQLiveViewController::create();
    present(tab);
    // Counts the search requests made before the jump, so only new ones are compared.
    const auto before = apiRequests("search").size();
    auto model = LMQSearchModel::fromJSON(reply(hits(3, "varno")));
    ASSERT_TRUE(tab->jumpToSearchVC(model, "varno", "news"));
    core::MainLoop::main().runPending();
    auto search = rootOf<LMQSearchViewController>(tab->presentedViewController());
    ASSERT_TRUE(search);
    // The "varno" type selects type index 2.
    EXPECT_EQ(search->selectTypeIndex(), 2u);
    EXPECT_EQ(driver.find<ui::TextField>("keyword")->text(), "news");
    EXPECT_EQ(driver.find<ui::TableView>("resultList")->numberOfRows(0), 3);
    // The three rows come from the given model, so no search request is added.
    EXPECT_EQ(apiRequests("search").size(), before);
}

} // namespace
