#include "platform/ui/ActionSheet.h"

#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {
constexpr double kButtonHeight = 44;
constexpr double kGap = 8;

std::vector<std::weak_ptr<ActionSheet>>& shownSheets()
{
    static std::vector<std::weak_ptr<ActionSheet>> sheets;
    return sheets;
}
} // namespace

std::shared_ptr<ActionSheet> ActionSheet::create(std::optional<std::string> title,
                                                 std::optional<std::string> cancelButtonTitle,
                                                 std::vector<std::string> otherButtonTitles, Callback callback)
{
    return adopt(new ActionSheet(std::move(title), std::move(cancelButtonTitle), std::move(otherButtonTitles),
                                 std::move(callback)));
}

ActionSheet::ActionSheet(std::optional<std::string> title, std::optional<std::string> cancelButtonTitle,
                         std::vector<std::string> otherButtonTitles, Callback callback)
    : m_title(std::move(title))
    , m_buttonTitles(std::move(otherButtonTitles))
    , m_hasCancel(cancelButtonTitle.has_value())
    , m_callback(std::move(callback))
    , m_panel(View::create())
    , m_titleLabel(Label::create())
{
    setBackgroundColor(Color(0, 0, 0, 0.4));
    setOpaque(false);
    setAutoresizingMask(Autoresizing::FlexibleSize);
    m_panel->setBackgroundColor(Color::clear());
    m_panel->setOpaque(false);
    m_titleLabel->setFont(Font::systemFont(13));
    m_titleLabel->setTextColor(Color::gray());
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_titleLabel->setBackgroundColor(Color::white(0.97, 1));
    addSubview(m_panel);
    if (cancelButtonTitle)
        m_buttonTitles.push_back(std::move(*cancelButtonTitle));
}

ActionSheet::~ActionSheet() = default;

void ActionSheet::didCreate()
{
    View::didCreate();
    if (m_title && !m_title->empty()) {
        m_titleLabel->setText(*m_title);
        m_panel->addSubview(m_titleLabel);
    }
    const auto weak = weakSelf(this);
    for (std::size_t i = 0; i < m_buttonTitles.size(); ++i) {
        auto button = Button::create(ButtonType::System);
        button->setTitle(m_buttonTitles[i]);
        button->setTitleColor(Color::rgb(0, 122, 255));
        button->setBackgroundColor(Color::white(0.97, 1));
        button->setCornerRadius(8);
        const int index = static_cast<int>(i);
        if (index == cancelButtonIndex())
            button->titleLabel()->setFont(Font::boldSystemFont(18));
        button->onTouchUpInside([weak, index](Control&) {
            if (auto sheet = weak.lock())
                sheet->dismissWithClickedButtonIndex(index, true);
        });
        m_panel->addSubview(button);
        m_buttons.push_back(std::move(button));
    }
}

std::string ActionSheet::buttonTitleAtIndex(int index) const
{
    if (index < 0 || index >= numberOfButtons())
        return {};
    return m_buttonTitles[static_cast<std::size_t>(index)];
}

bool ActionSheet::showInView(const std::shared_ptr<View>& view)
{
    auto window = view ? view->window() : nullptr;
    if (!window)
        window = Window::keyWindow();
    if (!window) {
        SK_LOG_WARN("action sheet not shown: there is no window");
        return false;
    }
    if (m_visible && superviewPointer())
        return true;
    setFrame(window->bounds());
    window->addSubview(sharedView());
    m_visible = true;
    shownSheets().push_back(std::static_pointer_cast<ActionSheet>(sharedView()));
    layoutIfNeeded();
    return true;
}

void ActionSheet::dismissWithClickedButtonIndex(int index, bool animated)
{
    (void)animated;
    if (!m_visible)
        return;
    auto self = sharedView();
    m_visible = false;
    std::erase_if(shownSheets(), [this](const std::weak_ptr<ActionSheet>& weak) {
        auto shown = weak.lock();
        return !shown || shown.get() == this;
    });
    removeFromSuperview();
    if (index < 0 || index >= numberOfButtons())
        return;
    auto callback = std::move(m_callback);
    m_callback = nullptr;
    if (callback)
        callback(*this, index);
}

bool ActionSheet::pressButtonWithTitle(const std::string& title)
{
    if (!m_visible)
        return false;
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (m_buttonTitles[static_cast<std::size_t>(i)] != title)
            continue;
        dismissWithClickedButtonIndex(i, true);
        return true;
    }
    return false;
}

std::shared_ptr<ActionSheet> ActionSheet::visibleSheet()
{
    auto& sheets = shownSheets();
    for (auto it = sheets.rbegin(); it != sheets.rend(); ++it) {
        if (auto sheet = it->lock(); sheet && sheet->isVisible() && sheet->superview())
            return sheet;
    }
    return nullptr;
}

void ActionSheet::touchesBegan(const Touches&, const Event&)
{
    // Kept here: the screen below must not see touches while the sheet is up.
}

void ActionSheet::touchesEnded(const Touches& touches, const Event&)
{
    if (touches.empty() || !m_hasCancel)
        return;
    const Point point = touches.front().locationInView(this);
    if (m_panel->frame().contains(point))
        return;
    dismissWithClickedButtonIndex(cancelButtonIndex(), true);
}

void ActionSheet::layoutSubviews()
{
    const double width = bounds().size.width - 2 * kGap;
    double y = 0;
    if (m_title && !m_title->empty()) {
        m_titleLabel->setFrame({ 0, y, width, kButtonHeight });
        y += kButtonHeight + 1;
    }
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (i == cancelButtonIndex())
            y += kGap - 1;
        m_buttons[static_cast<std::size_t>(i)]->setFrame({ 0, y, width, kButtonHeight });
        y += kButtonHeight + 1;
    }
    const Rect area = bounds();
    m_panel->setFrame({ area.origin.x + kGap, area.origin.y + area.size.height - y - kGap, width, y });
}

} // namespace ui
