/*
 * A sideways-scrolling bar with one button per date of the live model, built once in `didCreate`.
 * The button flagged as today starts selected. A tap only raises `dayTapped` with the button's
 * index, and the page then calls `select` to move the highlight. `highlightToday` marks today's
 * button without changing the stored selection.
 */
#include "viewcontroller/live/LMQLiveDayBar.h"

#include "additions/UIColorAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "model/LMQLiveDateModel.h"
#include "model/LMQLiveModel.h"
#include "platform/core/Raise.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <string>

std::shared_ptr<LMQLiveDayBar> LMQLiveDayBar::create(const ui::Rect& frame, const std::shared_ptr<LMQLiveModel>& model,
                                                     Events events)
{
    return adopt(new LMQLiveDayBar(frame, model, std::move(events)));
}

LMQLiveDayBar::LMQLiveDayBar(const ui::Rect& frame, std::shared_ptr<LMQLiveModel> model, Events events)
    : ui::ScrollView(frame)
    , m_model(std::move(model))
    , m_events(std::move(events))
{
}

void LMQLiveDayBar::didCreate()
{
    ui::ScrollView::didCreate();
    const double width = bounds().size.width;
    const double s = designScale();
    setBackgroundColor(ui::Color::white());
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    auto line = ui::ImageView::create(ui::Rect { 0, 0, width, 0.5 });
    line->setImage(ui::Image::named("home/image_line"));
    addSubview(line);

    const auto weak = weakSelf(this);
    // A missing model gives a bar with no buttons, and the selected day and today both stay 0.
    const std::size_t days = m_model ? m_model->date().count() : 0;
    bool hasToday = false;
    for (std::size_t i = 0; i < days; ++i) {
        auto day = m_model->date().at(i);
        auto button = ui::Button::create(ui::ButtonType::Custom,
            ui::Rect { 2.5 * s + 45 * s * static_cast<double>(i), 1, 45 * s, 48 });
        button->setTag(static_cast<long>(i));
        button->setIdentifier("day." + std::to_string(i));
        button->setTitle(day ? day->name() : std::string());
        button->titleLabel()->setFont(ui::Font::systemFont(15 * s));
        button->setTitleColor(bodyTextColor());
        button->setTitleColor(selectedBlueColor(), ui::ControlState::Selected);
        button->setBackgroundColor(ui::Color::clear());
        button->onTouchUpInside(core::weakCall(weak, [](LMQLiveDayBar& self, ui::Control& control) {
            // The tag set from the loop index tells the listener which day was tapped. The
            // selection is left for the page to move.
            core::raise(self.m_events.dayTapped, static_cast<std::size_t>(control.tag()));
        }));
        // The loop does not stop at a match, so if several days are flagged as today, the last one
        // wins.
        if (day && day->current() == 1) {
            hasToday = true;
            m_selectedDay = i;
            m_today = i;
        }
        addSubview(button);
        m_buttons.push_back(button);
    }
    // More days than the bar holds scroll sideways.
    setContentSize(ui::Size { std::max(width, 5 * s + 45 * s * static_cast<double>(days)), kHeight });
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setSelected(hasToday && i == m_selectedDay);
}

void LMQLiveDayBar::setButtonSelected(std::size_t day, bool selected)
{
    // Indexes outside the list of buttons are ignored, which also covers a bar with no buttons.
    if (day < m_buttons.size())
        m_buttons[day]->setSelected(selected);
}

bool LMQLiveDayBar::select(std::size_t day)
{
    // Tapping the day that is already selected changes nothing, and the false result tells the
    // caller so.
    if (day == m_selectedDay)
        return false;
    setButtonSelected(m_selectedDay, false);
    m_selectedDay = day;
    setButtonSelected(day, true);
    return true;
}

void LMQLiveDayBar::highlightToday()
{
    // Only the button's look changes, so today and the selected day may both show as selected.
    setButtonSelected(m_today, true);
}
