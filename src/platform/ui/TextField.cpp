/*
 * Implements a one-line text field control. Its text is UTF-8, while the caret and every edit
 * range count UTF-16 units. Every keyboard edit goes through replaceCharacters, which asks the
 * delegate before applying the change and sends EditingChanged after it. Focus changes also ask
 * the delegate first, set m_editing and send the editing events. keepCaretInView recomputes the
 * horizontal scroll m_scrollX whenever the text, font, area or caret changes, and textOrigin,
 * caretRect and caretPositionAt all measure from that scroll. draw paints the border, the clipped
 * text or placeholder, the caret and the clear button.
 */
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
constexpr double kCaretWidth = 2;
constexpr Color kCaretColor = Color::rgb(0, 122, 255);

// One bullet per UTF-16 unit of the real text, so caret positions map one to one onto the shown
// bullets.
std::string bullets(std::size_t count)
{
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out += "\u2022";
    return out;
}

// UTF-16 units of the character before / after `position` (2 for a
// surrogate pair, 0 at that end of the text).
std::size_t unitsBefore(const std::string& text, std::size_t position)
{
    // A position one unit back that has no byte offset lies inside a surrogate pair. For example,
    // in "a" plus an emoji (length 3), position 3 gives 2.
    if (position == 0)
        return 0;
    return position >= 2 && !Utf16::byteOffset(text, position - 1) ? 2 : 1;
}

std::size_t unitsAfter(const std::string& text, std::size_t position)
{
    const std::size_t length = Utf16::length(text);
    if (position >= length)
        return 0;
    // Mirrors unitsBefore: position + 1 having no byte offset means the character after the caret
    // is a pair.
    return position + 2 <= length && !Utf16::byteOffset(text, position + 1) ? 2 : 1;
}

// The share of the spare width placed to the left of the text.
double alignmentShare(TextAlignment alignment)
{
    switch (alignment) {
    case TextAlignment::Center: return 0.5;
    case TextAlignment::Right: return 1;
    default: return 0;
    }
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
    // Empty text never shows the button, whatever the mode; any mode not listed shows nothing.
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
    // A 19-point square, 6 points in from the right edge and centred vertically.
    return { b.maxX() - kClearButtonSize - 6, b.midY() - kClearButtonSize / 2, kClearButtonSize, kClearButtonSize };
}

void TextField::setText(const std::string& text)
{
    assignDisplayed(m_text, text);
    // Setting the text puts the caret at its end.
    assignDisplayed(m_caret, Utf16::length(m_text));
    // Every setter that changes the text's width or its area reruns keepCaretInView so that the
    // scroll stays valid.
    keepCaretInView();
}

void TextField::setFont(const Font& font)
{
    assignDisplayed(m_font, font);
    keepCaretInView();
}

void TextField::setBorderStyle(TextBorderStyle style)
{
    assignDisplayed(m_borderStyle, style);
    keepCaretInView();
}

void TextField::setClearButtonMode(TextFieldViewMode mode)
{
    assignDisplayed(m_clearButtonMode, mode);
    keepCaretInView();
}

void TextField::setSecureTextEntry(bool secure)
{
    assignDisplayed(m_secure, secure);
    keepCaretInView();
}

Rect TextField::textRect() const
{
    Rect r = bounds();
    // A bordered field keeps 7 points clear at its left and right.
    if (m_borderStyle != TextBorderStyle::None)
        r = r.inset({ 0, 7, 0, 7 });
    if (isClearButtonVisible())
        r.size.width = std::max(0.0, clearButtonRect().minX() - 4 - r.x());
    return r;
}

// ---- Keyboard --------------------------------------------------------------

bool TextField::replaceCharacters(TextRange range, const std::string& replacement)
{
    // Edits are refused unless the field is editing.
    if (!m_editing)
        return false;
    // This first replace only checks the range, before the delegate is asked.
    auto next = Utf16::replace(m_text, range, replacement);
    if (!next) {
        SK_LOG_WARN("text range %zu+%zu is outside the field's text", range.location, range.length);
        return false;
    }
    // The strong reference keeps the field alive through delegate calls that might release it.
    const auto keep = weak_from_this().lock();
    if (auto d = delegate(); d && !d->shouldChangeCharacters(*this, range, replacement))
        return false;
    // The delegate may have changed the text itself; apply to what is there now.
    if (auto again = Utf16::replace(m_text, range, replacement))
        assignDisplayed(m_text, *again);
    else
        return false;
    // The caret lands after the replacement: inserting "xyz" at 2 puts it at 5.
    setCaretPosition(range.location + Utf16::length(replacement));
    sendActions(ControlEvent::EditingChanged);
    return true;
}

bool TextField::insertText(const std::string& text)
{
    // An insertion is a replacement of the empty range at the caret.
    return replaceCharacters({ m_caret, 0 }, text);
}

bool TextField::deleteBackward()
{
    // Backspace removes a whole surrogate pair at once. At position 0 it changes nothing and
    // returns false.
    const std::size_t before = unitsBefore(m_text, m_caret);
    if (!m_editing || before == 0)
        return false;
    return replaceCharacters({ m_caret - before, before }, "");
}

bool TextField::pressReturn()
{
    if (!m_editing || !isReturnKeyEnabled())
        return false;
    const auto keep = weak_from_this().lock();
    // A refusal from the delegate still counts as handled (true), but EditingDidEndOnExit is not
    // sent.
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
    setCaretPosition(0);
    sendActions(ControlEvent::EditingChanged);
    return true;
}

// ---- Caret -----------------------------------------------------------------

void TextField::setCaretPosition(std::size_t position)
{
    // Positions past the end clamp to the end.
    position = std::min(position, Utf16::length(m_text));
    if (position > 0 && !Utf16::byteOffset(m_text, position))
        --position; // the middle of a surrogate pair
    assignDisplayed(m_caret, position);
    keepCaretInView();
}

bool TextField::moveCaret(int characters)
{
    std::size_t position = m_caret;
    // Positive counts step forward and negative ones step back; at either end a step adds 0, so
    // the caret stops there.
    for (int i = 0; i < characters; ++i)
        position += unitsAfter(m_text, position);
    for (int i = 0; i > characters; --i)
        position -= unitsBefore(m_text, position);
    // Returns false when the caret could not move, for example at the end or for a count of zero.
    if (position == m_caret)
        return false;
    setCaretPosition(position);
    return true;
}

std::string TextField::shownText() const
{
    return m_secure ? bullets(Utf16::length(m_text)) : Utf16::repaired(m_text);
}

Point TextField::textOrigin(const TextLayout& layout, const Rect& area) const
{
    const Size size = layout.exactSize();
    const double y = area.y() + (area.height() - size.height) / 2;
    // While scrolled, the text starts m_scrollX to the left of the area and alignment is ignored;
    // otherwise it is placed in the spare width by alignment.
    if (m_scrollX > 0)
        return { area.x() - m_scrollX, y };
    return { area.x() + std::max(0.0, area.width() - size.width) * alignmentShare(m_alignment), y };
}

void TextField::keepCaretInView()
{
    // Not editing, or empty text, resets the scroll to 0, so an unfocused field shows its text
    // from the start.
    double offset = 0;
    if (m_editing && !m_text.empty()) {
        const std::string shown = shownText();
        const TextLayout layout(shown, m_font);
        // The caret's own width stays inside too.
        const double room = std::max(0.0, textRect().width() - kCaretWidth);
        const double width = layout.exactSize().width;
        if (width > room) {
            const double caret = layout.caretOffset(Utf16::byteOffset(shown, m_caret).value_or(shown.size()));
            // With room 100, width 300 and the caret at 250, a scroll of 0 becomes clamp(0, 150,
            // 250) = 150, which puts the caret at the right edge. Moving the caret back to 120
            // then gives clamp(150, 20, 120) = 120. The second clamp keeps the scroll within 0 to
            // 200.
            offset = std::clamp(m_scrollX, caret - room, caret);
            offset = std::clamp(offset, 0.0, width - room);
        }
    }
    assignDisplayed(m_scrollX, offset);
}

Rect TextField::caretRect() const
{
    const Rect area = textRect();
    // The caret is one line high, rounded up, but never taller than the area.
    const double height = std::min(area.height(), std::ceil(m_font.lineHeight()));
    const double y = area.y() + (area.height() - height) / 2;
    // Empty text puts the caret by alignment alone; centred in a 100-point area, it sits 49 points
    // in.
    double x = area.x() + std::max(0.0, area.width() - kCaretWidth) * alignmentShare(m_alignment);
    if (!m_text.empty()) {
        const std::string shown = shownText();
        const TextLayout layout(shown, m_font);
        x = textOrigin(layout, area).x + layout.caretOffset(Utf16::byteOffset(shown, m_caret).value_or(shown.size()));
    }
    // Keeps the whole caret inside the text area, even when the text is scrolled or overflows.
    x = std::clamp(x, area.x(), std::max(area.x(), area.maxX() - kCaretWidth));
    return { x, y, kCaretWidth, height };
}

std::size_t TextField::caretPositionAt(Point point) const
{
    if (m_text.empty())
        return 0;
    const std::string shown = shownText();
    const TextLayout layout(shown, m_font);
    // caretIndexAt answers a byte index into the shown text; counting the UTF-16 units of the
    // prefix before it turns that into a caret position, which also works for bullets.
    const std::size_t index = layout.caretIndexAt(point.x - textOrigin(layout, textRect()).x);
    return Utf16::length(shown.substr(0, std::min(index, shown.size())));
}

// ---- Focus -----------------------------------------------------------------

bool TextField::canBecomeFirstResponder() const
{
    // Only an enabled field can take focus.
    return isEnabled();
}

bool TextField::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder() || !responderWindow())
        return false;
    const auto keep = weak_from_this().lock();
    // The delegate can refuse before focus moves.
    if (auto d = delegate(); d && !d->shouldBeginEditing(*this))
        return false;
    // m_editing is set only after the base accepts focus, and then the scroll is recomputed, since
    // scrolling applies only while editing.
    if (!Control::becomeFirstResponder())
        return false;
    assignDisplayed(m_editing, true);
    keepCaretInView();
    if (auto d = delegate())
        d->didBeginEditing(*this);
    sendActions(ControlEvent::EditingDidBegin);
    return true;
}

bool TextField::resignFirstResponder()
{
    // A field that is not first responder just makes sure editing is off, without asking the
    // delegate or sending events.
    if (!isFirstResponder()) {
        assignDisplayed(m_editing, false);
        keepCaretInView();
        return true;
    }
    const auto keep = weak_from_this().lock();
    // The delegate can keep the field focused; the result is false and nothing changes.
    if (auto d = delegate(); d && !d->shouldEndEditing(*this))
        return false;
    Control::resignFirstResponder();
    assignDisplayed(m_editing, false);
    keepCaretInView();
    if (auto d = delegate())
        d->didEndEditing(*this);
    sendActions(ControlEvent::EditingDidEnd);
    return true;
}

void TextField::endTracking(const Touch& touch, bool inside)
{
    // A touch lifted outside the field does nothing.
    if (!inside)
        return;
    const Point at = touch.locationInView(this);
    // The hit area reaches 6 points past the button on every side, a 31-point square.
    if (isClearButtonVisible() && clearButtonRect().insetBy(-6, -6).contains(at)) {
        pressClearButton();
        return;
    }
    // Where the finger was in the text as it shows, placed before editing
    // begins so that the text stays where it is.
    setCaretPosition(caretPositionAt(at));
    becomeFirstResponder();
}

// ---- Look ------------------------------------------------------------------

Size TextField::sizeThatFits(Size size) const
{
    const double line = m_font.lineHeight();
    // Keeps the offered width; the height is the line height rounded up, plus 8 points when there
    // is a border.
    return { size.width, std::ceil(line) + (m_borderStyle == TextBorderStyle::None ? 0 : 8) };
}

void TextField::layoutSubviews()
{
    Control::layoutSubviews();
    // A change of bounds changes the text area, so the scroll is recomputed after each layout.
    keepCaretInView();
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
        // Rounded style fills and strokes with a radius of 5.
        canvas.fillRect(b, Color::white(), 5);
        canvas.strokeRect(b, Color::rgb(204, 204, 204), 0.5, 5);
        break;
    case TextBorderStyle::None:
        break;
    }
    const Rect area = textRect();
    canvas.save();
    // The clip keeps scrolled or overlong text off the border and the clear button.
    canvas.clip(area);
    if (m_text.empty()) {
        // The placeholder is drawn on a single line and cut at its tail.
        canvas.drawText(m_placeholder, m_font, kPlaceholderColor, area, m_alignment, LineBreakMode::TruncateTail, 1);
    } else {
        const TextLayout layout(shownText(), m_font);
        canvas.drawText(layout, textOrigin(layout, area), m_textColor);
    }
    canvas.restore();
    if (m_editing)
        canvas.fillRect(caretRect(), kCaretColor);
    if (isClearButtonVisible()) {
        const Rect c = clearButtonRect();
        canvas.fillEllipse(c, Color::rgb(142, 142, 147));
        // The cross is inset 6 points inside the 19-point circle, so each stroke spans 7 points.
        const Rect x = c.insetBy(6, 6);
        canvas.drawLine(x.origin, { x.maxX(), x.maxY() }, Color::white(), 1.5);
        canvas.drawLine({ x.maxX(), x.minY() }, { x.minX(), x.maxY() }, Color::white(), 1.5);
    }
}

} // namespace ui
