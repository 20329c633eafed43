/*
 * Builds the search header's views into a given root view and turns touches on them into the
 * Events callbacks. The constructor lays out the views through build, and didCreate then connects
 * the gestures, buttons and field delegate through weak references. m_chosenIndex holds the chosen
 * source. The label shows that source's name, shrunk to fit. The popover picker lists the app
 * state's conditions and writes the index back when a row is picked. The arrow button's tag
 * records whether the picker is open (1) or closed (0). Edits to the keyword field are checked
 * against kMaxKeywordLength; a refused edit shows a bubble, which is reused while it is on screen.
 */
#include "viewcontroller/search/LMQSearchHeader.h"

#include "additions/NSStringAdditions.h"
#include "additions/UIColorAdditions.h"
#include "additions/UILabelAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "manager/LMQAppState.h"
#include "model/LMQSearchSourceModel.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopTipView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Utf16.h"
#include "view/PopoverView.h"

#include <any>
#include <cstdint>
#include <vector>

std::shared_ptr<LMQSearchHeader> LMQSearchHeader::create(ui::View& root, double width,
    std::weak_ptr<ui::View> bubbleHost, Events events)
{
    return adopt(new LMQSearchHeader(root, width, std::move(bubbleHost), std::move(events)));
}

LMQSearchHeader::LMQSearchHeader(ui::View& root, double width, std::weak_ptr<ui::View> bubbleHost, Events events)
    : m_bubbleHost(std::move(bubbleHost))
    , m_events(std::move(events))
{
    build(root, width);
}

void LMQSearchHeader::didCreate()
{
    Creatable::didCreate();
    // Held weakly, so the tap, button and field callbacks do not keep the header alive.
    const auto weak = weakSelf(this);
    m_sourceLabel->addGestureRecognizer(
        ui::TapGestureRecognizer::create(core::weakTarget(weak, &LMQSearchHeader::togglePicker)));
    m_field->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(weak));
    // Each event is optional; an empty std::function is skipped.
    m_voiceBtn->onTouchUpInside(core::weakTarget(weak, [](LMQSearchHeader& self) {
        if (self.m_events.voiceTapped)
            self.m_events.voiceTapped();
    }));
    m_cancelBtn->onTouchUpInside(core::weakTarget(weak, [](LMQSearchHeader& self) {
        if (self.m_events.cancelTapped)
            self.m_events.cancelTapped();
    }));
}

LMQSearchHeader::~LMQSearchHeader()
{
    // A picker still open when the header goes away is dismissed without animation.
    if (m_popoverView)
        m_popoverView->dismiss(false);
}

void LMQSearchHeader::build(ui::View& root, double width)
{
    const double s = designScale();

    // The band is 43.5 high and the divider line at y = 43.5 is 0.5 high, so the header takes 44
    // in all.
    auto band = ui::View::create({ 0, 0, width, 43.5 });
    band->setBackgroundColor(shadedBackgroundColor());
    root.addSubview(band);

    auto box = ui::ImageView::create({ 10, 6.75, 253 * s, 30 });
    box->setImage(ui::Image::named("search/bg_searchlong"));
    // Enabled so that touches reach the label, field and buttons laid inside the box.
    box->setUserInteractionEnabled(true);
    root.addSubview(box);

    // The label is created empty; showSourceName then gives it source 0's name and a font that
    // fits.
    m_sourceLabel = makeLabel({ 0, 5, 80, 20 }, {},
        { .fontSize = 16, .color = secondaryTextColor(), .alignment = ui::TextAlignment::Center });
    m_sourceLabel->setIdentifier("source");
    showSourceName(*LMQSearchSource::labelForIndex(0));
    // The tap recognizer added in didCreate needs user interaction on the label.
    m_sourceLabel->setUserInteractionEnabled(true);
    box->addSubview(m_sourceLabel);

    m_arrowBtn = ui::Button::create(ui::ButtonType::Custom, { 80, 5, 20, 20 });
    m_arrowBtn->setIdentifier("sourceArrow");
    m_arrowBtn->setImage(ui::Image::named("search/icon_arrow"));
    // Tag 0 means the picker is closed; togglePicker reads this tag.
    m_arrowBtn->setTag(0);
    box->addSubview(m_arrowBtn);

    m_field = ui::TextField::create({ 100, 5, 135 * s, 20 });
    m_field->setIdentifier("keyword");
    m_field->setBorderStyle(ui::TextBorderStyle::None);
    m_field->setBackgroundColor(ui::Color::clear());
    m_field->setTextAlignment(ui::TextAlignment::Left);
    m_field->setFont(ui::Font::systemFont(16));
    m_field->setTextColor(ui::Color::black());
    m_field->setPlaceholder("请输入片名搜索");
    m_field->setReturnKeyType(ui::ReturnKeyType::Search);
    // The return key is disabled while the field is empty. shouldReturn still ignores a keyword
    // made only of blanks.
    m_field->setEnablesReturnKeyAutomatically(true);
    m_field->setAutocorrectionType(ui::TextAutocorrectionType::No);
    m_field->setAutocapitalizationType(ui::TextAutocapitalizationType::None);
    m_field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    box->addSubview(m_field);

    m_voiceBtn = ui::Button::create(ui::ButtonType::Custom, { 223 * s, 0, 30, 30 });
    m_voiceBtn->setIdentifier("voice");
    m_voiceBtn->setImage(ui::Image::named("home/icon_voice"));
    box->addSubview(m_voiceBtn);

    auto line = ui::ImageView::create(ui::Image::named("home/image_line"));
    line->setFrame({ 0, 43.5, width, 0.5 });
    root.addSubview(line);

    // Placed 10 in from the right edge of the given width.
    m_cancelBtn = ui::Button::create(ui::ButtonType::Custom, { width - 50, 6.75, 40, 30 });
    m_cancelBtn->setIdentifier("cancel");
    m_cancelBtn->setTitle("取消");
    m_cancelBtn->titleLabel()->setFont(ui::Font::systemFont(16));
    m_cancelBtn->setTitleColor(secondaryTextColor());
    m_cancelBtn->setTitleColor(selectedBlueColor(), ui::ControlState::Highlighted);
    root.addSubview(m_cancelBtn);
}

// ---- The chosen source ------------------------------------------------------

void LMQSearchHeader::choose(unsigned long index)
{
    // The index is stored even when it has no label; showChosen then leaves the old name on
    // screen.
    m_chosenIndex = index;
    showChosen();
}

void LMQSearchHeader::showChosen()
{
    if (auto label = LMQSearchSource::labelForIndex(m_chosenIndex))
        showSourceName(*label);
}

void LMQSearchHeader::showSourceName(const std::string& name)
{
    // A name longer than the label ("Skarvo点播") is drawn smaller, not cut.
    constexpr double kLargest = 16;
    constexpr double kSmallest = 11;
    m_sourceLabel->setText(name);
    const double width = m_sourceLabel->bounds().size.width;
    // Tries sizes from 16 down to 11 in steps of 0.5, 11 sizes in all, and keeps the first one
    // that fits the label's width. If none fits, the font stays at 11 and the text may still
    // overflow.
    for (double size = kLargest; size >= kSmallest; size -= 0.5) {
        m_sourceLabel->setFont(ui::Font::systemFont(size));
        if (m_sourceLabel->sizeThatFits({ 1e4, 1e4 }).width <= width)
            return;
    }
}

void LMQSearchHeader::togglePicker()
{
    // A second tap closes the picker: the arrow is reset first, then the popover is dismissed with
    // animation.
    if (m_arrowBtn->tag() == 1) {
        closePicker();
        if (m_popoverView)
            m_popoverView->dismiss();
        return;
    }
    m_arrowBtn->setTag(1);
    m_arrowBtn->setImage(ui::Image::named("search/icon_arrow_up"));

    std::vector<std::string> titles;
    std::vector<std::any> datas;
    std::vector<std::string> sources;
    // The three vectors are parallel. titles are shown in the list, sources are used to match the
    // chosen source, and datas hands each source back to the pick callback as std::any.
    for (const auto& condition : LMQAppState::sharedInstance()->conditions()) {
        titles.push_back(condition->name());
        sources.push_back(condition->source());
        datas.emplace_back(sources.back());
    }
    m_popoverView = PopoverView::create({ 55, 55 }, titles, {}, datas);
    m_popoverView->setIdentifier("sources");
    // The row of the chosen source, found by its value wherever the server lists it.
    const std::string chosen = chosenSource();
    std::int64_t selected = -1;
    // The first row whose source resolves to the chosen index is selected. When no row matches,
    // selected stays -1.
    for (std::size_t i = 0; i < sources.size() && selected < 0; ++i) {
        if (LMQSearchSource::indexOfSource(sources[i], true) == LMQSearchSource::indexOfSource(chosen))
            selected = static_cast<std::int64_t>(i);
    }
    m_popoverView->setSelectIndex(selected);
    m_popoverView->setSelectColor(pickerChosenColor());

    const auto weak = weakSelf(this);
    m_popoverView->setSelectRowAtIndex(core::weakCall(weak,
        [titles](LMQSearchHeader& self, std::int64_t row, const std::any& data) {
            if (row < 0 || static_cast<std::size_t>(row) >= titles.size())
                return;
            const auto* source = std::any_cast<std::string>(&data);
            if (auto index = LMQSearchSource::indexOfSource(source ? *source : std::string(), true))
                self.m_chosenIndex = *index;
            self.showSourceName(titles[static_cast<std::size_t>(row)]);
            if (self.m_events.sourcePicked)
                self.m_events.sourcePicked();
        }));
    // The arrow is reset however the popover closes, whether by a pick, an outside tap or
    // togglePicker.
    m_popoverView->setFinish(core::weakTarget(weak, &LMQSearchHeader::closePicker));
    m_popoverView->show();
}

void LMQSearchHeader::closePicker()
{
    m_arrowBtn->setImage(ui::Image::named("search/icon_arrow"));
    m_arrowBtn->setTag(0);
}

// ---- The keyword field ------------------------------------------------------

bool LMQSearchHeader::shouldReturn(ui::TextField& field)
{
    // Blanks and newlines are trimmed. A keyword of spaces only submits nothing, but the return is
    // still accepted.
    const std::string keyword = trimmedWhitespaceAndNewlines(field.text());
    if (keyword.empty())
        return true;
    if (m_events.keywordSubmitted)
        m_events.keywordSubmitted(keyword);
    return true;
}

bool LMQSearchHeader::shouldClear(ui::TextField& field)
{
    (void)field;
    if (m_events.keywordCleared)
        m_events.keywordCleared();
    return true;
}

bool LMQSearchHeader::shouldChangeCharacters(ui::TextField& field, ui::TextRange range, const std::string& replacement)
{
    // Where the edit starts decides: see the class comment.
    const long before = static_cast<long>(ui::Utf16::length(field.text()));
    // Lengths are counted in UTF-16 units. With 21 units and the cursor at 21, typing "a" starts
    // at 21 and does not shorten the keyword, so it is refused. Deleting the last unit ({20,1})
    // starts at 20 and is taken. Pasting 10 units at 5 is taken, giving 31. A backspace at 25 then
    // gives 30 < 31, so it is taken too.
    const long after = before - static_cast<long>(range.length) + static_cast<long>(ui::Utf16::length(replacement));
    if (static_cast<long>(range.location) >= kMaxKeywordLength && after >= before) {
        showTip(m_field, "输入过长", true);
        return false;
    }
    return true;
}

// ---- The bubble -------------------------------------------------------------

void LMQSearchHeader::showTip(const std::shared_ptr<ui::View>& view, const std::string& text, bool dismissTapAnywhere)
{
    // While a bubble exists only its text changes. m_popTipView is cleared in
    // popTipViewWasDismissedByUser.
    if (m_popTipView) {
        m_popTipView->setMessage(text);
        return;
    }
    auto host = m_bubbleHost.lock();
    // Without the screen's view to host it, no bubble is shown.
    if (!host)
        return;
    m_popTipView = ui::PopTipView::create(text);
    m_popTipView->setBubbleColor(bubbleGreyColor());
    m_popTipView->setTextColor(bodyTextColor());
    m_popTipView->setDismissTapAnywhere(dismissTapAnywhere);
    m_popTipView->setDelegate(std::weak_ptr<ui::PopTipViewDelegate>(weakSelf(this)));
    m_popTipView->presentPointingAtView(view, host, true);
    // The bubble dismisses itself, animated, after 1.0 second.
    m_popTipView->autoDismissAnimated(true, 1.0);
}

void LMQSearchHeader::popTipViewWasDismissedByUser(ui::PopTipView& popTipView)
{
    (void)popTipView;
    // Cleared so that the next showTip creates a new bubble instead of retexting this one.
    m_popTipView.reset();
}
