/*
 * Runs the search screen: a header with the keyword field and source picker, a history panel, a
 * big voice button and the result list, each wired through callbacks bound weakly to the screen.
 * LMQSearchRequests holds the keyword, the model and the page index, and its events drive the
 * progress overlay and the result list. The screen switches between a history class, with the
 * field focused and history shown, and a result class, with results shown. showResultPane enters
 * the result class and keywordCleared returns to history. A preset from the voice screen may
 * arrive before the view loads; applyPreset stores it, and showPreset applies it once the views
 * exist.
 */
#include "viewcontroller/search/LMQSearchViewController.h"

#include "additions/UIColorAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "model/LMQSearchModel.h"
#include "platform/core/MainThread.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunThenOnMain.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/TextField.h"
#include "view/TouchView.h"
#include "viewcontroller/search/LMQSearchHeader.h"
#include "viewcontroller/search/LMQSearchHistoryPanel.h"
#include "viewcontroller/search/LMQSearchOpener.h"
#include "viewcontroller/search/LMQSearchRequests.h"
#include "viewcontroller/search/LMQSearchResultList.h"
#include "viewcontroller/search/LMQSearchSource.h"
#include "viewcontroller/shell/LMQRequester.h"

#include <nlohmann/json.hpp>

std::shared_ptr<LMQSearchViewController> LMQSearchViewController::create(std::optional<Preset> preset)
{
    auto screen = adopt(new LMQSearchViewController());
    if (preset)
        screen->applyPreset(std::move(preset->model), preset->showType, preset->text);
    // Opened in a container of its own it has no tab bar; pushed on a tab's
    // navigation stack it hides the tab's.
    screen->setHidesBottomBarWhenPushed(true);
    return screen;
}

LMQSearchViewController::LMQSearchViewController() = default;

void LMQSearchViewController::didCreate()
{
    SPViewController::didCreate();
    const auto weak = weakSelf(this);
    // m_requests exists only from here on; every state accessor, applyPreset and each request path
    // dereference it.
    m_requests = std::make_unique<LMQSearchRequests>(requester(),
        LMQSearchRequests::Events { .searchStarted = core::weakCall(weak, &LMQSearchViewController::searchStarted),
            .searchAnswered = core::weakCall(weak, &LMQSearchViewController::searchAnswered),
            .searchPageFailed = core::weakCall(weak, &LMQSearchViewController::searchPageFailed),
            .searchFailed = core::weakCall(weak, &LMQSearchViewController::searchFailed) });
}

LMQSearchViewController::~LMQSearchViewController()
{
    // Removes the two keyboard observers that viewDidLoad registered under this pointer.
    core::NotificationCenter::defaultCenter().removeObserver(this);
}

// ---- State ------------------------------------------------------------------

const std::string& LMQSearchViewController::searchKey() const
{
    return m_requests->keyword();
}

const std::shared_ptr<LMQSearchModel>& LMQSearchViewController::searchModel() const
{
    return m_requests->model();
}

long LMQSearchViewController::pageIndex() const
{
    return m_requests->pageIndex();
}

LMQSearchSource::ShowType LMQSearchViewController::showType() const
{
    // Before viewDidLoad there is no result list, so VOD is reported.
    return m_results ? m_results->showType() : LMQSearchSource::LMQSearchShowVOD;
}

unsigned long LMQSearchViewController::selectTypeIndex() const
{
    // The header's choice is used once the header exists, then the preset's index, then 0.
    return m_header ? m_header->chosenIndex() : m_presetIndex.value_or(0);
}

// ---- Building the views -----------------------------------------------------

void LMQSearchViewController::viewDidLoad()
{
    SPViewController::viewDidLoad();
    const double rootW = rootView()->bounds().size.width;
    const double rootH = rootView()->bounds().size.height;
    const auto weak = weakSelf(this);
    setBGColor(shadedBackgroundColor());

    m_header = LMQSearchHeader::create(*rootView(), rootW, view(),
        { .keywordSubmitted = core::weakCall(weak, &LMQSearchViewController::keywordSubmitted),
            .keywordCleared = core::weakCall(weak, &LMQSearchViewController::keywordCleared),
            .sourcePicked = core::weakCall(weak, &LMQSearchViewController::sourcePicked),
            .voiceTapped = core::weakCall(weak, &LMQSearchViewController::voiceTapped),
            .cancelTapped = core::weakCall(weak, &LMQSearchViewController::cancelTapped) });

    // The body starts below the 44-point header.
    auto body = ui::View::create({ 0, 44, rootW, rootH - 44 });
    body->setBackgroundColor(ui::Color::white());
    rootView()->addSubview(body);
    // The history panel is 130 high on small screens and 160 on the others.
    m_history = LMQSearchHistoryPanel::create(isSmallScreen() ? ui::Rect { 10, 1, rootW - 20, 130 }
                                                              : ui::Rect { 10, 5, rootW - 20, 160 },
        { .historyEntryChosen = core::weakCall(weak, &LMQSearchViewController::historyEntryChosen) });
    body->addSubview(m_history->pane());

    // The voice button is centred at the bottom edge; keyboardWillShow lifts it above the
    // keyboard.
    m_audioMaxBtn = ui::Button::create(ui::ButtonType::Custom, { (rootW - 48) / 2, rootH - 32, 48, 32 });
    m_audioMaxBtn->setIdentifier("voiceBig");
    m_audioMaxBtn->setImage(ui::Image::named("search/icon_voicebig"));
    m_audioMaxBtn->onTouchUpInside(core::weakTarget(weak, &LMQSearchViewController::voiceTapped));
    rootView()->addSubview(m_audioMaxBtn);

    m_results = LMQSearchResultList::create({ 0, 44, rootW, rootH - 44 },
        { .hitChosen = core::weakCall(weak, &LMQSearchViewController::hitChosen),
            .morePulled = core::weakCall(weak, &LMQSearchViewController::morePulled) });
    rootView()->addSubview(m_results->pane());

    m_progressHUD = addProgressHUD();

    // A preset given before the view loaded is applied here, now that the header and the results
    // exist.
    if (m_showClass == LMQSearchClassResult)
        showPreset();

    auto& center = core::NotificationCenter::defaultCenter();
    center.addObserver(this, core::kKeyboardWillChangeFrame,
        core::weakCall(weak, [](LMQSearchViewController& self, const core::Notification& note) {
            // A notification without user info or a numeric endFrame.y is ignored.
            if (!note.userInfo)
                return;
            const auto& end = (*note.userInfo)["endFrame"];
            if (!end.is_object() || !end["y"].is_number())
                return;
            // The y is converted from window coordinates (a null view) into the root view's
            // coordinates.
            const ui::Point top = self.rootView()->convertPointFromView({ 0, end["y"].get<double>() }, nullptr);
            self.keyboardWillShow(top.y);
        }));
    // The big voice button stays where the keyboard put it.
    center.addObserver(this, core::kKeyboardWillHide, [](const core::Notification&) { });
}

// ---- Appearing --------------------------------------------------------------

void LMQSearchViewController::viewWillAppear(bool animated)
{
    const auto& field = m_header->field();
    // The result class hides the history and the voice button, dismisses the keyboard and shows
    // the stored keyword.
    if (m_showClass == LMQSearchClassResult) {
        m_history->pane()->setHidden(true);
        m_audioMaxBtn->setHidden(true);
        field->resignFirstResponder();
        m_results->pane()->setHidden(false);
        if (!m_requests->keyword().empty())
            field->setText(m_requests->keyword());
        m_header->showChosen();
        // A reply without a "recommend" mark holds hits too.
        const auto& model = m_requests->model();
        // A reply marked recommend "1" keeps the message layout that showAnswer set; other replies
        // get the full-table layout.
        if (model && model->recommend() != "1") {
            m_results->listLayout();
            m_results->reload();
        }
    } else {
        // The history class focuses the field and refreshes the history.
        field->becomeFirstResponder();
        m_history->pane()->setHidden(false);
        m_history->reload();
    }
    SPViewController::viewWillAppear(animated);
}

// ---- A reply from the voice screen ------------------------------------------

void LMQSearchViewController::applyPreset(std::shared_ptr<LMQSearchModel> model, const std::string& source,
    const std::string& text)
{
    m_requests->preset(std::move(model), text);
    m_showClass = LMQSearchClassResult;
    // An unknown source gives no index, and showPreset then falls back to poster rows.
    m_presetIndex = LMQSearchSource::indexOfSource(source);
    if (isViewLoaded())
        showPreset();
}

void LMQSearchViewController::showPreset()
{
    if (m_presetIndex) {
        m_header->choose(*m_presetIndex);
        m_results->setShowType(LMQSearchSource::showTypeForIndex(*m_presetIndex));
    } else {
        m_results->setShowType(LMQSearchSource::LMQSearchShowVOD);
    }
    m_results->setModel(m_requests->model());
    m_header->field()->setText(m_requests->keyword());
    // The footer is shown for a preset so that later pages can be pulled.
    m_results->footer()->setHidden(false);
}

bool LMQSearchViewController::searchVCData(const std::shared_ptr<LMQSearchModel>& model, const std::string& showT,
    const std::string& text)
{
    applyPreset(model, showT, text);
    // Before the view loads, viewDidLoad applies the preset and viewWillAppear lays out the list.
    // Both paths return true.
    if (!isViewLoaded())
        return true;
    showResultPane();
    m_results->listLayout();
    m_results->reload();
    return true;
}

// ---- The header -------------------------------------------------------------

void LMQSearchViewController::keywordSubmitted(const std::string& keyword)
{
    // Old hits are cleared and the table reloaded before the request, so no stale rows show while
    // it runs.
    showResultPane();
    m_results->awaitSearch();
    m_history->forget();
    if (m_requests->model()) {
        m_requests->clearHits();
        m_results->reload();
    }
    m_results->footer()->setHidden(false);
    // takeChosenSource must run before search because it also sets the row kind that the reply
    // will be drawn with.
    const std::string source = takeChosenSource();
    m_header->field()->setText(keyword);
    m_requests->search(keyword, source);
}

void LMQSearchViewController::keywordCleared()
{
    m_audioMaxBtn->setHidden(false);
    m_results->pane()->setHidden(true);
    m_showClass = LMQSearchClassHistory;
    m_history->pane()->setHidden(false);
    m_history->reload();
}

void LMQSearchViewController::sourcePicked()
{
    // Changing the source with no keyword sends nothing.
    if (m_requests->keyword().empty())
        return;
    const std::string source = takeChosenSource();
    m_requests->search(m_requests->keyword(), source);
}

void LMQSearchViewController::voiceTapped()
{
    LMQSearchOpener::openVoice(*this, weakSelf(this).lock());
}

void LMQSearchViewController::cancelTapped()
{
    goBack();
}

std::string LMQSearchViewController::takeChosenSource()
{
    m_header->showChosen();
    m_results->setShowType(m_header->chosenShowType());
    return m_header->chosenSource();
}

// ---- The history ------------------------------------------------------------

void LMQSearchViewController::historyEntryChosen(const std::string& title, const std::string& source)
{
    showResultPane();
    m_results->awaitSearch();
    m_results->footer()->setHidden(false);
    // A source the table does not know leaves the header and the row kind unchanged, but it is
    // still sent with the request.
    if (auto stored = LMQSearchSource::indexOfSource(source)) {
        m_header->choose(*stored);
        m_results->setShowType(LMQSearchSource::showTypeForIndex(*stored));
    }
    m_header->field()->setText(title);
    m_requests->search(title, source);
}

// ---- Requests ---------------------------------------------------------------

void LMQSearchViewController::searchStarted()
{
    m_progressHUD->show(true);
}

void LMQSearchViewController::searchAnswered(bool firstPage, const std::string& keyword, const std::string& source,
    bool morePages)
{
    SK_ASSERT_MAIN_THREAD();
    const auto& footer = m_results->footer();
    // Only the first page records the history entry and hands the model to the list.
    if (firstPage) {
        m_history->append({ keyword, source });
        m_results->setModel(m_requests->model());
    }
    // The footer is hidden when the reply says there are no more pages.
    footer->setHidden(!morePages);
    // showAnswer returns true only for exactly one hit, which is then opened for the user.
    if (m_results->showAnswer(LMQReqStateDone))
        openOnlyHit();
    m_progressHUD->hide(true);
}

void LMQSearchViewController::searchPageFailed(LMQReqState state)
{
    const auto& footer = m_results->footer();
    // A reply that came but held nothing to read leaves the footer to pull again.
    const bool answered = state != LMQReqStateFailed;
    if (answered)
        footer->setHidden(false);
    m_results->endLoadMore();
    m_progressHUD->hide(true);
    // A bubble that goes by itself: the user's next pull is not taken for its dismissal.
    m_header->showTip(footer, answered ? "数据异常" : "网络异常", false);
}

void LMQSearchViewController::searchFailed(LMQReqState state)
{
    const auto& footer = m_results->footer();
    if (state != LMQReqStateFailed)
        footer->setHidden(false);
    // Dropping the model makes numberOfRows return 0 under the failure message.
    m_results->setModel(nullptr);
    m_results->showAnswer(state);
    m_progressHUD->hide(true);
}

void LMQSearchViewController::morePulled()
{
    // The next page uses the header's chosen source without takeChosenSource, so the row kind
    // stays the same.
    m_requests->nextPage(m_header->chosenSource());
}

// ---- The panes --------------------------------------------------------------

void LMQSearchViewController::showResultPane()
{
    m_showClass = LMQSearchClassResult;
    m_history->pane()->setHidden(true);
    m_audioMaxBtn->setHidden(true);
    m_header->field()->resignFirstResponder();
    m_results->pane()->setHidden(false);
}

void LMQSearchViewController::openOnlyHit()
{
    // The simulated tap at row 0, column 0 maps to item 0 in every show type. It is posted to run
    // later rather than run inside searchAnswered.
    core::postToOwner(weakSelf(this), [](LMQSearchViewController& self) { self.m_results->clickCell(0, 0); });
}

void LMQSearchViewController::hitChosen(const std::shared_ptr<ui::ViewController>& page)
{
    // The page is pushed when the screen sits in a navigation stack and presented otherwise.
    if (auto navigation = navigationController())
        navigation->pushViewController(page, true);
    else
        presentViewController(page, true);
}

void LMQSearchViewController::keyboardWillShow(double keyboardTop)
{
    auto button = m_audioMaxBtn;
    ui::Animation::animate(0.3, [button, keyboardTop] {
        auto frame = button->frame();
        // The button's bottom sits 20 points above the keyboard: with the keyboard top at 500, y =
        // 500 − 32 − 20 = 448.
        frame.origin.y = keyboardTop - 32 - 20;
        button->setFrame(frame);
    });
}
