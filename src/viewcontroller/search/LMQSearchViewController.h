#pragma once

#include "additions/Json.h"
#include "platform/ui/PopTipViewDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TextFieldDelegate.h"
#include "viewcontroller/search/LMQSearchHistoryCellDelegate.h"
#include "viewcontroller/search/LMQSearchResultCellDelegate.h"
#include "viewcontroller/search/LMQVoiceViewControllerDelegate.h"
#include "viewcontroller/shell/SPViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Button;
class ImageView;
class Label;
class PopTipView;
class ProgressOverlay;
class RefreshControl;
class TableView;
class TapGestureRecognizer;
class TextField;
}
class LMQSearchModel;
class PopoverView;

// The keyword search screen. Its header holds the search box (the chosen
// source with a drop-down arrow, the keyword field, a small voice button) and
// "取消"; below it shows either the history pane (the six newest searches,
// a clear button, a big voice button above the keyboard) or the result pane
// (a message line, the heading "为你推荐" and the result table with a
// load-more footer).
//
// A search asks the server for one page of 20 hits at a time (request 8)
// behind the progress overlay; the reply's callback merges the page and
// redraws the pane. A first page is kept in the search history; a reply
// with exactly one hit opens it at once. Hits open the programme detail or
// the live channel page, pushed on this screen's navigation container.
//
// Opening: create(), optionally setShowTypeValue() with a voice reply, then
// present it as the root of a navigation container with a hidden bar.
class LMQSearchViewController : public SPViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public ui::TextFieldDelegate,
                                public ui::PopTipViewDelegate,
                                public LMQSearchHistoryCellDelegate,
                                public LMQSearchResultCellDelegate,
                                public LMQVoiceViewControllerDelegate {
public:
    // Which pane shows.
    enum ShowClass : long { LMQSearchClassHistory = 0, LMQSearchClassResult = 1 };
    // The longest keyword, in UTF-16 units.
    static constexpr long kMaxKeywordLength = 21;
    static constexpr long kPageSize = 20;
    // Request states of a search (LMQReqState numbers, with 4 for a reply
    // that could not be read).
    enum RequestState : long { kRequestWaiting = 0, kRequestDone = 2, kRequestFailed = 3, kRequestBadReply = 4 };

    struct HistoryEntry {
        std::string title;
        std::string type;
        bool operator==(const HistoryEntry&) const = default;
    };

    static std::shared_ptr<LMQSearchViewController> create();
    ~LMQSearchViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // A reply the voice screen fetched, shown when the screen first appears;
    // sends nothing. The source picks the row kind and the chosen source.
    void setShowTypeValue(std::shared_ptr<LMQSearchModel> model, const std::string& showType, const std::string& text);

    // ---- Searching ---------------------------------------------------------
    // One page of `keyword` from `source`, at pageIndex(), behind the overlay.
    void reqSearch(const std::string& keyword, const std::string& source);
    // The load-more footer's action: the next page of searchKey().
    void footerRereshing();

    // ---- The user's actions ------------------------------------------------
    void AudioBtnAction(ui::Button& sender);
    void VoiceBtnAction(ui::Button& sender);
    void BackBtnAction(ui::Button& sender);
    void clearDataAction(ui::Button& sender);
    void ClickTypeLabel(ui::TapGestureRecognizer& recognizer);
    // A bubble pointing at `view`; while one shows, only its text changes.
    void tipsAction(const std::shared_ptr<ui::View>& view, const std::string& text);

    // ---- Delegates ---------------------------------------------------------
    bool shouldReturn(ui::TextField& field) override;
    bool shouldClear(ui::TextField& field) override;
    bool shouldChangeCharacters(ui::TextField& field, ui::TextRange range, const std::string& replacement) override;
    void popTipViewWasDismissedByUser(ui::PopTipView& popTipView) override;
    void clickHistoryCell(long row, long col) override;
    void clickCell(long row, long col) override;
    bool searchVCData(const std::shared_ptr<LMQSearchModel>& model, const std::string& showT,
        const std::string& text) override;

    long numberOfRows(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // ---- State -------------------------------------------------------------
    const std::string& searchKey() const { return m_searchKey; }
    const std::shared_ptr<LMQSearchModel>& searchModel() const { return m_searchModel; }
    long pageIndex() const { return m_pageIndex; }
    long pageNumber() const { return m_pageNumber; }
    long showType() const { return m_showType; }
    long showClass() const { return m_showClass; }
    unsigned long selectTypeIndex() const { return m_selectTypeIndex; }
    const std::vector<HistoryEntry>& dataArray() const { return m_dataArray; }
    // The result offset R: 80 on a 3.5-inch screen, else 100.
    double resultOffset() const { return m_resultOffset; }
    // The state of the last search's request.
    long requestState() const { return m_requestState; }

    // ---- Views -------------------------------------------------------------
    const std::shared_ptr<ui::Label>& searchTypeLabel() const { return m_searchTypeLabel; }
    const std::shared_ptr<ui::Button>& arrowBtn() const { return m_arrowBtn; }
    const std::shared_ptr<ui::TextField>& mVoiceTF() const { return m_mVoiceTF; }
    const std::shared_ptr<ui::PopTipView>& popTipView() const { return m_popTipView; }
    const std::shared_ptr<PopoverView>& popoverView() const { return m_popoverView; }
    const std::shared_ptr<ui::View>& sResView() const { return m_sResView; }
    const std::shared_ptr<ui::TableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<ui::Button>& audioMaxBtn() const { return m_audioMaxBtn; }
    const std::shared_ptr<ui::View>& contextView() const { return m_contextView; }
    const std::shared_ptr<ui::Label>& resultLabel() const { return m_resultLabel; }
    const std::shared_ptr<ui::ImageView>& imgLine() const { return m_imgLine; }
    const std::shared_ptr<ui::Label>& otherLabel() const { return m_otherLabel; }
    const std::shared_ptr<ui::TableView>& tableViewContext() const { return m_tableViewContext; }
    const std::shared_ptr<ui::RefreshControl>& loadMoreFooter() const { return m_loadMoreFooter; }
    const std::shared_ptr<ui::ProgressOverlay>& progressHUD() const { return m_progressHUD; }

protected:
    LMQSearchViewController() = default;

private:
    // Building.
    void buildHeader(double rootW);
    void buildHistoryPane(double bodyWidth);
    void buildResultPane(double rootW, double rootH);

    // Requests and replies.
    void searchReply(const Json& body, const std::string& keyword, const std::string& source);
    // Status 3 (the request failed) or 4 (its reply could not be read).
    void searchFailed(long state);
    void updateResultPane();
    void openOnlyHit();

    // Panes.
    void showResultPane();
    void listLayout();
    void messageLayout();
    void showHistory();
    void reloadHistory();
    void applyPreset(std::shared_ptr<LMQSearchModel> model, const std::string& source, const std::string& text);
    // Sets the source, the label and the row kind of a search from the
    // chosen source; answers the source to send.
    std::string takeChosenSource();
    void closePicker();
    void showSourceName(const std::string& name);
    void showTip(const std::shared_ptr<ui::View>& view, const std::string& text, bool dismissTapAnywhere);
    void keyboardWillShow(double keyboardTop);

    std::shared_ptr<LMQSearchViewController> sharedSelf();

    std::shared_ptr<ui::Label> m_searchTypeLabel;
    std::shared_ptr<ui::Button> m_arrowBtn;
    std::shared_ptr<ui::TextField> m_mVoiceTF;
    std::shared_ptr<ui::PopTipView> m_popTipView;
    std::shared_ptr<PopoverView> m_popoverView;
    std::shared_ptr<ui::View> m_sResView;
    std::shared_ptr<ui::TableView> m_tableView;
    std::shared_ptr<ui::Button> m_audioMaxBtn;
    std::shared_ptr<ui::View> m_contextView;
    std::shared_ptr<ui::Label> m_resultLabel;
    std::shared_ptr<ui::ImageView> m_imgLine;
    std::shared_ptr<ui::Label> m_otherLabel;
    std::shared_ptr<ui::TableView> m_tableViewContext;
    std::shared_ptr<ui::RefreshControl> m_loadMoreFooter;
    std::shared_ptr<ui::ProgressOverlay> m_progressHUD;

    std::vector<HistoryEntry> m_dataArray;
    std::shared_ptr<LMQSearchModel> m_searchModel;
    std::string m_searchKey;
    unsigned long m_selectTypeIndex { 0 };
    long m_showClass { LMQSearchClassHistory };
    long m_showType { 0 };
    long m_pageIndex { 1 };
    long m_pageNumber { kPageSize };
    long m_requestState { kRequestWaiting };
    double m_resultOffset { 100 };
};
