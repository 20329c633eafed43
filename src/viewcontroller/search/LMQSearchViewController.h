#pragma once

#include "viewcontroller/search/LMQSearchSource.h"
#include "viewcontroller/search/LMQVoiceViewControllerDelegate.h"
#include "viewcontroller/shell/LMQReqState.h"
#include "viewcontroller/shell/SPViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class Button;
class ProgressOverlay;
}
class LMQSearchHeader;
class LMQSearchHistoryPanel;
class LMQSearchModel;
class LMQSearchRequests;
class LMQSearchResultList;

// The keyword search screen. Its header (LMQSearchHeader) holds the search
// box and "取消"; below it shows either the history pane
// (LMQSearchHistoryPanel, with a big voice button, "voiceBig", above the
// keyboard) or the result pane (LMQSearchResultList).
//
// A search asks the server for one page of 20 hits at a time
// (LMQSearchRequests) behind the progress overlay; the answer is merged and
// the pane redrawn. A first page is kept in the search history; a reply
// with exactly one hit opens it at once. Hits open the programme detail or
// the live channel page, pushed on this screen's navigation container.
//
// Opening: create(), or create(preset) with a voice reply, then present it
// as the root of a navigation container with a hidden bar.
class LMQSearchViewController : public SPViewController, public LMQVoiceViewControllerDelegate {
public:
    // Which pane shows.
    enum ShowClass : long { LMQSearchClassHistory = 0, LMQSearchClassResult = 1 };

    // A reply the voice screen fetched, shown when the screen first appears;
    // sends nothing. The source picks the row kind and the chosen source.
    struct Preset {
        std::shared_ptr<LMQSearchModel> model;
        std::string showType;
        std::string text;
    };

    static std::shared_ptr<LMQSearchViewController> create(std::optional<Preset> preset = std::nullopt);
    ~LMQSearchViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The voice screen opened from here shows its reply in place.
    bool searchVCData(const std::shared_ptr<LMQSearchModel>& model, const std::string& showT,
        const std::string& text) override;

    // ---- State -------------------------------------------------------------
    const std::string& searchKey() const;
    const std::shared_ptr<LMQSearchModel>& searchModel() const;
    // The page of the keyword last asked for.
    long pageIndex() const;
    // The row kind of the result table.
    LMQSearchSource::ShowType showType() const;
    ShowClass showClass() const { return m_showClass; }
    // The chosen source (LMQSearchSource's index).
    unsigned long selectTypeIndex() const;

protected:
    LMQSearchViewController();
    void didCreate() override;

private:
    // The header's events
    void keywordSubmitted(const std::string& keyword);
    void keywordCleared();
    void sourcePicked();
    void voiceTapped();
    void cancelTapped();
    // The history pane's
    void historyEntryChosen(const std::string& title, const std::string& source);
    // The requests'
    void searchStarted();
    void searchAnswered(bool firstPage, const std::string& keyword, const std::string& source, bool morePages);
    void searchPageFailed(LMQReqState state);
    void searchFailed(LMQReqState state);
    // The result list's
    void hitChosen(const std::shared_ptr<ui::ViewController>& page);
    void morePulled();

    void applyPreset(std::shared_ptr<LMQSearchModel> model, const std::string& source, const std::string& text);
    void showPreset();
    // Sets the label and the row kind of a search from the chosen source;
    // answers the source to send.
    std::string takeChosenSource();
    void showResultPane();
    void showHistory();
    void openOnlyHit();
    void keyboardWillShow(double keyboardTop);

    std::unique_ptr<LMQSearchRequests> m_requests;
    std::shared_ptr<LMQSearchHeader> m_header;
    std::shared_ptr<LMQSearchHistoryPanel> m_history;
    std::shared_ptr<LMQSearchResultList> m_results;
    std::shared_ptr<ui::Button> m_audioMaxBtn;
    std::shared_ptr<ui::ProgressOverlay> m_progressHUD;
    ShowClass m_showClass { LMQSearchClassHistory };
    // The source of the reply last given (none: one this screen does not know).
    std::optional<unsigned long> m_presetIndex;
};
