#include "viewcontroller/search/LMQSearchViewController.h"

#include "additions/UIScreenAdditions.h"
#include "manager/LMQAppState.h"
#include "manager/LMQDBManager.h"
#include "manager/LMQHttpAdepter.h"
#include "model/LMQSearchModel.h"
#include "platform/core/Device.h"
#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"
#include "platform/core/NotificationCenter.h"
#include "platform/services/ImageLoader.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopTipView.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "view/PopoverView.h"
#include "view/RefreshStrips.h"
#include "view/TouchView.h"
#include "viewcontroller/search/LMQSearchHistoryCell.h"
#include "viewcontroller/search/LMQSearchHitPage.h"
#include "viewcontroller/search/LMQSearchLook.h"
#include "viewcontroller/search/LMQSearchOpener.h"
#include "viewcontroller/search/LMQSearchResultCellOne.h"
#include "viewcontroller/search/LMQSearchResultCellThree.h"
#include "viewcontroller/search/LMQSearchResultCellTwo.h"
#include "viewcontroller/search/LMQSearchSource.h"

#include <nlohmann/json.hpp>

#include <any>
#include <cstdint>

namespace {

constexpr const char* kPlaceholderPoster = "on_demand/image_ondemand-logo2";
constexpr const char* kNoMatchText = "没有想要的内容，换个条件试试";
constexpr double kHistoryRowHeight = 30;
constexpr double kChannelRowHeight = 70;
constexpr double kPosterRowHeight = 160;

bool screenMeasures(double width, double height)
{
    const auto pixels = ui::Screen::mainPixelSize();
    const auto bounds = ui::Screen::mainBounds().size;
    return (pixels.width == width && pixels.height == height) || (bounds.width == width && bounds.height == height);
}

// The 3.5-inch phone.
bool isThreeAndHalfInch()
{
    return screenMeasures(640, 960) || screenMeasures(320, 480);
}

bool isFourInch()
{
    return screenMeasures(640, 1136);
}

std::string trimmedKeyword(const std::string& text)
{
    const char* blanks = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

long rowsFor(std::size_t items, std::size_t perRow)
{
    return static_cast<long>((items + perRow - 1) / perRow);
}

void loadPoster(const std::shared_ptr<ui::ImageView>& view, const std::string& url, const char* place,
    services::ImageLoader::Completion then = {})
{
    services::ImageLoader::sharedInstance().setImage(view, url, ui::Image::named(kPlaceholderPoster), true,
        [url, place, then](const std::shared_ptr<ui::Image>& image, const std::optional<core::Error>& error) {
            if (error)
                SK_LOG_WARN("%s=%s error=%s", place, url.c_str(), error->description.c_str());
            if (then)
                then(image, error);
        });
}

// A reused row of that kind, or a new one without a selection highlight.
template <class Cell>
std::shared_ptr<Cell> searchScreenCell(ui::TableView& tableView, const char* identifier)
{
    auto cell = std::dynamic_pointer_cast<Cell>(tableView.dequeueReusableCell(identifier));
    if (!cell) {
        cell = Cell::create(identifier);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
    return cell;
}

} // namespace

std::shared_ptr<LMQSearchViewController> LMQSearchViewController::create()
{
    auto screen = adopt(new LMQSearchViewController());
    // Opened in a container of its own it has no tab bar; pushed on a tab's
    // navigation stack it hides the tab's.
    screen->setHidesBottomBarWhenPushed(true);
    return screen;
}

LMQSearchViewController::~LMQSearchViewController()
{
    core::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_popoverView)
        m_popoverView->dismiss(false);
}

std::shared_ptr<LMQSearchViewController> LMQSearchViewController::sharedSelf()
{
    return std::static_pointer_cast<LMQSearchViewController>(sharedController());
}

// ---- Building the views -----------------------------------------------------

void LMQSearchViewController::viewDidLoad()
{
    SPViewController::viewDidLoad();
    m_resultOffset = isThreeAndHalfInch() ? 80 : 100;
    const double rootW = rootView()->bounds().size.width;
    const double rootH = rootView()->bounds().size.height;
    setBGColor(ui::Color::rgb(233, 233, 233));

    buildHeader(rootW);

    auto body = ui::View::create({ 0, 44, rootW, rootH - 44 });
    body->setBackgroundColor(ui::Color::white());
    rootView()->addSubview(body);
    m_sResView = ui::View::create(isThreeAndHalfInch() ? ui::Rect { 10, 1, rootW - 20, 130 }
                                                       : ui::Rect { 10, 5, rootW - 20, 160 });
    body->addSubview(m_sResView);
    buildHistoryPane(rootW);

    std::weak_ptr<LMQSearchViewController> weak = sharedSelf();
    m_audioMaxBtn = ui::Button::create(ui::ButtonType::Custom, { (rootW - 48) / 2, rootH - 32, 48, 32 });
    m_audioMaxBtn->setImage(ui::Image::named("search/icon_voicebig"));
    m_audioMaxBtn->onTouchUpInside([weak](ui::Control& sender) {
        if (auto self = weak.lock())
            self->VoiceBtnAction(static_cast<ui::Button&>(sender));
    });
    rootView()->addSubview(m_audioMaxBtn);

    buildResultPane(rootW, rootH);

    m_progressHUD = ui::ProgressOverlay::create(rootView());
    m_progressHUD->setColor(ui::Color(0, 0, 0, 0.5));
    rootView()->addSubview(m_progressHUD);

    if (!m_searchKey.empty())
        m_mVoiceTF->setText(m_searchKey);

    auto& center = core::NotificationCenter::defaultCenter();
    center.addObserver(this, core::kKeyboardWillChangeFrame, [weak](const core::Notification& note) {
        auto self = weak.lock();
        if (!self || !note.userInfo)
            return;
        const auto& end = (*note.userInfo)["endFrame"];
        if (!end.is_object() || !end["y"].is_number())
            return;
        const ui::Point top = self->rootView()->convertPointFromView({ 0, end["y"].get<double>() }, nullptr);
        self->keyboardWillShow(top.y);
    });
    // The big voice button stays where the keyboard put it.
    center.addObserver(this, core::kKeyboardWillHide, [](const core::Notification&) { });
}

void LMQSearchViewController::buildHeader(double rootW)
{
    const double s = LMQSearchLook::screenScale();
    std::weak_ptr<LMQSearchViewController> weak = sharedSelf();

    auto band = ui::View::create({ 0, 0, rootW, 43.5 });
    band->setBackgroundColor(ui::Color::rgb(233, 233, 233));
    rootView()->addSubview(band);

    auto box = ui::ImageView::create({ 10, 6.75, 253 * s, 30 });
    box->setImage(ui::Image::named("search/bg_searchlong"));
    box->setUserInteractionEnabled(true);
    rootView()->addSubview(box);

    m_searchTypeLabel = LMQSearchLook::label({ 0, 5, 80, 20 }, 16, LMQSearchLook::greyTextColor(),
        ui::TextAlignment::Center);
    showSourceName(*LMQSearchSource::labelForIndex(0));
    m_searchTypeLabel->setUserInteractionEnabled(true);
    m_searchTypeLabel->addGestureRecognizer(ui::TapGestureRecognizer::create([weak](ui::GestureRecognizer& recognizer) {
        if (auto self = weak.lock())
            self->ClickTypeLabel(static_cast<ui::TapGestureRecognizer&>(recognizer));
    }));
    box->addSubview(m_searchTypeLabel);

    m_arrowBtn = ui::Button::create(ui::ButtonType::Custom, { 80, 5, 20, 20 });
    m_arrowBtn->setImage(ui::Image::named("search/icon_arrow"));
    m_arrowBtn->setTag(0);
    box->addSubview(m_arrowBtn);

    m_mVoiceTF = ui::TextField::create({ 100, 5, 135 * s, 20 });
    m_mVoiceTF->setBorderStyle(ui::TextBorderStyle::None);
    m_mVoiceTF->setBackgroundColor(ui::Color::clear());
    m_mVoiceTF->setTextAlignment(ui::TextAlignment::Left);
    m_mVoiceTF->setFont(ui::Font::systemFont(16));
    m_mVoiceTF->setTextColor(ui::Color::black());
    m_mVoiceTF->setPlaceholder("请输入片名搜索");
    m_mVoiceTF->setReturnKeyType(ui::ReturnKeyType::Search);
    m_mVoiceTF->setEnablesReturnKeyAutomatically(true);
    m_mVoiceTF->setAutocorrectionType(ui::TextAutocorrectionType::No);
    m_mVoiceTF->setAutocapitalizationType(ui::TextAutocapitalizationType::None);
    m_mVoiceTF->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    m_mVoiceTF->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(sharedSelf()));
    box->addSubview(m_mVoiceTF);

    auto voice = ui::Button::create(ui::ButtonType::Custom, { 223 * s, 0, 30, 30 });
    voice->setImage(ui::Image::named("home/icon_voice"));
    voice->onTouchUpInside([weak](ui::Control& sender) {
        if (auto self = weak.lock())
            self->AudioBtnAction(static_cast<ui::Button&>(sender));
    });
    box->addSubview(voice);

    rootView()->addSubview(LMQSearchLook::line({ 0, 43.5, rootW, 0.5 }, "home/image_line"));

    auto cancel = ui::Button::create(ui::ButtonType::Custom, { rootW - 50, 6.75, 40, 30 });
    cancel->setTitle("取消");
    cancel->titleLabel()->setFont(ui::Font::systemFont(16));
    cancel->setTitleColor(LMQSearchLook::greyTextColor());
    cancel->setTitleColor(LMQSearchLook::blueColor(), ui::ControlState::Highlighted);
    cancel->onTouchUpInside([weak](ui::Control& sender) {
        if (auto self = weak.lock())
            self->BackBtnAction(static_cast<ui::Button&>(sender));
    });
    rootView()->addSubview(cancel);
}

void LMQSearchViewController::buildHistoryPane(double bodyWidth)
{
    (void)bodyWidth;
    const double s = LMQSearchLook::screenScale();
    const double paneW = m_sResView->bounds().size.width;
    const double paneH = m_sResView->bounds().size.height;
    m_sResView->setBackgroundColor(ui::Color::clear());
    m_sResView->setBorderWidth(1);
    m_sResView->setBorderColor(ui::Color(0, 0, 0, 0.1));
    m_sResView->setCornerRadius(2);
    m_sResView->setHidden(true);

    std::weak_ptr<LMQSearchViewController> weak = sharedSelf();
    auto clear = ui::Button::create(ui::ButtonType::Custom);
    clear->setTitle("清除搜索历史");
    clear->setTitleColor(LMQSearchLook::blueColor());
    clear->onTouchUpInside([weak](ui::Control& sender) {
        if (auto self = weak.lock())
            self->clearDataAction(static_cast<ui::Button&>(sender));
    });

    // The 3.5-inch phone, and the 4-inch one on a recent system, keep the
    // clear button in the title band; the others put it in a bar of its own.
    const bool small = isThreeAndHalfInch();
    const bool banded = small || (isFourInch() && core::Device::systemVersionNumber() >= 9.0);
    double tableBottom = paneH;
    if (banded) {
        const double fontSize = small ? 15 : 18;
        m_sResView->addSubview(LMQSearchLook::label({ 10, 0, 80, 29 }, fontSize, ui::Color::black(),
            ui::TextAlignment::Left, "搜索历史"));
        clear->setFrame({ paneW - 160, 0, 150, 29 });
        clear->titleLabel()->setFont(ui::Font::systemFont(fontSize));
        clear->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
        m_sResView->addSubview(LMQSearchLook::line({ 0, 29, paneW, 1 }, "search/image_shortline"));
    } else {
        m_sResView->addSubview(LMQSearchLook::label({ 10 * s, 0, 200 * s, 29 * s }, 18, ui::Color::black(),
            ui::TextAlignment::Left, "搜索历史"));
        clear->setFrame({ 0, paneH - 29, paneW, 29 });
        clear->titleLabel()->setFont(ui::Font::systemFont(18));
        m_sResView->addSubview(LMQSearchLook::line({ 10, 29, paneW - 20, 1 }, "search/image_shortline"));
        m_sResView->addSubview(LMQSearchLook::line({ 10, paneH - 30, paneW - 20, 1 }, "search/image_shortline"));
        tableBottom = paneH - 60;
    }
    m_sResView->addSubview(clear);

    m_tableView = ui::TableView::create({ 0, 30, paneW, tableBottom - 30 });
    m_tableView->setTag(0);
    m_tableView->setBounces(false);
    m_tableView->setBackgroundColor(ui::Color::clear());
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_tableView->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(sharedSelf()));
    m_tableView->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(sharedSelf()));
    m_sResView->addSubview(m_tableView);
}

void LMQSearchViewController::buildResultPane(double rootW, double rootH)
{
    const double w = screenWidth();
    const double r = m_resultOffset;
    m_contextView = ui::View::create({ 0, 44, rootW, rootH - 44 });
    m_contextView->setBackgroundColor(ui::Color::white());
    m_contextView->setHidden(true);
    rootView()->addSubview(m_contextView);

    m_resultLabel = LMQSearchLook::label({ 10, r, 300, 20 }, 15, LMQSearchLook::greyTextColor(), ui::TextAlignment::Center);
    m_contextView->addSubview(m_resultLabel);
    m_imgLine = LMQSearchLook::line({ 15, 2 * r + 19, w - 30, 1 }, "search/image_longline.png");
    m_contextView->addSubview(m_imgLine);
    m_otherLabel = LMQSearchLook::label({ 10, 2 * r + 30, 300, 20 }, 18, LMQSearchLook::textColor(),
        ui::TextAlignment::Left, "为你推荐");
    m_contextView->addSubview(m_otherLabel);

    const double paneH = m_contextView->bounds().size.height;
    m_tableViewContext = ui::TableView::create({ 0, 2 * r + 60, rootW, paneH - (2 * r + 60) });
    m_tableViewContext->setTag(1);
    m_tableViewContext->setBackgroundColor(ui::Color::clear());
    m_tableViewContext->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_tableViewContext->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(sharedSelf()));
    m_tableViewContext->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(sharedSelf()));
    m_contextView->addSubview(m_tableViewContext);

    std::weak_ptr<LMQSearchViewController> weak = sharedSelf();
    m_loadMoreFooter = attachLoadMoreFooter(m_tableViewContext, [weak] {
        if (auto self = weak.lock())
            self->footerRereshing();
    });
}

// ---- Appearing --------------------------------------------------------------

void LMQSearchViewController::viewWillAppear(bool animated)
{
    if (m_showClass == LMQSearchClassResult) {
        m_sResView->setHidden(true);
        m_audioMaxBtn->setHidden(true);
        m_mVoiceTF->resignFirstResponder();
        m_contextView->setHidden(false);
        if (!m_searchKey.empty())
            m_mVoiceTF->setText(m_searchKey);
        if (auto label = LMQSearchSource::labelForIndex(m_selectTypeIndex))
            showSourceName(*label);
        // A reply without a "recommend" mark holds hits too.
        if (m_searchModel && m_searchModel->recommend() != "1") {
            listLayout();
            m_tableViewContext->reloadData();
        }
    } else {
        m_mVoiceTF->becomeFirstResponder();
        m_sResView->setHidden(false);
        reloadHistory();
    }
    SPViewController::viewWillAppear(animated);
}

// ---- Searching --------------------------------------------------------------

void LMQSearchViewController::reqSearch(const std::string& keyword, const std::string& source)
{
    m_progressHUD->show(true);
    m_requestState = kRequestWaiting;
    const Json body { { "keyWord", keyword }, { "source", source }, { "pageNo", m_pageIndex },
        { "pageSize", m_pageNumber } };
    std::weak_ptr<LMQSearchViewController> weak = sharedSelf();
    LMQHttpAdepter::create()->requesetData(LMQTypeSearch, LMQAppState::sharedInstance()->envelopeText(body),
        [weak, keyword, source](const std::shared_ptr<LMQHttpAdepter>&, const Json& reply) {
            if (auto self = weak.lock())
                self->searchReply(reply, keyword, source);
        },
        [weak](const std::shared_ptr<LMQHttpAdepter>&, const core::Error& error) {
            auto self = weak.lock();
            if (!self)
                return;
            SK_LOG_INFO("search failed: %s %lld %s", error.domain.c_str(), static_cast<long long>(error.code),
                error.description.c_str());
            self->searchFailed(kRequestFailed);
        });
}

void LMQSearchViewController::searchReply(const Json& body, const std::string& keyword, const std::string& source)
{
    m_loadMoreFooter->setHidden(false);
    auto model = LMQSearchModel::fromJSON(body);
    if (!model) {
        SK_LOG_ERROR("search reply for page %ld is no search result", m_pageIndex);
        searchFailed(kRequestBadReply);
        return;
    }
    if (m_searchModel && m_pageIndex != 1) {
        for (const auto& item : model->list())
            m_searchModel->list().append(item);
    } else {
        // A first page, or the page after a failure: a search of its own,
        // kept in the history.
        m_searchModel = model;
        LMQDBManager::addSearchHistory(keyword, source);
        m_dataArray.push_back({ keyword, source });
    }
    if (static_cast<long>(m_searchModel->list().count()) < m_pageNumber * m_pageIndex)
        m_loadMoreFooter->setHidden(true);
    m_requestState = kRequestDone;
    m_loadMoreFooter->endRefreshing();
    updateResultPane();
}

void LMQSearchViewController::searchFailed(long state)
{
    m_requestState = state;
    m_pageIndex -= 1;
    m_loadMoreFooter->endRefreshing();
    // A later page that fails leaves the pages shown; the next pull asks for it again.
    if (m_searchModel && m_pageIndex >= 1) {
        m_progressHUD->hide(true);
        // A bubble that goes by itself: the user's next pull is not taken for its dismissal.
        showTip(m_loadMoreFooter, state == kRequestBadReply ? "数据异常" : "网络异常", false);
        return;
    }
    m_searchModel.reset();
    updateResultPane();
}

void LMQSearchViewController::updateResultPane()
{
    m_loadMoreFooter->endRefreshing();
    if (m_requestState == kRequestFailed || m_requestState == kRequestBadReply) {
        messageLayout();
        m_resultLabel->setHidden(false);
        m_resultLabel->setText(m_requestState == kRequestBadReply ? "数据异常" : "网络异常");
        m_showType = LMQSearchSource::LMQSearchShowRecommend;
        m_tableViewContext->reloadData();
    } else if (m_searchModel && m_searchModel->recommend() == "1") {
        messageLayout();
        m_resultLabel->setHidden(false);
        m_imgLine->setHidden(false);
        m_otherLabel->setHidden(false);
        m_resultLabel->setText(kNoMatchText);
        m_showType = LMQSearchSource::LMQSearchShowRecommend;
        m_tableViewContext->reloadData();
    } else {
        listLayout();
        m_tableViewContext->reloadData();
        if (m_searchModel && m_searchModel->list().count() == 1)
            openOnlyHit();
    }
    m_progressHUD->hide(true);
}

void LMQSearchViewController::openOnlyHit()
{
    std::weak_ptr<LMQSearchViewController> weak = sharedSelf();
    core::MainLoop::main().post([weak] {
        if (auto self = weak.lock())
            self->clickCell(0, 0);
    });
}

void LMQSearchViewController::footerRereshing()
{
    m_pageIndex += 1;
    reqSearch(m_searchKey, LMQSearchSource::sourceForIndex(m_selectTypeIndex));
}

// ---- Panes ------------------------------------------------------------------

void LMQSearchViewController::showResultPane()
{
    m_showClass = LMQSearchClassResult;
    m_sResView->setHidden(true);
    m_audioMaxBtn->setHidden(true);
    m_mVoiceTF->resignFirstResponder();
    m_contextView->setHidden(false);
}

void LMQSearchViewController::listLayout()
{
    m_resultLabel->setHidden(true);
    m_imgLine->setHidden(true);
    m_otherLabel->setHidden(true);
    m_tableViewContext->setFrame(m_contextView->bounds());
}

void LMQSearchViewController::messageLayout()
{
    const double top = 2 * m_resultOffset + 60;
    const auto pane = m_contextView->bounds().size;
    m_tableViewContext->setFrame({ 0, top, pane.width, pane.height - top });
}

void LMQSearchViewController::reloadHistory()
{
    m_dataArray.clear();
    const Json stored = LMQDBManager::getSearchHistorys();
    for (const auto& entry : stored) {
        if (!entry.is_object())
            continue;
        m_dataArray.push_back({ entry.value("title", std::string()), entry.value("type", std::string()) });
    }
    m_tableView->reloadData();
    m_sResView->setHidden(m_dataArray.empty());
}

std::string LMQSearchViewController::takeChosenSource()
{
    if (auto label = LMQSearchSource::labelForIndex(m_selectTypeIndex))
        showSourceName(*label);
    m_showType = LMQSearchSource::showTypeForIndex(m_selectTypeIndex);
    return LMQSearchSource::sourceForIndex(m_selectTypeIndex);
}

void LMQSearchViewController::applyPreset(std::shared_ptr<LMQSearchModel> model, const std::string& source,
    const std::string& text)
{
    m_searchModel = std::move(model);
    m_showClass = LMQSearchClassResult;
    m_searchKey = text;
    if (auto index = LMQSearchSource::indexOfSource(source)) {
        m_selectTypeIndex = *index;
        m_showType = LMQSearchSource::showTypeForIndex(*index);
        if (isViewLoaded())
            showSourceName(*LMQSearchSource::labelForIndex(*index));
    } else {
        m_showType = LMQSearchSource::LMQSearchShowVOD;
    }
    // The reply is page 1 of its keyword: the next pull asks for page 2.
    m_pageIndex = 1;
    m_pageNumber = kPageSize;
    if (isViewLoaded()) {
        m_mVoiceTF->setText(text);
        m_loadMoreFooter->setHidden(false);
    }
}

void LMQSearchViewController::setShowTypeValue(std::shared_ptr<LMQSearchModel> model, const std::string& showType,
    const std::string& text)
{
    applyPreset(std::move(model), showType, text);
}

bool LMQSearchViewController::searchVCData(const std::shared_ptr<LMQSearchModel>& model, const std::string& showT,
    const std::string& text)
{
    applyPreset(model, showT, text);
    if (!isViewLoaded())
        return true;
    showResultPane();
    listLayout();
    m_tableViewContext->reloadData();
    return true;
}

// ---- Keyword field ----------------------------------------------------------

bool LMQSearchViewController::shouldReturn(ui::TextField& field)
{
    const std::string keyword = trimmedKeyword(field.text());
    if (keyword.empty())
        return true;
    showResultPane();
    m_otherLabel->setHidden(true);
    m_imgLine->setHidden(true);
    m_dataArray.clear();
    if (m_searchModel) {
        m_searchModel->list().clear();
        m_tableViewContext->reloadData();
    }
    auto frame = m_tableViewContext->frame();
    frame.origin.y = 2 * m_resultOffset + 60;
    m_tableViewContext->setFrame(frame);
    m_pageIndex = 1;
    m_pageNumber = kPageSize;
    m_loadMoreFooter->setHidden(false);
    const std::string source = takeChosenSource();
    field.setText(keyword);
    m_searchKey = keyword;
    reqSearch(keyword, source);
    return true;
}

bool LMQSearchViewController::shouldClear(ui::TextField& field)
{
    (void)field;
    m_audioMaxBtn->setHidden(false);
    m_contextView->setHidden(true);
    m_showClass = LMQSearchClassHistory;
    m_sResView->setHidden(false);
    reloadHistory();
    return true;
}

bool LMQSearchViewController::shouldChangeCharacters(ui::TextField& field, ui::TextRange range,
    const std::string& replacement)
{
    // Where the edit starts decides: anywhere in the first 21 characters it
    // is taken whatever it inserts (a pasted title stays whole); further on
    // it is refused, unless it shortens the keyword, so that an over-long
    // one can still be cut back from its end.
    const long before = static_cast<long>(ui::Utf16::length(field.text()));
    const long after = before - static_cast<long>(range.length) + static_cast<long>(ui::Utf16::length(replacement));
    if (static_cast<long>(range.location) >= kMaxKeywordLength && after >= before) {
        tipsAction(m_mVoiceTF, "输入过长");
        return false;
    }
    return true;
}

void LMQSearchViewController::tipsAction(const std::shared_ptr<ui::View>& view, const std::string& text)
{
    showTip(view, text, true);
}

void LMQSearchViewController::showTip(const std::shared_ptr<ui::View>& view, const std::string& text,
    bool dismissTapAnywhere)
{
    if (m_popTipView) {
        m_popTipView->setMessage(text);
        return;
    }
    m_popTipView = ui::PopTipView::create(text);
    m_popTipView->setBubbleColor(ui::Color::rgb(230, 230, 230));
    m_popTipView->setTextColor(ui::Color::rgb(54, 54, 54));
    m_popTipView->setDismissTapAnywhere(dismissTapAnywhere);
    m_popTipView->setDelegate(std::static_pointer_cast<ui::PopTipViewDelegate>(sharedSelf()));
    m_popTipView->presentPointingAtView(view, this->view(), true);
    m_popTipView->autoDismissAnimated(true, 1.0);
}

void LMQSearchViewController::popTipViewWasDismissedByUser(ui::PopTipView& popTipView)
{
    (void)popTipView;
    m_popTipView.reset();
}

// ---- Source picker ----------------------------------------------------------

void LMQSearchViewController::ClickTypeLabel(ui::TapGestureRecognizer& recognizer)
{
    (void)recognizer;
    if (m_arrowBtn->tag() == 1) {
        closePicker();
        if (m_popoverView)
            m_popoverView->dismiss();
        return;
    }
    m_arrowBtn->setTag(1);
    m_arrowBtn->setImage(ui::Image::named("search/icon_arrow_up"));

    const Json conditions = LMQAppState::sharedInstance()->conditions();
    std::vector<std::string> titles;
    std::vector<std::any> datas;
    std::vector<std::string> sources;
    if (conditions.is_array()) {
        for (const auto& entry : conditions) {
            const bool object = entry.is_object();
            const auto name = object && entry.contains("name") && entry["name"].is_string() ? entry["name"].get<std::string>() : "";
            const auto source = object && entry.contains("source") && entry["source"].is_string() ? entry["source"].get<std::string>() : "";
            titles.push_back(name);
            sources.push_back(source);
            datas.emplace_back(source);
        }
    }
    m_popoverView = PopoverView::create({ 55, 55 }, titles, {}, datas);
    // The row of the chosen source, found by its value wherever the server lists it.
    const std::string chosen = LMQSearchSource::sourceForIndex(m_selectTypeIndex);
    std::int64_t selected = -1;
    for (std::size_t i = 0; i < sources.size() && selected < 0; ++i) {
        if (LMQSearchSource::indexOfSource(sources[i], true) == LMQSearchSource::indexOfSource(chosen))
            selected = static_cast<std::int64_t>(i);
    }
    m_popoverView->setSelectIndex(selected);
    m_popoverView->setSelectColor(ui::Color::rgb(47, 112, 225));

    std::weak_ptr<LMQSearchViewController> weak = sharedSelf();
    m_popoverView->setSelectRowAtIndex([weak, titles](std::int64_t row, const std::any& data) {
        auto self = weak.lock();
        if (!self || row < 0 || static_cast<std::size_t>(row) >= titles.size())
            return;
        const auto* source = std::any_cast<std::string>(&data);
        if (auto index = LMQSearchSource::indexOfSource(source ? *source : std::string(), true))
            self->m_selectTypeIndex = *index;
        self->showSourceName(titles[static_cast<std::size_t>(row)]);
        if (self->m_searchKey.empty())
            return;
        const std::string chosenSource = self->takeChosenSource();
        self->m_pageIndex = 1;
        self->m_pageNumber = kPageSize;
        self->reqSearch(self->m_searchKey, chosenSource);
    });
    m_popoverView->setFinish([weak] {
        if (auto self = weak.lock())
            self->closePicker();
    });
    m_popoverView->show();
}

void LMQSearchViewController::showSourceName(const std::string& name)
{
    // A name longer than the label ("Skarvo点播") is drawn smaller, not cut.
    constexpr double kLargest = 16;
    constexpr double kSmallest = 11;
    m_searchTypeLabel->setText(name);
    const double width = m_searchTypeLabel->bounds().size.width;
    for (double size = kLargest; size >= kSmallest; size -= 0.5) {
        m_searchTypeLabel->setFont(ui::Font::systemFont(size));
        if (m_searchTypeLabel->sizeThatFits({ 1e4, 1e4 }).width <= width)
            return;
    }
}

void LMQSearchViewController::closePicker()
{
    m_arrowBtn->setImage(ui::Image::named("search/icon_arrow"));
    m_arrowBtn->setTag(0);
}

// ---- Search history ---------------------------------------------------------

void LMQSearchViewController::clearDataAction(ui::Button& sender)
{
    (void)sender;
    m_dataArray.clear();
    LMQDBManager::clearSearchHistory();
    m_tableView->reloadData();
    m_sResView->setHidden(true);
}

void LMQSearchViewController::clickHistoryCell(long row, long col)
{
    const long index = 2 * row + col;
    if (index < 0 || index >= static_cast<long>(m_dataArray.size()))
        return;
    const HistoryEntry entry = m_dataArray[static_cast<std::size_t>(index)];
    showResultPane();
    m_otherLabel->setHidden(true);
    m_imgLine->setHidden(true);
    auto frame = m_tableViewContext->frame();
    frame.origin.y = 2 * m_resultOffset + 60;
    m_tableViewContext->setFrame(frame);
    m_loadMoreFooter->setHidden(false);
    if (auto stored = LMQSearchSource::indexOfSource(entry.type)) {
        m_selectTypeIndex = *stored;
        m_showType = LMQSearchSource::showTypeForIndex(*stored);
        showSourceName(*LMQSearchSource::labelForIndex(*stored));
    }
    m_mVoiceTF->setText(entry.title);
    m_searchKey = entry.title;
    m_pageIndex = 1;
    m_pageNumber = kPageSize;
    reqSearch(entry.title, entry.type);
}

// ---- Tables -----------------------------------------------------------------

long LMQSearchViewController::numberOfRows(ui::TableView& tableView, long section)
{
    (void)section;
    if (tableView.tag() == 0)
        return rowsFor(m_dataArray.size(), 2);
    const std::size_t items = m_searchModel ? m_searchModel->list().count() : 0;
    return m_showType == LMQSearchSource::LMQSearchShowRecommend ? rowsFor(items, 3) : static_cast<long>(items);
}

std::optional<double> LMQSearchViewController::heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    (void)indexPath;
    if (tableView.tag() == 0)
        return kHistoryRowHeight;
    return m_showType == LMQSearchSource::LMQSearchShowLive ? kChannelRowHeight : kPosterRowHeight;
}

std::shared_ptr<ui::TableViewCell> LMQSearchViewController::cellForRow(ui::TableView& tableView,
    const ui::IndexPath& indexPath)
{
    const long row = indexPath.row;
    if (tableView.tag() == 0) {
        auto cell = searchScreenCell<LMQSearchHistoryCell>(tableView, "searchhittoryIdentifier");
        cell->setDelegate(std::static_pointer_cast<LMQSearchHistoryCellDelegate>(sharedSelf()));
        cell->setTag(row);
        const auto first = static_cast<std::size_t>(2 * row);
        cell->labelBtnOne()->setTitle(first < m_dataArray.size() ? m_dataArray[first].title : std::string());
        cell->labelBtnTwo()->setTitle(first + 1 < m_dataArray.size() ? m_dataArray[first + 1].title : std::string());
        return cell;
    }

    auto delegate = std::static_pointer_cast<LMQSearchResultCellDelegate>(sharedSelf());
    const auto count = m_searchModel ? m_searchModel->list().count() : 0;
    auto itemAt = [this, count](std::size_t index) {
        return index < count ? m_searchModel->list().at(index) : nullptr;
    };
    if (m_showType == LMQSearchSource::LMQSearchShowVOD) {
        auto cell = searchScreenCell<LMQSearchResultCellOne>(tableView, "searchIdentifierOne");
        cell->setDelegate(delegate);
        cell->setTag(row);
        if (auto item = itemAt(static_cast<std::size_t>(row))) {
            loadPoster(cell->imgView(), item->image(), "LMQSearchResultCellOne");
            cell->titleLabel()->setText(item->title());
            cell->setTagArray(item->tags());
        } else {
            cell->clearView();
        }
        return cell;
    }
    if (m_showType == LMQSearchSource::LMQSearchShowLive) {
        auto cell = searchScreenCell<LMQSearchResultCellTwo>(tableView, "searchIdentifierTwo");
        cell->setDelegate(delegate);
        cell->setTag(row);
        if (auto item = itemAt(static_cast<std::size_t>(row))) {
            cell->iconImg()->setFrame({ 0, 0, LMQSearchResultCellTwo::kIconBox, LMQSearchResultCellTwo::kIconBox });
            std::weak_ptr<LMQSearchResultCellTwo> weakCell = cell;
            loadPoster(cell->iconImg(), item->image(), "LMQSearchResultCellTwo",
                [weakCell](const std::shared_ptr<ui::Image>& image, const std::optional<core::Error>& error) {
                    auto fitted = weakCell.lock();
                    if (fitted && image && !error)
                        fitted->fitIcon(*image);
                });
            cell->titleLabel()->setText(item->title());
            cell->nameLabel()->setText(item->current());
        } else {
            services::ImageLoader::sharedInstance().cancel(cell->iconImg().get());
            cell->iconImg()->setImage(nullptr);
            cell->titleLabel()->setText({});
            cell->nameLabel()->setText({});
        }
        return cell;
    }
    auto cell = searchScreenCell<LMQSearchResultCellThree>(tableView, "searchIdentifierThree");
    cell->setDelegate(delegate);
    cell->setTag(row);
    for (int i = 0; i < LMQSearchResultCellThree::kTiles; ++i) {
        auto item = itemAt(static_cast<std::size_t>(3 * row + i));
        cell->itemBG(i)->setHidden(!item);
        if (!item)
            continue;
        loadPoster(cell->imgBG(i), item->image(), "LMQSearchResultCellThree");
        cell->titleLabel(i)->setText(item->title());
        cell->imgBG(i)->setTag(i);
    }
    return cell;
}

// ---- Opening a hit ----------------------------------------------------------

void LMQSearchViewController::clickCell(long row, long col)
{
    const std::size_t count = m_searchModel ? m_searchModel->list().count() : 0;
    std::shared_ptr<ui::ViewController> page;
    if (m_showType == LMQSearchSource::LMQSearchShowLive) {
        if (row < 0 || static_cast<std::size_t>(row) >= count) {
            SK_LOG_WARN("LMQSearchResultCellDelegatelist count=%zu=index=%ld  file=%s=line=%d", count, row, __FILE__, __LINE__);
            return;
        }
        page = LMQSearchHitPage::liveChannelPage(*m_searchModel, static_cast<std::size_t>(row));
    } else if (m_showType == LMQSearchSource::LMQSearchShowRecommend || m_showType == LMQSearchSource::LMQSearchShowVOD) {
        const long index = m_showType == LMQSearchSource::LMQSearchShowRecommend ? 3 * row + col : row;
        auto item = index >= 0 && static_cast<std::size_t>(index) < count
            ? m_searchModel->list().at(static_cast<std::size_t>(index))
            : nullptr;
        if (!item) {
            SK_LOG_WARN("LMQSearchResultCellDelegatelist count=%zu=index=%ld  file=%s=line=%d", count, index, __FILE__, __LINE__);
            return;
        }
        page = LMQSearchHitPage::programmePage(*item, false);
    } else {
        return;
    }
    if (!page)
        return;
    if (auto navigation = navigationController())
        navigation->pushViewController(page, true);
    else
        presentViewController(page, true);
}

// ---- Voice, close and keyboard ----------------------------------------------

void LMQSearchViewController::AudioBtnAction(ui::Button& sender)
{
    (void)sender;
    LMQSearchOpener::openVoice(*this, std::static_pointer_cast<LMQVoiceViewControllerDelegate>(sharedSelf()));
}

void LMQSearchViewController::VoiceBtnAction(ui::Button& sender)
{
    AudioBtnAction(sender);
}

void LMQSearchViewController::BackBtnAction(ui::Button& sender)
{
    (void)sender;
    dismissViewController(true);
}

void LMQSearchViewController::keyboardWillShow(double keyboardTop)
{
    auto button = m_audioMaxBtn;
    ui::Animation::animate(0.3, [button, keyboardTop] {
        auto frame = button->frame();
        frame.origin.y = keyboardTop - 32 - 20;
        button->setFrame(frame);
    });
}
