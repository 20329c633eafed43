/*
 * Runs the voice search screen. didCreate hooks it to the shared speech recognizer with fixed
 * settings, viewDidLoad builds the labels, the listen button with its spinner, the close button
 * and a pulsing halo, and viewWillAppear starts one dictation on the first appearance. The
 * recognizer's callbacks end the dictation at the first result, whose text cleanedText strips
 * before handleVoice sends it as a search. handleResult then opens the single hit, hands several
 * to the delegate, or shows a tip. m_resultArrived, m_isCanceled and m_isAudioVF carry state
 * between the recognizer's callbacks, and m_reqDState carries it from reqSearch to handleResult.
 */
#include "viewcontroller/search/LMQVoiceViewController.h"

#include "additions/NSStringAdditions.h"
#include "additions/UILabelAdditions.h"
#include "manager/ErrorLogText.h"
#include "manager/LMQDBManager.h"
#include "model/LMQSearchModel.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/RunThenOnMain.h"
#include "platform/core/WeakCall.h"
#include "platform/services/speech/SpeechRecognizer.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PulsingHalo.h"
#include "view/TouchView.h"
#include "viewcontroller/search/ISRDataHelper.h"
#include "viewcontroller/search/LMQSearchHitPage.h"
#include "viewcontroller/search/LMQVoiceViewControllerDelegate.h"
#include "viewcontroller/shell/LMQRequester.h"

#include <nlohmann/json.hpp>

#include <array>
#include <string_view>
#include <utility>

namespace {

// The listen button shows kIdleImage while it waits for a touch (idleButton) and kSearchingImage
// while a search runs (handleVoice).
constexpr const char* kIdleImage = "voice_search/voice_search_1";
constexpr const char* kSearchingImage = "voice_search/voice_search_2";
constexpr double kSpinnerSecondsPerTurn = 1.0;

// The dictation's settings: the recognition domain, 16 kHz audio, the
// silence limits, the speech and network limits, no punctuation, JSON results.
constexpr std::array<std::pair<const char*, const char*>, 9> kRecognizerParameters { {
    { "domain", "iat" },
    { "sample_rate", "16000" },
    { "asr_audio_path", "asr.pcm" },
    { "vad_bos", "900" },
    { "vad_eos", "500" },
    { "speech_timeout", "3000" },
    { "timeout", "8000" },
    { "asr_ptt", "0" },
    { "result_type", "json" },
} };

// Drops characters matching drop from both ends, never from the middle, and tests one byte at a
// time; for example "?!ab." becomes "ab". If every character matches, last meets first and the
// result is empty.
std::string trimmedIf(std::string text, bool (*drop)(char))
{
    std::size_t first = 0;
    while (first < text.size() && drop(text[first]))
        ++first;
    std::size_t last = text.size();
    while (last > first && drop(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

bool isEdgePunctuation(char c)
{
    return c == ',' || c == '?' || c == '.' || c == '!';
}

// Removes every occurrence of the four full-width marks, including those inside the text. After an
// erase the search restarts at the same position, because the bytes that followed have moved into
// it.
std::string withoutFullWidthPunctuation(std::string text)
{
    for (std::string_view mark : { "？", "。", "，", "！" }) {
        for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at))
            text.erase(at, mark.size());
    }
    return text;
}

} // namespace

std::shared_ptr<LMQVoiceViewController> LMQVoiceViewController::create(
    std::weak_ptr<LMQVoiceViewControllerDelegate> delegate)
{
    return adopt(new LMQVoiceViewController(std::move(delegate)));
}

LMQVoiceViewController::LMQVoiceViewController(std::weak_ptr<LMQVoiceViewControllerDelegate> delegate)
    : m_delegate(std::move(delegate))
{
}

void LMQVoiceViewController::didCreate()
{
    SPViewController::didCreate();
    // The shared recognizer may be absent. Every later use checks m_recognizer, and voiceBtnAction
    // then shows that recognition cannot start.
    m_recognizer = services::SpeechRecognizer::sharedInstance();
    if (!m_recognizer)
        return;
    // The recognizer holds this screen only weakly, so it never keeps a closed screen alive.
    m_recognizer->setDelegate(std::weak_ptr<services::SpeechRecognizerDelegate>(weakSelf(this)));
    for (const auto& [name, value] : kRecognizerParameters)
        m_recognizer->setParameter(name, value);
}

LMQVoiceViewController::~LMQVoiceViewController()
{
    // Cancels every pending request of this screen, whose reply callbacks in reqSearch capture
    // this.
    requester().cancelAll();
}

// ---- Building the views -----------------------------------------------------

void LMQVoiceViewController::viewDidLoad()
{
    SPViewController::viewDidLoad();
    const double w = rootView()->bounds().size.width;
    const double h = rootView()->bounds().size.height;
    auto weak = weakSelf(this);

    m_tishiLabel = makeLabel({ 10, 50, w - 20, 20 }, {},
        { .fontSize = 18, .color = ui::Color::black(), .alignment = ui::TextAlignment::Center });
    m_tishiLabel->setIdentifier("tip");
    rootView()->addSubview(m_tishiLabel);
    m_titleLabel = makeLabel({ 10, 110, w - 20, 20 }, kPrompt,
        { .fontSize = 20, .color = ui::Color::black(), .alignment = ui::TextAlignment::Center });
    m_titleLabel->setIdentifier("prompt");
    rootView()->addSubview(m_titleLabel);

    m_otherView = ui::View::create({ 50, 160, 150, 200 });
    m_otherView->setBackgroundColor(ui::Color::clear());
    const std::array<std::pair<double, const char*>, 3> examples { { { 0, "例如：" }, { 30, "浙江卫视" }, { 50, "爸爸去哪儿" } } };
    for (const auto& [y, text] : examples)
        m_otherView->addSubview(makeLabel({ 0, y, 150, 20 }, text, { .color = ui::Color::black() }));
    rootView()->addSubview(m_otherView);

    // Centred horizontally, 150 points above the bottom; with a width of 320 it starts at x = (320
    // - 90) / 2 = 115.
    m_voiceBtn = ui::Button::create(ui::ButtonType::Custom, { (w - 90) / 2, h - 150, 90, 90 });
    m_voiceBtn->setImage(ui::Image::named(kIdleImage));
    m_voiceBtn->setIdentifier("listen");
    m_voiceBtn->onTouchDown(core::weakCall(weak, [](LMQVoiceViewController& self, ui::Control& sender) {
        self.voiceBeginBtnAction(static_cast<ui::Button&>(sender));
    }));
    m_voiceBtn->onTouchUpInside(core::weakCall(weak, [](LMQVoiceViewController& self, ui::Control& sender) {
        self.voiceBtnAction(static_cast<ui::Button&>(sender));
    }));
    rootView()->addSubview(m_voiceBtn);

    m_animationImgV = ui::ImageView::create({ 0, 0, 90, 90 });
    m_animationImgV->setImage(ui::Image::named("voice_search/voice_search_3"));
    m_animationImgV->setHidden(true);
    m_animationImgV->setIdentifier("spinner");
    m_voiceBtn->addSubview(m_animationImgV);

    auto close = ui::Button::create(ui::ButtonType::Custom, { w - 60, h - 50, 50, 50 });
    close->setImage(ui::Image::named("voice_search/voice_search_close"));
    close->setIdentifier("close");
    close->onTouchUpInside(core::weakCall(weak, [](LMQVoiceViewController& self, ui::Control& sender) {
        self.closeBtnAction(static_cast<ui::Button&>(sender));
    }));
    rootView()->addSubview(close);

    // The halo is only configured here. voiceBtnAction places it under the listen button when a
    // dictation starts, and removeHalo takes it away.
    m_halo = ui::PulsingHalo::create();
    m_halo->setHaloCount(3);
    m_halo->setStartInterval(0.8);
    m_halo->setPulseInterval(0);
    m_halo->setTiming(std::nullopt);
    m_halo->setStartRadiusFraction(0.3);
    m_halo->setRadius(160);
    m_halo->setHaloColor(ui::Color(0, 0.5, 1, 1));
}

void LMQVoiceViewController::viewWillAppear(bool animated)
{
    SPViewController::viewWillAppear(animated);
    // m_autoAudioSearchFlag is true only until the first automatic start. Later appearances, or
    // one while the recognizer is still listening, only reset the labels and the button.
    if ((m_recognizer && m_recognizer->isListening()) || !m_autoAudioSearchFlag) {
        m_tishiLabel->setText({});
        m_tishiLabel->setHidden(true);
        showTitle(kPrompt);
        idleButton();
        return;
    }
    m_autoAudioSearchFlag = false;
    m_tishiLabel->setHidden(true);
    m_otherView->setHidden(false);
    showTitle(kPromptAscii);
    voiceBtnAction(*m_voiceBtn);
}

// ---- Dictation --------------------------------------------------------------

void LMQVoiceViewController::voiceBeginBtnAction(ui::Button& sender)
{
    (void)sender;
    m_tishiLabel->setHidden(true);
    m_otherView->setHidden(false);
    showTitle(kPromptAscii);
}

void LMQVoiceViewController::voiceBtnAction(ui::Button& sender)
{
    (void)sender;
    showTip({});
    // The button stays disabled until idleButton runs, when the dictation fails, completes without
    // a result, or gives a result.
    m_voiceBtn->setEnabled(false);
    m_otherView->setHidden(false);
    if (!m_recognizer || !m_recognizer->startListening()) {
        showTitle("语音识别无法开启");
        idleButton();
        removeHalo();
        return;
    }
    // These flags are reset before any callback of the new dictation can arrive, so a cancel or
    // result from the previous one does not carry over.
    m_resultArrived = false;
    m_isCanceled = false;
    m_curResult.clear();
    // The halo is placed in a later turn on this screen's owner, and only while the screen still
    // exists. It is recreated if it is missing.
    core::postToOwner(weakSelf(this), [](LMQVoiceViewController& self) {
        if (!self.m_halo)
            self.m_halo = ui::PulsingHalo::create();
        self.m_halo->setCenter(self.m_voiceBtn->center());
        self.rootView()->insertSubviewBelow(self.m_halo, self.m_voiceBtn.get());
    });
}

void LMQVoiceViewController::onVolumeChanged(int level)
{
    // Sets m_isAudioVF for levels 1 to 9 and clears it from 10 up; level 0 leaves it unchanged.
    // onResults uses it to tell "too quiet" from "no speech" when the text is empty.
    if (level >= 10)
        m_isAudioVF = false;
    else if (level >= 1)
        m_isAudioVF = true;
}

void LMQVoiceViewController::onBeginOfSpeech()
{
    SK_LOG_DEBUG("speech begins");
}

void LMQVoiceViewController::onEndOfSpeech()
{
    SK_LOG_DEBUG("speech ends");
}

void LMQVoiceViewController::onCancel()
{
    m_isCanceled = true;
}

void LMQVoiceViewController::onCompleted(const core::Error& error)
{
    // Once onResults has handled a result, it has already set the screen, so completion changes
    // nothing.
    if (m_resultArrived)
        return;
    if (m_isCanceled) {
        showTip("取消操作");
    } else if (error.code != 0) {
        SK_LOG_WARN("dictation failed: %lld %s", static_cast<long long>(error.code), error.description.c_str());
        showTip("识别错误");
    } else {
        // A dictation that completes with no error and no cancel leaves the screen as it is.
        return;
    }
    showTitle(kPrompt);
    idleButton();
    removeHalo();
}

std::string LMQVoiceViewController::cleanedText(const std::string& json)
{
    // For example, " 浙江卫视。" loses its blanks, keeps the full-width mark through trimmedIf, and
    // loses it in withoutFullWidthPunctuation, giving "浙江卫视".
    std::string text = ISRDataHelper::shareInstance().getResultFromJson(json);
    text = trimmedWhitespaceAndNewlines(text);
    text = trimmedIf(std::move(text), isEdgePunctuation);
    text = withoutFullWidthPunctuation(std::move(text));
    return trimmedWhitespaceAndNewlines(text);
}

void LMQVoiceViewController::onResults(const Json& results, bool isLast)
{
    // The first result ends the dictation; anything after it is not searched again.
    if (m_resultArrived)
        return;
    m_resultArrived = true;
    std::string json;
    // The recognised text is built from the keys of the first object in the results array; values
    // and any further entries are ignored.
    if (results.is_array() && !results.empty() && results.front().is_object()) {
        for (const auto& entry : results.front().items())
            json += entry.key();
    }
    if (!json.empty()) {
        const std::string text = cleanedText(json);
        if (!text.empty())
            m_curResult += (m_curResult.empty() ? "" : " ") + text;
    }
    // Only the first result is used, so a dictation that has more to give is stopped and
    // cancelled.
    if (!isLast && m_recognizer) {
        m_recognizer->stopListening();
        m_recognizer->cancel();
    }
    removeHalo();
    if (!m_curResult.empty()) {
        showTitle(m_curResult);
        idleButton();
        handleVoice(m_curResult);
        return;
    }
    if (m_isAudioVF) {
        m_isAudioVF = false;
        showTitle("声音太小，请大生点！");
    } else {
        showTitle("您没有说话！");
    }
    idleButton();
}

// ---- Searching --------------------------------------------------------------

void LMQVoiceViewController::handleVoice(const std::string& text)
{
    showTitle("您想看\"" + text + "\"");
    showTip("正在识别...");
    m_voiceBtn->setImage(ui::Image::named(kSearchingImage));
    m_voiceBtn->setEnabled(false);
    m_animationImgV->setHidden(false);
    ui::Animation::startRotation(m_animationImgV, kSpinnerSecondsPerTurn);
    reqSearch(text);
}

void LMQVoiceViewController::reqSearch(const std::string& text)
{
    m_reqDState = LMQReqStateRunning;
    requester().send<LMQSearchModel>(LMQTypeSearch, Json { { "keyWord", text } },
        [this, text](std::shared_ptr<LMQSearchModel> model) {
            SK_ASSERT_MAIN_THREAD();
            m_searchModel = std::move(model);
            LMQDBManager::addSearchHistory(text, m_searchModel->source());
            m_reqDState = LMQReqStateDone;
            handleResult(text, "");
        },
        [this, text](const core::Error& error) {
            m_reqDState = reqStateAfter(error);
            // A reply that cannot be read as a search result clears the model and shows the fixed
            // network message instead of the error's own text.
            if (isEmptyOrUnreadable(replyFailureOf(error))) {
                SK_LOG_ERROR("voice search reply is no search result: %s", errorLogText(error).c_str());
                m_searchModel.reset();
                handleResult(text, "网络异常");
                return;
            }
            SK_LOG_INFO("voice search failed: %s", errorLogText(error).c_str());
            // A failure of the connection itself carries no message: the tip
            // line is left empty then.
            handleResult(text, error.messageOr(""));
        });
}

void LMQVoiceViewController::handleResult(const std::string& keyword, const std::string& message)
{
    stopSpinner();
    // Any state other than Done shows the failure message passed in; when the state is Done, that
    // message is empty.
    if (m_reqDState != LMQReqStateDone) {
        showTip(message);
        idleButton();
        return;
    }
    const std::size_t hits = m_searchModel ? m_searchModel->list().count() : 0;
    // The recommend flag "1" is checked before the hit count, so such a reply shows the no-data
    // tip whatever its list holds.
    if (m_searchModel && m_searchModel->recommend() == "1") {
        showTip(kNoDataTip);
        showTitle(kPrompt);
        idleButton();
    } else if (hits == 1) {
        showTip("正在为您进入详情页");
        showTitle(keyword);
        idleButton();
        openHit();
    } else if (hits == 0) {
        showTip(kNoDataTip);
        showTitle(keyword);
        idleButton();
    } else {
        showTip("有多个结果供您选择");
        showTitle(keyword);
        // The button is not reset here, because handOver dismisses this screen.
        handOver(keyword);
    }
}

void LMQVoiceViewController::openHit()
{
    // at(0) gives nothing when the first entry does not read as a hit; then no page opens and the
    // tip still says one is opening.
    auto item = m_searchModel->list().at(0);
    if (!item) {
        SK_LOG_WARN("voice search hit does not read as a hit");
        return;
    }
    // A live hit opens the channel page built from the whole reply at index 0; any other source
    // opens the programme page of the item itself.
    auto page = item->source() == "live" ? LMQSearchHitPage::liveChannelPage(*m_searchModel, 0)
                                         : LMQSearchHitPage::programmePage(*item, true);
    if (page)
        presentViewController(page, true);
}

void LMQVoiceViewController::handOver(const std::string& keyword)
{
    auto model = m_searchModel;
    auto first = model->list().at(0);
    // The source is empty when the first entry does not read as a hit.
    const std::string source = first ? first->source() : std::string();
    // The delegate hears of it once this screen has gone.
    dismissViewController(false,
        core::weakCall(m_delegate, [model, source, keyword](LMQVoiceViewControllerDelegate& opener) {
            if (!opener.jumpToSearchVC(model, source, keyword))
                opener.searchVCData(model, source, keyword);
        }));
}

// ---- Closing ----------------------------------------------------------------

void LMQVoiceViewController::closeBtnAction(ui::Button& sender)
{
    (void)sender;
    // The pending search and the dictation are both stopped before the screen goes back, and the
    // spinner is halted.
    requester().cancel(LMQTypeSearch);
    stopSpinner();
    if (m_recognizer) {
        if (m_recognizer->isListening())
            m_recognizer->stopListening();
        m_recognizer->cancel();
    }
    goBack();
}

// ---- Looks ------------------------------------------------------------------

void LMQVoiceViewController::showTitle(const std::string& text)
{
    m_titleLabel->setHidden(false);
    m_titleLabel->setText(text);
}

void LMQVoiceViewController::showTip(const std::string& text)
{
    m_tishiLabel->setHidden(false);
    m_tishiLabel->setText(text);
}

void LMQVoiceViewController::idleButton()
{
    m_voiceBtn->setImage(ui::Image::named(kIdleImage));
    m_voiceBtn->setEnabled(true);
}

void LMQVoiceViewController::removeHalo()
{
    if (m_halo)
        m_halo->removeFromSuperview();
}

void LMQVoiceViewController::stopSpinner()
{
    // The spinner is only hidden after its rotation stops; handleVoice shows it again and starts a
    // new rotation.
    ui::Animation::stopRotation(m_animationImgV.get());
    m_animationImgV->setHidden(true);
}
