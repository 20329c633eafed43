/*
 * Builds and updates the player's top bar: a back button, then a title with the episode name
 * placed right after it. For a programme that is not live, the bar also has a row of two or three
 * drop-down buttons anchored to its right edge. didCreate() reads the Content once; after that the
 * setters change labels and arrows in place. Each drop-down is an Item (button, name label, arrow)
 * stored in m_items at its Choice's index, and the arrow's tag records whether its panel is open.
 * Taps leave through Events, reached by a weak handle to the bar.
 */
#include "viewcontroller/player/PlayerHeadBar.h"

#include "additions/UIColorAdditions.h"
#include "additions/UILabelAdditions.h"
#include "platform/core/Raise.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasure.h"
#include "viewcontroller/player/PlayerPanelStyle.h"

#include <algorithm>

namespace {

constexpr double kTitleX = 50;
constexpr double kTitleY = 12.5;
constexpr double kTitleMaxWidth = 200;
constexpr double kChoiceWidth = 67;

std::shared_ptr<ui::ImageView> makeImageView(const ui::Rect& frame, const std::string& name)
{
    auto view = ui::ImageView::create(frame);
    view->setBackgroundColor(ui::Color::clear());
    view->setImage(ui::Image::named(name));
    return view;
}

} // namespace

std::shared_ptr<PlayerHeadBar> PlayerHeadBar::create(const ui::Rect& frame, const Content& content, Events events)
{
    return adopt(new PlayerHeadBar(frame, content, std::move(events)));
}

PlayerHeadBar::PlayerHeadBar(const ui::Rect& frame, Content content, Events events)
    : NotRespondView(frame)
    , m_content(std::move(content))
    , m_events(std::move(events))
{
}

void PlayerHeadBar::didCreate()
{
    NotRespondView::didCreate();
    const Content& content = m_content;
    setBackgroundColor(PlayerPanelStyle::kBackground);
    setIdentifier("headBar");

    m_backBtn = ui::Button::create(ui::ButtonType::Custom, { 0, 1, 42, 42 });
    m_backBtn->setIdentifier("back");
    m_backBtn->setImage(ui::Image::named("tv_player/icon_player_arrow"));
    m_backBtn->onTouchUpInside(core::weakTarget(weakSelf(this), [](PlayerHeadBar& self) {
        core::raise(self.m_events.backTapped);
    }));
    addSubview(m_backBtn);

    const LabelStyle white { .fontSize = PlayerPanelStyle::kFontSize, .color = ui::Color::white() };
    m_titleLabel = makeLabel({ kTitleX, kTitleY, 0, 20 }, content.title, white);
    m_titleLabel->setIdentifier("title");
    addSubview(m_titleLabel);
    // The episode label always exists, so layoutTitle() and episodeName() can use it. For live
    // content it stays empty and is not added to the bar.
    m_seriesNumberLabel = makeLabel({ kTitleX, kTitleY, 0, 20 }, {}, white);
    m_seriesNumberLabel->setIdentifier("episodeName");
    if (!content.live) {
        // A non-empty name gets a leading space to separate it from the title.
        m_seriesNumberLabel->setText(content.episodeName.empty() ? std::string() : " " + content.episodeName);
        addSubview(m_seriesNumberLabel);
    }
    layoutTitle();

    // Live content stops here. m_items keeps empty Items, so the item-based setters below find
    // null members and do nothing.
    if (content.live)
        return;
    const double width = frame().width();
    // Buttons are placed leftward from the right edge. In a 600-point bar with three choices, the
    // first starts at 600 − 201 = 399, then 466 and 533. A single-episode programme starts at 466
    // and has no episodes button, leaving m_items[2] empty.
    const double first = width - (content.single ? 2 : 3) * kChoiceWidth;
    // The source and quality names are shown highlighted. Quality starts with no text until
    // setQualityName().
    m_items[0] = makeChoice(first, Choice::Source, content.sourceName, true, "source");
    m_items[1] = makeChoice(first + kChoiceWidth, Choice::Quality, {}, true, "quality");
    if (!content.single)
        m_items[2] = makeChoice(first + 2 * kChoiceWidth, Choice::Episodes, "选集", false, "episodes");
}

PlayerHeadBar::Item PlayerHeadBar::makeChoice(double x, Choice choice, const std::string& text, bool highlighted,
    const std::string& name)
{
    Item made;
    made.button = ui::Button::create(ui::ButtonType::Custom, { x, 5, kChoiceWidth, 40 });
    made.button->setIdentifier(name + "Button");
    // The tag carries the Choice's number on the button itself.
    made.button->setTag(static_cast<long>(choice));
    // The choice is captured by value, so each button reports its own Choice.
    made.button->onTouchUpInside(core::weakTarget(weakSelf(this), [choice](PlayerHeadBar& self) {
        core::raise(self.m_events.choiceTapped, choice);
    }));
    made.button->addSubview(makeImageView({ 0, 3, 1, 34 }, "tv_player/image_player_line1"));
    made.label = makeLabel({ 0, 0, 50, 40 }, text,
        { .fontSize = PlayerPanelStyle::kFontSize, .color = highlighted ? PlayerPanelStyle::kHighlight : ui::Color::white(),
            .alignment = ui::TextAlignment::Center });
    made.label->setIdentifier(name + "Name");
    made.button->addSubview(made.label);
    made.arrow = makeImageView({ 51, 17, 6, 6 }, "tv_player/icone_arrow_down");
    made.arrow->setIdentifier(name + "Arrow");
    // Tag 0 means closed. setOpen() switches it to 1, and isOpen() reads it.
    made.arrow->setTag(0);
    made.button->addSubview(made.arrow);
    // The button is added to the bar here, so callers only store the returned Item.
    addSubview(made.button);
    return made;
}

void PlayerHeadBar::layoutTitle()
{
    // The title takes its text width, capped at 200 points, and the episode name starts where the
    // title ends. A 150-point title puts the name at x = 200; a 260-point title is cut to 200 and
    // the name starts at 250. The name itself is never capped.
    const double titleWidth
        = std::min(kTitleMaxWidth, ui::TextMeasure::singleLineWidth(m_titleLabel->text(), m_titleLabel->font()));
    m_titleLabel->setFrame({ kTitleX, kTitleY, titleWidth, 20 });
    const double episodeWidth
        = ui::TextMeasure::singleLineWidth(m_seriesNumberLabel->text(), m_seriesNumberLabel->font());
    m_seriesNumberLabel->setFrame({ kTitleX + titleWidth, kTitleY, episodeWidth, 20 });
}

const std::string& PlayerHeadBar::episodeName() const
{
    return m_seriesNumberLabel->text();
}

void PlayerHeadBar::setEpisodeName(const std::string& name)
{
    // Unlike didCreate(), this adds no leading space: the name is set as given and the layout is
    // redone.
    m_seriesNumberLabel->setText(name);
    layoutTitle();
}

void PlayerHeadBar::setSourceName(const std::string& name)
{
    // With no source Item (live content), the label is null and nothing changes. setQualityName()
    // behaves the same way.
    if (const auto& label = item(Choice::Source).label)
        label->setText(name);
}

void PlayerHeadBar::setQualityName(const std::string& name)
{
    if (const auto& label = item(Choice::Quality).label)
        label->setText(name);
}

void PlayerHeadBar::setSourceChoicesHidden(bool hidden)
{
    // The episodes button is left untouched.
    for (Choice choice : { Choice::Source, Choice::Quality }) {
        if (const auto& button = item(choice).button)
            button->setHidden(hidden);
    }
}

void PlayerHeadBar::setChoicesEnabled(bool enabled)
{
    for (const auto& each : m_items) {
        if (each.button)
            each.button->setEnabled(enabled);
    }
}

bool PlayerHeadBar::isOpen(Choice choice) const
{
    const auto& arrow = item(choice).arrow;
    // A missing arrow, as with live content or the episodes arrow of a single-episode programme,
    // counts as closed.
    return arrow && arrow->tag() == 1;
}

void PlayerHeadBar::setOpen(Choice choice, bool open)
{
    const auto& arrow = item(choice).arrow;
    if (!arrow)
        return;
    // The tag and the image change together, so isOpen() matches what is shown.
    arrow->setTag(open ? 1 : 0);
    arrow->setImage(ui::Image::named(open ? "tv_player/icone_arrow_up" : "tv_player/icone_arrow_down"));
}

ui::Rect PlayerHeadBar::backFrameIn(const ui::View* view) const
{
    // The whole 42-point button, converted from its own bounds into `view`'s coordinates.
    return m_backBtn->convertRectToView(m_backBtn->bounds(), view);
}
