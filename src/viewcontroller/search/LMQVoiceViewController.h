#pragma once

#include "additions/Json.h"
#include "platform/services/speech/SpeechRecognizerDelegate.h"
#include "viewcontroller/shell/LMQReqState.h"
#include "viewcontroller/shell/SPViewController.h"

#include <memory>
#include <string>

namespace services {
class SpeechRecognizer;
}
namespace ui {
class Button;
class ImageView;
class Label;
class PulsingHalo;
}
class LMQSearchModel;
class LMQVoiceViewControllerDelegate;

// Voice search: one dictation on the application's speech recognizer, its
// first phrase searched (request 8, the keyword alone), then by the reply:
// one hit opens its page over this screen, several go back to the screen
// that opened this one (the delegate, after this screen has gone), none
// says so. Listening starts by itself when the screen first shows.
//
// Opening: create(opener), the flip-horizontal transition, present
// animated. The prompt is "prompt", the tip above it "tip", the listening
// button "listen" (its spinner "spinner") and the close button "close".
class LMQVoiceViewController : public SPViewController, public services::SpeechRecognizerDelegate {
public:
    static constexpr const char* kPrompt = "请大声说出您想看什么？";
    // The first appearance and a touch on the button say it with an ASCII question mark.
    static constexpr const char* kPromptAscii = "请大声说出您想看什么?";
    static constexpr const char* kNoDataTip = "对不起，无数据，请重新找一个";

    static std::shared_ptr<LMQVoiceViewController> create(std::weak_ptr<LMQVoiceViewControllerDelegate> delegate);
    ~LMQVoiceViewController() override;

    std::shared_ptr<LMQVoiceViewControllerDelegate> delegate() const { return m_delegate.lock(); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // ---- The user's actions ------------------------------------------------
    void voiceBtnAction(ui::Button& sender);
    void voiceBeginBtnAction(ui::Button& sender);
    void closeBtnAction(ui::Button& sender);

    // ---- Searching ---------------------------------------------------------
    void handleVoice(const std::string& text);
    void reqSearch(const std::string& text);
    void handleResult(const std::string& keyword, const std::string& message);

    // The recognised text of one result (its JSON text) without its
    // surrounding blanks and punctuation.
    static std::string cleanedText(const std::string& json);

    // ---- The recognizer's reports ------------------------------------------
    void onResults(const Json& results, bool isLast) override;
    void onCompleted(const core::Error& error) override;
    void onVolumeChanged(int level) override;
    void onBeginOfSpeech() override;
    void onEndOfSpeech() override;
    void onCancel() override;

protected:
    explicit LMQVoiceViewController(std::weak_ptr<LMQVoiceViewControllerDelegate> delegate);
    void didCreate() override;

private:
    void showTitle(const std::string& text);
    void showTip(const std::string& text);
    void idleButton();
    void removeHalo();
    void stopSpinner();
    void openHit();
    void handOver(const std::string& keyword);

    std::weak_ptr<LMQVoiceViewControllerDelegate> m_delegate;
    std::shared_ptr<services::SpeechRecognizer> m_recognizer;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::Label> m_tishiLabel;
    std::shared_ptr<ui::View> m_otherView;
    std::shared_ptr<ui::Button> m_voiceBtn;
    std::shared_ptr<ui::ImageView> m_animationImgV;
    std::shared_ptr<ui::PulsingHalo> m_halo;
    std::string m_curResult;
    bool m_isCanceled { false };
    bool m_isAudioVF { false };
    // The current dictation has given its result.
    bool m_resultArrived { false };
    bool m_autoAudioSearchFlag { true };
    std::shared_ptr<LMQSearchModel> m_searchModel;
    LMQReqState m_reqDState { LMQReqStateIdle };
};
