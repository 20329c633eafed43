#pragma once

#include "viewcontroller/player/PlayerHeadBar.h"

#include <functional>
#include <memory>
#include <optional>

namespace ui {
class View;
}
class LMQRatesPlayerView;
class LMQShowDetailModel;
class LMQRatesPlayerViewDelegate;
class LMQSeriesPlayerView;
class LMQSeriesPlayerViewDelegate;
class LMQSourcePlayerView;
class LMQSourcePlayerViewDelegate;
class PlayerChoicePanel;

// The player's three drop-down panels under the head bar's buttons: the
// sources ("sourcePanel"), the qualities ("qualityPanel") and, unless the
// programme is one episode, the episodes ("episodesPanel"). One is open at a
// time, and the head bar's arrow shows which. The panels report picks to
// their delegates.
class PlayerPanels {
public:
    using Choice = PlayerHeadBar::Choice;

    struct Delegates {
        std::weak_ptr<LMQSourcePlayerViewDelegate> source;
        std::weak_ptr<LMQRatesPlayerViewDelegate> quality;
        std::weak_ptr<LMQSeriesPlayerViewDelegate> episodes;
    };

    // Places the panels in `host` (`width` wide), hidden.
    PlayerPanels(ui::View& host, std::shared_ptr<PlayerHeadBar> headBar, double width, bool single,
        const Delegates& delegates);

    // The programme's sources (none without a programme), `selected` highlighted.
    void showSourcesOf(const std::shared_ptr<LMQShowDetailModel>& programme, long selected);
    const std::shared_ptr<LMQRatesPlayerView>& quality() const { return m_ratesPlayerView; }
    const std::shared_ptr<LMQSeriesPlayerView>& episodes() const { return m_seriesPlayerView; }

    // Closes the others; then closes `choice` when open, or runs `fill` and
    // opens it.
    void toggle(Choice choice, const std::function<void()>& fill);
    void close(Choice choice);
    // All but `except`.
    void closeAll(std::optional<Choice> except = std::nullopt);
    // Hides the panel and leaves its arrow as it is.
    void hide(Choice choice);
    // `hit` lies in an open panel.
    bool holds(const ui::View& hit) const;

private:
    std::shared_ptr<PlayerChoicePanel> panel(Choice choice) const;

    std::shared_ptr<PlayerHeadBar> m_headBar;
    std::shared_ptr<LMQSourcePlayerView> m_sourcePlayerView;
    std::shared_ptr<LMQRatesPlayerView> m_ratesPlayerView;
    std::shared_ptr<LMQSeriesPlayerView> m_seriesPlayerView;
};
