/*
 * Creates the source, quality and (unless there is a single episode) episodes panels at fixed
 * places measured from the host's right edge, all hidden, and keeps them in step with the head
 * bar's arrows. toggle() opens panels: it first closes every other panel, then either closes the
 * chosen one or fills and shows it. close() resets the arrow and the panel together, while hide()
 * hides only the panel. holds() lets touch filtering pass over views inside a visible panel.
 */
#include "viewcontroller/player/PlayerPanels.h"

#include "model/LMQShowDetailModel.h"
#include "model/LMQShowRatesModel.h"
#include "viewcontroller/player/LMQRatesPlayerView.h"
#include "viewcontroller/player/LMQSeriesPlayerView.h"
#include "viewcontroller/player/LMQSourceIcons.h"
#include "viewcontroller/player/LMQSourcePlayerView.h"

#include <vector>

namespace {

// The order in which closeAll() and holds() walk the panels.
constexpr PlayerPanels::Choice kAll[] = { PlayerPanels::Choice::Source, PlayerPanels::Choice::Quality,
    PlayerPanels::Choice::Episodes };

void dressPanel(ui::View& panel, const char* identifier)
{
    panel.setIdentifier(identifier);
    panel.setBorderWidth(0.5);
    panel.setBorderColor(ui::Color(1, 1, 1, 0.6));
    panel.setCornerRadius(5);
    panel.setHidden(true);
}

} // namespace

PlayerPanels::PlayerPanels(ui::View& host, std::shared_ptr<PlayerHeadBar> headBar, double width, bool single,
    const Delegates& delegates)
    : m_headBar(std::move(headBar))
{
    // For a single episode, the source and quality panels sit further right, in the space the
    // episodes button would take. In a 600-wide host the source panel is at x 433 instead of 366.
    m_sourcePlayerView = LMQSourcePlayerView::create(
        single ? ui::Rect { width - 167, 60, 120, 150 } : ui::Rect { width - 234, 60, 120, 160 }, delegates.source);
    dressPanel(*m_sourcePlayerView, "sourcePanel");
    host.addSubview(m_sourcePlayerView);

    m_ratesPlayerView = LMQRatesPlayerView::create(
        single ? ui::Rect { width - 87, 60, 80, 150 } : ui::Rect { width - 142, 60, 80, 120 }, delegates.quality);
    dressPanel(*m_ratesPlayerView, "qualityPanel");
    host.addSubview(m_ratesPlayerView);

    if (!single) {
        m_seriesPlayerView = LMQSeriesPlayerView::create({ width - 209, 70, 216, 160 }, delegates.episodes);
        dressPanel(*m_seriesPlayerView, "episodesPanel");
        host.addSubview(m_seriesPlayerView);
    }
}

void PlayerPanels::showSourcesOf(const std::shared_ptr<LMQShowDetailModel>& programme, long selected)
{
    std::vector<LMQSourcePlayerView::Entry> entries;
    // Each rate becomes one entry, in order, with an image only when the rate has an icon. A null
    // programme gives an empty list.
    if (programme) {
        for (const auto& rate : programme->rates()) {
            LMQSourcePlayerView::Entry entry;
            entry.title = rate->name();
            if (!rate->icon().empty())
                entry.image = LMQSourceIcons::imageForIcon(rate->icon());
            entries.push_back(std::move(entry));
        }
    }
    m_sourcePlayerView->setSelectIndex(selected);
    m_sourcePlayerView->sourceDataArray(std::move(entries));
}

std::shared_ptr<PlayerChoicePanel> PlayerPanels::panel(Choice choice) const
{
    switch (choice) {
    case Choice::Source:
        return m_sourcePlayerView;
    case Choice::Quality:
        return m_ratesPlayerView;
    case Choice::Episodes:
        return m_seriesPlayerView;
    }
    // Reached only for a value outside the three choices.
    return nullptr;
}

void PlayerPanels::toggle(Choice choice, const std::function<void()>& fill)
{
    // The other panels close first even when the chosen panel is missing. Toggling episodes on a
    // single-episode programme therefore still closes any open panel.
    closeAll(choice);
    auto chosen = panel(choice);
    if (!chosen)
        return;
    // Open is read from the head bar's arrow tag, not from the panel's visibility.
    if (m_headBar->isOpen(choice)) {
        close(choice);
        return;
    }
    // fill runs before the panel is shown, so the panel has its new data when it appears.
    if (fill)
        fill();
    m_headBar->setOpen(choice, true);
    chosen->showPV(true);
}

void PlayerPanels::close(Choice choice)
{
    m_headBar->setOpen(choice, false);
    hide(choice);
}

void PlayerPanels::closeAll(std::optional<Choice> except)
{
    for (Choice choice : kAll) {
        // An empty `except` differs from every choice, so with none given, every existing panel
        // closes.
        if (choice != except && panel(choice))
            close(choice);
    }
}

void PlayerPanels::hide(Choice choice)
{
    if (auto chosen = panel(choice))
        chosen->showPV(false);
}

bool PlayerPanels::holds(const ui::View& hit) const
{
    for (Choice choice : kAll) {
        auto open = panel(choice);
        // Only a visible panel counts; a hit inside a hidden one is ignored.
        if (open && !open->isHidden() && hit.isDescendantOfView(open.get()))
            return true;
    }
    return false;
}
