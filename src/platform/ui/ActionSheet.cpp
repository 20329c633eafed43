/*
 * A choice overlay that stacks its buttons in a panel at the bottom of its bounds, with an
 * optional title above them and the cancel button set apart at the end. The cancel index is the
 * number of other buttons, or -1 without a cancel button. The callback is moved out before it
 * runs, so it runs at most once. A touch ending outside the panel chooses cancel when there is
 * one.
 */
#include "platform/ui/ActionSheet.h"

#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {
constexpr double kButtonHeight = 44;
constexpr double kGap = 8;

// The other buttons, then the cancel button.
std::vector<std::string> sheetTitles(std::vector<std::string> others, std::optional<std::string> cancel)
{
    if (cancel)
        others.push_back(std::move(*cancel));
    return others;
}
} // namespace

std::shared_ptr<ActionSheet> ActionSheet::create(std::optional<std::string> title,
                                                 std::optional<std::string> cancelButtonTitle,
                                                 std::vector<std::string> otherButtonTitles, Callback callback)
{
    return adopt(new ActionSheet(std::move(title), std::move(cancelButtonTitle), std::move(otherButtonTitles),
                                 std::move(callback)));
}

// otherButtonTitles is passed by value to sheetTitles, so its size is still intact for the cancel
// index.
ActionSheet::ActionSheet(std::optional<std::string> title, std::optional<std::string> cancelButtonTitle,
                         std::vector<std::string> otherButtonTitles, Callback callback)
    : ChoiceOverlay(sheetTitles(otherButtonTitles, cancelButtonTitle),
                    cancelButtonTitle ? static_cast<int>(otherButtonTitles.size()) : -1)
    , m_title(std::move(title))
    , m_callback(std::move(callback))
    , m_panel(View::create())
    , m_titleLabel(Label::create())
{
    m_panel->setBackgroundColor(Color::clear());
    m_panel->setOpaque(false);
    m_titleLabel->setFont(Font::systemFont(13));
    m_titleLabel->setTextColor(Color::gray());
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_titleLabel->setBackgroundColor(Color::white(0.97, 1));
    addSubview(m_panel);
}

ActionSheet::~ActionSheet() = default;

void ActionSheet::didCreate()
{
    ChoiceOverlay::didCreate();
    // An empty title adds no label, and layoutSubviews leaves it out too.
    if (m_title && !m_title->empty()) {
        m_titleLabel->setText(*m_title);
        m_panel->addSubview(m_titleLabel);
    }
    makeButtons(*m_panel, [this](Button& button, int index) {
        button.setBackgroundColor(Color::white(0.97, 1));
        button.setCornerRadius(8);
        // Only the cancel button gets the bold 18-point font.
        if (index == cancelButtonIndex())
            button.titleLabel()->setFont(Font::boldSystemFont(18));
    });
}

bool ActionSheet::showInView(const std::shared_ptr<View>& view)
{
    // Prefers the given view's window, then the key window; with neither, nothing is shown.
    auto window = view ? view->window() : nullptr;
    if (!window)
        window = Window::keyWindow();
    if (!window) {
        SK_LOG_WARN("action sheet not shown: there is no window");
        return false;
    }
    return presentOn(*window);
}

void ActionSheet::runCallback(int index)
{
    // Emptied before the call, so a re-entrant dismissal finds no callback.
    auto callback = std::move(m_callback);
    m_callback = nullptr;
    if (callback)
        callback(*this, index);
}

void ActionSheet::touchesBegan(const Touches&, const Event&)
{
    // Kept here: the screen below must not see touches while the sheet is up.
}

void ActionSheet::touchesEnded(const Touches& touches, const Event&)
{
    // Without a cancel button, touches outside the panel do nothing.
    if (touches.empty() || cancelButtonIndex() < 0)
        return;
    const Point point = touches.front().locationInView(this);
    if (m_panel->frame().contains(point))
        return;
    dismissWithClickedButtonIndex(cancelButtonIndex(), true);
}

// Lays out from the top of the panel, then fits the panel to the bottom.
void ActionSheet::layoutSubviews()
{
    const double width = bounds().size.width - 2 * kGap;
    double y = 0;
    if (m_title && !m_title->empty()) {
        m_titleLabel->setFrame({ 0, y, width, kButtonHeight });
        y += kButtonHeight + 1;
    }
    for (int i = 0; i < numberOfButtons(); ++i) {
        // The 1-point step plus kGap - 1 puts a full 8-point gap before cancel.
        if (i == cancelButtonIndex())
            y += kGap - 1;
        buttons()[static_cast<std::size_t>(i)]->setFrame({ 0, y, width, kButtonHeight });
        y += kButtonHeight + 1;
    }
    const Rect area = bounds();
    // E.g. a title, two buttons and cancel: rows at 0, 45, 90 and 142 make y 187, so the panel is
    // 187 high, inset kGap from the sides and the bottom.
    m_panel->setFrame({ area.origin.x + kGap, area.origin.y + area.size.height - y - kGap, width, y });
}

} // namespace ui
