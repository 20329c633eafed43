/*
 * Lays out and tracks the choices of a category's filter panel. reset clears the rows and choices
 * and chooses only the model's first sort order, so requests sent before the panel is built still
 * carry an order. build lays out one strip that scrolls sideways for each condition row, plus the
 * sort row, and sets the panel's height to fit them. addRow records the first value of each row in
 * m_chosen, and choose changes that record on a tap and fires choiceChanged. requestConditions and
 * requestOrder read only m_chosen, so they follow whichever of reset or build ran last, plus any
 * taps after it.
 */
#include "viewcontroller/vod/LMQVODFilterPanel.h"

#include "additions/UIColorAdditions.h"
#include "additions/UILabelAdditions.h"
#include "model/LMQCateModel.h"
#include "model/LMQConditionItemModel.h"
#include "model/LMQConditionListModel.h"
#include "model/LMQConditionModel.h"
#include "model/LMQOrdersModel.h"
#include "platform/core/JsonNumbers.h"
#include "platform/core/Raise.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextMeasure.h"
#include "viewcontroller/vod/LMQConditionButton.h"

#include <nlohmann/json.hpp>

std::shared_ptr<LMQVODFilterPanel> LMQVODFilterPanel::create(const ui::Rect& frame, Events events)
{
    return adopt(new LMQVODFilterPanel(frame, std::move(events)));
}

LMQVODFilterPanel::LMQVODFilterPanel(const ui::Rect& frame, Events events)
    : ui::View(frame)
    , m_events(std::move(events))
{
}

// The identifier is the one tests look up; clipping keeps the strips inside the panel while its
// height changes.
void LMQVODFilterPanel::didCreate()
{
    ui::View::didCreate();
    setIdentifier("filterPanel");
    setBackgroundColor(ui::Color::white());
    setClipsToBounds(true);
}

// The old buttons stay in the view here; only build removes them. Clearing m_built makes the next
// opening of the filter build the rows again.
void LMQVODFilterPanel::reset(const std::shared_ptr<LMQCateModel>& model)
{
    m_rows.clear();
    m_chosen.clear();
    m_built = false;
    if (model && model->condition() && !model->condition()->orders().isEmpty()) {
        const auto first = model->condition()->orders().first();
        if (first)
            m_chosen.push_back({ LMQConditionButton::kOrdersField, first->id(), first->name() });
    }
}

// The list of choices starts over, so each row's first value is chosen again, even when an earlier
// reset had already chosen a sort order.
void LMQVODFilterPanel::build(const std::shared_ptr<LMQCateModel>& model)
{
    removeAllSubviews();
    m_rows.clear();
    m_chosen.clear();
    double y = 0;
    std::size_t rows = 0;
    const auto condition = model ? model->condition() : nullptr;
    if (condition) {
        // A condition row whose list is empty still gets an empty strip and a separator, and it
        // counts toward the height, but it adds no entry to m_chosen.
        for (const auto& list : condition->conditions()) {
            if (!list)
                continue;
            std::vector<std::pair<std::string, std::string>> values;
            for (const auto& value : list->list()) {
                if (value)
                    values.emplace_back(value->id(), value->name());
            }
            addRow(list->field(), values, 0, y);
            addSeparator(y);
            y += kRowHeight;
            ++rows;
        }
        std::vector<std::pair<std::string, std::string>> orders;
        for (const auto& order : condition->orders()) {
            if (order)
                orders.emplace_back(order->id(), order->name());
        }
        // The sort row shows only when there is an order to choose.
        if (!orders.empty()) {
            // The label takes x 10 to 45, so the sort strip starts at x 50 and is 50 narrower than
            // the condition strips.
            addSubview(makeLabel({ 10, y + 5, 35, 30 }, "排序:",
                { .fontSize = 13, .alignment = ui::TextAlignment::Center }));
            addRow(LMQConditionButton::kOrdersField, orders, 50, y);
            addSeparator(y);
            ++rows;
        }
    }
    // Only the height changes: 40 for each row. For example, two condition rows and a sort row
    // give 3 × 40 = 120, which the list view reads to push its table down.
    const ui::Rect shown = frame();
    setFrame({ shown.origin.x, shown.origin.y, shown.size.width, kRowHeight * static_cast<double>(rows) });
    m_built = true;
}

// A 1-high line on the last point of the row (y + 39), inset by 10 on each side; its width comes
// from the panel's width at build time.
void LMQVODFilterPanel::addSeparator(double y)
{
    auto separator = ui::ImageView::create(ui::Image::named("search/image_longline"));
    separator->setFrame({ 10, y + kRowHeight - 1, bounds().size.width - 20, 1 });
    addSubview(separator);
}

void LMQVODFilterPanel::addRow(const std::string& field, const std::vector<std::pair<std::string, std::string>>& values,
                               double x, double y)
{
    // The strip spans from x to the panel's right edge; its content width is the sum of the button
    // widths, so it scrolls only when the buttons are wider than that.
    auto strip = ui::ScrollView::create({ x, y, bounds().size.width - x, kRowHeight });
    strip->setPagingEnabled(false);
    strip->setShowsHorizontalScrollIndicator(false);
    strip->setShowsVerticalScrollIndicator(false);
    strip->setBackgroundColor(ui::Color::clear());
    ConditionRow row { field, {} };
    const auto weak = weakSelf(this);
    double left = 0;
    for (const auto& [id, name] : values) {
        // The width is measured at 15 points, a little larger than the 13-point title, and has a
        // floor. A name measuring 64 gives a button 84 wide; one measuring 30 gives the minimum of
        // 50.
        const double measured = ui::TextMeasure::singleLineWidth(name, ui::Font::systemFont(15));
        const double width = measured > 50 ? measured + 20 : 50;
        auto button = LMQConditionButton::create({ left, 5, width, 30 }, id, name, field);
        button->setTitle(name);
        button->titleLabel()->setFont(ui::Font::systemFont(13));
        button->setTitleColor(bodyTextColor());
        button->setTitleColor(selectedBlueColor(), ui::ControlState::Highlighted);
        button->setTitleColor(selectedBlueColor(), ui::ControlState::Selected);
        button->setTag(0);
        // The handler reaches the panel through `weak` and hands the tapped control back as the
        // button that sent it.
        button->onTouchUpInside(core::weakCall(weak, [](LMQVODFilterPanel& self, ui::Control& sender) {
            self.choose(static_cast<LMQConditionButton&>(sender));
        }));
        // Only the first button of each row starts selected and is recorded as the row's choice,
        // so rows are listed in m_chosen in the order they are built.
        if (row.buttons.empty()) {
            button->setSelected(true);
            m_chosen.push_back({ field, id, name });
        }
        strip->addSubview(button);
        row.buttons.push_back(button);
        left += width;
    }
    strip->setContentSize({ left, kRowHeight });
    addSubview(strip);
    m_rows.push_back(std::move(row));
}

// Does nothing when the button has no field, when its row has no recorded choice, or when it is
// already the chosen value; in those cases no event fires.
void LMQVODFilterPanel::choose(LMQConditionButton& sender)
{
    if (sender.field().empty())
        return;
    Selection* chosen = selectionFor(sender.field());
    if (!chosen || chosen->id == sender.id())
        return;
    // Only the new button and any button whose id matches the old choice change state, so the row
    // ends with exactly the tapped value selected.
    for (const auto& button : conditionButtons(sender.field())) {
        if (button.get() == &sender)
            button->setSelected(true);
        else if (button->id() == chosen->id)
            button->setSelected(false);
    }
    // The record is updated before the event fires, so a handler that reads requestConditions gets
    // the new choice.
    chosen->id = sender.id();
    chosen->name = sender.name();
    core::raise(m_events.choiceChanged);
}

// Returns a pointer into m_chosen; it stays valid only until m_chosen is cleared or grows.
LMQVODFilterPanel::Selection* LMQVODFilterPanel::selectionFor(const std::string& field)
{
    for (auto& chosen : m_chosen) {
        if (chosen.field == field)
            return &chosen;
    }
    return nullptr;
}

std::optional<std::pair<std::string, std::string>> LMQVODFilterPanel::selection(const std::string& field) const
{
    for (const auto& chosen : m_chosen) {
        if (chosen.field == field)
            return std::make_pair(chosen.id, chosen.name);
    }
    return std::nullopt;
}

// Returns a copy of the first matching row's buttons, or an empty list when no row has that field.
std::vector<std::shared_ptr<LMQConditionButton>> LMQVODFilterPanel::conditionButtons(const std::string& field) const
{
    for (const auto& row : m_rows) {
        if (row.field == field)
            return row.buttons;
    }
    return {};
}

Json LMQVODFilterPanel::requestConditions() const
{
    // An empty array when nothing is chosen; the list view then leaves "conditions" out of the
    // request.
    Json conditions = Json::array();
    for (const auto& chosen : m_chosen)
        conditions.push_back({ { "field", chosen.field }, { "id", chosen.id } });
    return conditions;
}

long LMQVODFilterPanel::requestOrder() const
{
    // Without a sort choice (no orders, or reset was given no model) the order is 0.
    auto chosen = selection(LMQConditionButton::kOrdersField);
    if (!chosen)
        return 0;
    // The integer value of the id, read as every integer text is.
    return core::numbers::leadingInt64(chosen->first);
}
