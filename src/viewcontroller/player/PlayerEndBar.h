#pragma once

#include "viewcontroller/player/NotRespondView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ui {
class Button;
class Label;
}
class PlayerSlider;

// The player's bottom bar, kHeight points high: the progress slider ("progress"),
// the play button ("playPause", tag 1 while it shows playing), for a
// programme the next-episode button ("next"), the position ("position"), the
// duration ("duration") and the download rate ("downloadRate").
class PlayerEndBar : public NotRespondView {
public:
    static constexpr double kHeight = 70;

    // Told of the taps and the slider.
    struct Events {
        std::function<void()> playPauseTapped;
        std::function<void()> nextTapped;
        // The slider was let go.
        std::function<void()> sliderReleased;
    };

    static std::shared_ptr<PlayerEndBar> create(const ui::Rect& frame, bool live, Events events);

    const std::shared_ptr<PlayerSlider>& slider() const { return m_progressSld; }
    double sliderValue() const;
    void setSliderValue(double value);
    void setSeekEnabled(bool enabled);

    bool showsPlaying() const;
    // The button's picture and tag.
    void setPlaying(bool playing);
    void setPlayEnabled(bool enabled);
    void setNextEnabled(bool enabled);
    // Position and duration in milliseconds; the slider follows when the
    // duration is known.
    void showPosition(std::int64_t position, std::int64_t duration);
    void setDownloadRate(const std::string& text);
    // Zero times, an empty rate and the slider at the start.
    void reset();

protected:
    PlayerEndBar(const ui::Rect& frame, bool live, Events events);
    void didCreate() override;

private:
    bool m_live;
    Events m_events;
    std::shared_ptr<PlayerSlider> m_progressSld;
    std::shared_ptr<ui::Button> m_startPause;
    std::shared_ptr<ui::Button> m_nextSPause;
    std::shared_ptr<ui::Label> m_curPosLbl;
    std::shared_ptr<ui::Label> m_durationLbl;
    std::shared_ptr<ui::Label> m_downloadRate;
};
