/*
 * Holds the shared behaviour of choice overlays: a process-wide list of shown overlays, oldest
 * first, plus each overlay's titles, buttons and visibility. presentOn puts the overlay over a
 * window and appends it to that list. close takes it off the list and the window.
 * dismissWithClickedButtonIndex closes the overlay and only then runs the subclass callback.
 * Buttons reach their overlay through a weak reference.
 */
#include "platform/ui/ChoiceOverlay.h"

#include "platform/core/WeakCall.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace ui {

std::vector<std::weak_ptr<ChoiceOverlay>>& ChoiceOverlay::shown()
{
    // Oldest first; views live on the main thread only.
    static std::vector<std::weak_ptr<ChoiceOverlay>> overlays;
    return overlays;
}

ChoiceOverlay::ChoiceOverlay(std::vector<std::string> titles, int cancelIndex)
    : m_buttonTitles(std::move(titles))
    , m_cancelIndex(cancelIndex >= 0 && cancelIndex < static_cast<int>(m_buttonTitles.size()) ? cancelIndex : -1)
{
    setBackgroundColor(Color(0, 0, 0, 0.4));
    setOpaque(false);
    setAutoresizingMask(Autoresizing::FlexibleSize);
}

ChoiceOverlay::~ChoiceOverlay() = default;

std::string ChoiceOverlay::buttonTitleAtIndex(int index) const
{
    if (index < 0 || index >= numberOfButtons())
        return {};
    return m_buttonTitles[static_cast<std::size_t>(index)];
}

void ChoiceOverlay::makeButtons(View& container, const std::function<void(Button&, int)>& style)
{
    for (int index = 0; index < numberOfButtons(); ++index) {
        auto button = Button::create(ButtonType::System);
        button->setTitle(m_buttonTitles[static_cast<std::size_t>(index)]);
        button->setTitleColor(Color::rgb(0, 122, 255));
        style(*button, index);
        // The handler holds the overlay weakly; the captured index is both this button's position
        // and its title's index.
        button->onTouchUpInside(core::weakTarget(weakSelf(this),
            [index](ChoiceOverlay& overlay) { overlay.dismissWithClickedButtonIndex(index, true); }));
        container.addSubview(button);
        m_buttons.push_back(std::move(button));
    }
}

bool ChoiceOverlay::presentOn(Window& window)
{
    // Presenting again while still on a window returns at once, so the overlay is not listed
    // twice.
    if (m_visible && superviewPointer())
        return true;
    setFrame(window.bounds());
    window.addSubview(sharedView());
    m_visible = true;
    shown().push_back(weakSelf(this));
    layoutIfNeeded();
    return true;
}

void ChoiceOverlay::close()
{
    if (!m_visible)
        return;
    m_visible = false;
    // Entries whose overlay no longer exists are dropped too, so dead references do not pile up.
    std::erase_if(shown(), [this](const std::weak_ptr<ChoiceOverlay>& weak) {
        auto overlay = weak.lock();
        return !overlay || overlay.get() == this;
    });
    willClose();
    removeFromSuperview();
}

void ChoiceOverlay::dismissWithClickedButtonIndex(int index, bool animated)
{
    (void)animated;
    if (!m_visible)
        return;
    // The window may hold the last reference; keep the overlay through its callback.
    const auto keep = sharedView();
    // Closing first means a second press finds m_visible false and does nothing, so the callback
    // runs once.
    close();
    if (index < 0 || index >= numberOfButtons())
        return;
    runCallback(index);
}

bool ChoiceOverlay::pressButtonWithTitle(const std::string& title)
{
    if (!m_visible)
        return false;
    const auto it = std::find(m_buttonTitles.begin(), m_buttonTitles.end(), title);
    if (it == m_buttonTitles.end())
        return false;
    dismissWithClickedButtonIndex(static_cast<int>(it - m_buttonTitles.begin()), true);
    return true;
}

} // namespace ui
