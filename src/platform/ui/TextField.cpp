#include "platform/ui/TextField.h"

#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double kClearButtonSize = 19;
constexpr Color kPlaceholderColor = Color::rgb(199, 199, 205);

std::string bullets(std::size_t count)
{
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out += "\u2022";
    return out;
}

} // namespace

std::shared_ptr<TextField> TextField::create(const Rect& frame)
{
    return adopt(new TextField(frame));
}

TextField::TextField(const Rect& frame) : Control(frame)
{
    setOpaque(false);
    setContentVerticalAlignment(ContentVerticalAlignment::Center);
}

bool TextField::isClearButtonVisible() const
{
    if (m_text.empty())
        return false;
    switch (m_clearButtonMode) {
    case TextFieldViewMode::Always: return true;
    case TextFieldViewMode::WhileEditing: return m_editing;
    case TextFieldViewMode::UnlessEditing: return !m_editing;
    default: return false;
    }
}

bool TextField::isReturnKeyEnabled() const
{
    return !(m_enablesReturnKeyAutomatically && m_text.empty());
}

Rect TextField::clearButtonRect() const
{
    const Rect b = bounds();
    return { b.maxX() - kClearButtonSize - 6, b.midY() - kClearButtonSize / 2, kClearButtonSize, kClearButtonSize };
}

Rect TextField::textRect() const
{
    Rect r = bounds();
    if (m_borderStyle != TextBorderStyle::None)
        r = r.inset({ 0, 7, 0, 7 });
    if (isClearButtonVisible())
        r.size.width = std::max(0.0, clearButtonRect().minX() - 4 - r.x());
    return r;
}

// ---- Keyboard --------------------------------------------------------------

bool TextField::replaceCharacters(TextRange range, const std::string& replacement)
{
    if (!m_editing)
        return false;
    auto next = Utf16::replace(m_text, range, replacement);
    if (!next) {
        SK_LOG_WARN("text range %zu+%zu is outside the field's text", range.location, range.length);
        return false;
    }
    const auto keep = weak_from_this().lock();
    if (auto d = delegate(); d && !d->shouldChangeCharacters(*this, range, replacement))
        return false;
    // The delegate may have changed the text itself; apply to what is there now.
    if (auto again = Utf16::replace(m_text, range, replacement))
        assignDisplayed(m_text, *again);
    else
        return false;
    sendActions(ControlEvent::EditingChanged);
    return true;
}

bool TextField::insertText(const std::string& text)
{
    return replaceCharacters({ Utf16::length(m_text), 0 }, text);
}

bool TextField::deleteBackward()
{
    if (!m_editing || m_text.empty())
        return false;
    const std::size_t last = Utf16::lastCharacterLength(m_text);
    return replaceCharacters({ Utf16::length(m_text) - last, last }, "");
}

bool TextField::pressReturn()
{
    if (!m_editing || !isReturnKeyEnabled())
        return false;
    const auto keep = weak_from_this().lock();
    if (auto d = delegate(); d && !d->shouldReturn(*this))
        return true;
    sendActions(ControlEvent::EditingDidEndOnExit);
    return true;
}

bool TextField::pressClearButton()
{
    if (!isClearButtonVisible())
        return false;
    const auto keep = weak_from_this().lock();
    if (auto d = delegate(); d && !d->shouldClear(*this))
        return false;
    assignDisplayed(m_text, std::string {});
    sendActions(ControlEvent::EditingChanged);
    return true;
}

// ---- Focus -----------------------------------------------------------------

bool TextField::canBecomeFirstResponder() const
{
    return isEnabled();
}

bool TextField::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder() || !responderWindow())
        return false;
    const auto keep = weak_from_this().lock();
    if (auto d = delegate(); d && !d->shouldBeginEditing(*this))
        return false;
    if (!Control::becomeFirstResponder())
        return false;
    assignDisplayed(m_editing, true);
    if (auto d = delegate())
        d->didBeginEditing(*this);
    sendActions(ControlEvent::EditingDidBegin);
    return true;
}

bool TextField::resignFirstResponder()
{
    if (!isFirstResponder()) {
        assignDisplayed(m_editing, false);
        return true;
    }
    const auto keep = weak_from_this().lock();
    if (auto d = delegate(); d && !d->shouldEndEditing(*this))
        return false;
    Control::resignFirstResponder();
    assignDisplayed(m_editing, false);
    if (auto d = delegate())
        d->didEndEditing(*this);
    sendActions(ControlEvent::EditingDidEnd);
    return true;
}

void TextField::endTracking(const Touch& touch, bool inside)
{
    if (!inside)
        return;
    if (isClearButtonVisible() && clearButtonRect().insetBy(-6, -6).contains(touch.locationInView(this))) {
        pressClearButton();
        return;
    }
    becomeFirstResponder();
}

// ---- Look ------------------------------------------------------------------

Size TextField::sizeThatFits(Size size) const
{
    const double line = m_font.lineHeight();
    return { size.width, std::ceil(line) + (m_borderStyle == TextBorderStyle::None ? 0 : 8) };
}

void TextField::draw(Canvas& canvas, const Rect& rect)
{
    (void)rect;
    const Rect b = bounds();
    switch (m_borderStyle) {
    case TextBorderStyle::Line:
        canvas.strokeRect(b, Color::black(), 1);
        break;
    case TextBorderStyle::Bezel:
        canvas.strokeRect(b, Color::gray(), 1);
        break;
    case TextBorderStyle::RoundedRect:
        canvas.fillRect(b, Color::white(), 5);
        canvas.strokeRect(b, Color::rgb(204, 204, 204), 0.5, 5);
        break;
    case TextBorderStyle::None:
        break;
    }
    const bool showPlaceholder = m_text.empty();
    const std::string shown = showPlaceholder ? m_placeholder : (m_secure ? bullets(Utf16::length(m_text)) : m_text);
    if (!shown.empty()) {
        const Rect area = textRect();
        canvas.save();
        canvas.clip(area);
        canvas.drawText(shown, m_font, showPlaceholder ? kPlaceholderColor : m_textColor, area, m_alignment,
                        showPlaceholder ? LineBreakMode::TruncateTail : LineBreakMode::Clip, 1);
        canvas.restore();
    }
    if (isClearButtonVisible()) {
        const Rect c = clearButtonRect();
        canvas.fillEllipse(c, Color::rgb(142, 142, 147));
        const Rect x = c.insetBy(6, 6);
        canvas.drawLine(x.origin, { x.maxX(), x.maxY() }, Color::white(), 1.5);
        canvas.drawLine({ x.maxX(), x.minY() }, { x.minX(), x.maxY() }, Color::white(), 1.5);
    }
}

} // namespace ui
