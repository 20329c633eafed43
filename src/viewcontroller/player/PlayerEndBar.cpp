/*
 * Builds the player's bottom bar and passes its control events to the callbacks given at creation,
 * while the player pushes the playback state in through the setters. The slider, the play button,
 * the optional next button and three labels sit at fixed offsets, with the rate label pinned to
 * the right edge. The play button's tag, not its image, records whether it shows playing. Each
 * handler holds the bar weakly and raises the matching Events callback.
 */
#include "viewcontroller/player/PlayerEndBar.h"

#include "additions/UIColorAdditions.h"
#include "additions/UILabelAdditions.h"
#include "platform/core/Raise.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/core/WeakCall.h"
#include "utilities/Utilities.h"
#include "viewcontroller/player/PlayerPanelStyle.h"
#include "viewcontroller/player/PlayerSlider.h"

#include <algorithm>

namespace {

// These are the same strings that reset writes, so a new bar and a reset bar look alike.
constexpr const char* kZeroTime = "00:00:00";
constexpr const char* kZeroDuration = " / 00:00:00";

} // namespace

std::shared_ptr<PlayerEndBar> PlayerEndBar::create(const ui::Rect& frame, bool live, Events events)
{
    return adopt(new PlayerEndBar(frame, live, std::move(events)));
}

PlayerEndBar::PlayerEndBar(const ui::Rect& frame, bool live, Events events)
    : NotRespondView(frame)
    , m_live(live)
    , m_events(std::move(events))
{
}

void PlayerEndBar::didCreate()
{
    NotRespondView::didCreate();
    setBackgroundColor(PlayerPanelStyle::kBackground);
    setIdentifier("endBar");
    const double width = frame().width();
    const auto weak = weakSelf(this);

    // It is inset 2 points on each side, so it spans the bar's width less 4.
    m_progressSld = PlayerSlider::create({ 2, 0, width - 4, 20 });
    m_progressSld->setIdentifier("progress");
    // As a non-continuous slider, it fires ValueChanged only when the thumb is let go, which
    // matches sliderReleased rather than reporting each drag step.
    m_progressSld->setContinuous(false);
    m_progressSld->setMinimumTrackTintColor(ui::Color::red());
    m_progressSld->setMaximumTrackTintColor(ui::Color(0, 0, 0, 0.5));
    m_progressSld->setThumbImage(ui::Image::named("tv_player/icon_progressbutton"));
    // Using the same thumb image in the highlighted state keeps the thumb unchanged while it is
    // dragged.
    m_progressSld->setThumbImage(ui::Image::named("tv_player/icon_progressbutton"), ui::ControlState::Highlighted);
    m_progressSld->addTarget(ui::ControlEvent::ValueChanged, core::weakTarget(weak, [](PlayerEndBar& self) {
        core::raise(self.m_events.sliderReleased);
    }));
    addSubview(m_progressSld);

    m_startPause = ui::Button::create(ui::ButtonType::Custom, { 9, 24, 42, 42 });
    m_startPause->setIdentifier("playPause");
    m_startPause->setImage(ui::Image::named("tv_player/button_play"));
    // Tag 0 means the button shows play; showsPlaying reads this tag.
    m_startPause->setTag(0);
    m_startPause->onTouchUpInside(core::weakTarget(weak, [](PlayerEndBar& self) {
        core::raise(self.m_events.playPauseTapped);
    }));
    addSubview(m_startPause);
    auto line = ui::ImageView::create({ 60, 8, 1, 34 });
    line->setBackgroundColor(ui::Color::clear());
    line->setImage(ui::Image::named("tv_player/image_player_line2"));
    addSubview(line);

    // A live bar gets no next button, so m_nextSPause stays null, and setNextEnabled checks for
    // that.
    if (!m_live) {
        m_nextSPause = ui::Button::create(ui::ButtonType::Custom, { 80, 24, 42, 42 });
        m_nextSPause->setIdentifier("next");
        m_nextSPause->setImage(ui::Image::named("tv_player/button_fastforward"));
        m_nextSPause->onTouchUpInside(core::weakTarget(weak, [](PlayerEndBar& self) {
            core::raise(self.m_events.nextTapped);
        }));
        addSubview(m_nextSPause);
    }

    m_curPosLbl = makeLabel({ 141, 32.5, 60, 20 }, kZeroTime, { .fontSize = 13, .color = ui::Color::white() });
    m_curPosLbl->setIdentifier("position");
    addSubview(m_curPosLbl);
    m_durationLbl = makeLabel({ 201, 32.5, 80, 20 }, kZeroDuration, { .fontSize = 13, .color = faintTextColor() });
    m_durationLbl->setIdentifier("duration");
    addSubview(m_durationLbl);
    // This label takes the last 100 points of the bar's width, whatever that width is.
    m_downloadRate = makeLabel({ width - 100, 32.5, 100, 20 }, {}, { .fontSize = 13, .color = ui::Color::white() });
    m_downloadRate->setIdentifier("downloadRate");
    addSubview(m_downloadRate);
}

double PlayerEndBar::sliderValue() const
{
    return m_progressSld->value();
}

void PlayerEndBar::setSliderValue(double value)
{
    m_progressSld->setValue(value);
}

void PlayerEndBar::setSeekEnabled(bool enabled)
{
    // Only the user's input on the slider is turned off; showPosition still moves it.
    m_progressSld->setEnabled(enabled);
}

bool PlayerEndBar::showsPlaying() const
{
    return m_startPause->tag() == 1;
}

void PlayerEndBar::setPlaying(bool playing)
{
    // The image and the tag change together, so showsPlaying always matches what the button shows.
    m_startPause->setImage(ui::Image::named(playing ? "tv_player/button_stop" : "tv_player/button_play"));
    m_startPause->setTag(playing ? 1 : 0);
}

void PlayerEndBar::setPlayEnabled(bool enabled)
{
    m_startPause->setEnabled(enabled);
}

void PlayerEndBar::setNextEnabled(bool enabled)
{
    if (m_nextSPause)
        m_nextSPause->setEnabled(enabled);
}

void PlayerEndBar::showPosition(std::int64_t position, std::int64_t duration)
{
    // A live stream may know no duration: the slider then stays at the start.
    const double value = duration > 0
        ? std::clamp(static_cast<double>(position) / static_cast<double>(duration), 0.0, 1.0)
        : 0.0;
    // For example, position 30000 of duration 120000 gives 0.25, and a position past the duration
    // clamps to 1.
    m_progressSld->setValue(value);
    // A negative position is shown as zero.
    m_curPosLbl->setText(Utilities::timeToHumanString(std::max<std::int64_t>(0, position)));
    // The leading " / " keeps this label reading as the second half of "position / duration", as
    // kZeroDuration does.
    m_durationLbl->setText(" / " + Utilities::timeToHumanString(std::max<std::int64_t>(0, duration)));
}

void PlayerEndBar::setDownloadRate(const std::string& text)
{
    m_downloadRate->setText(text);
}

void PlayerEndBar::reset()
{
    m_curPosLbl->setText(kZeroTime);
    m_durationLbl->setText(kZeroDuration);
    // The rate goes back to empty, as it starts in didCreate.
    m_downloadRate->setText({});
    m_progressSld->setValue(0);
}
