/*
 * Builds one table row cell out of plain views. A text label and an image view are made in
 * contentView only when first asked for. While the cell is selected or highlighted, a background
 * view sits behind everything else. The table switches a hair-thin separator view on or off and
 * keeps it above all other subviews. layoutSubviews narrows contentView to leave room for the
 * accessory, then lines up the image and the label inside it. draw paints the accessory glyph in
 * the strip to the right of contentView.
 */
#include "platform/ui/TableViewCell.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace ui {

namespace {

// kMargin is the gap at the left of the image, between the image and the text, and at the right of
// the text; kAccessoryWidth is the strip kept free for an accessory.
constexpr double kMargin = 15;
constexpr double kAccessoryWidth = 33;
constexpr double kSeparatorHeight = 0.5;

// Blue gets one colour and every other style gets the other; None never reaches this, because
// updateSelectionLook returns early for it.
Color selectionColor(TableViewCellSelectionStyle style)
{
    return style == TableViewCellSelectionStyle::Blue ? Color::rgb(0, 122, 255) : Color::rgb(217, 217, 217);
}

// Labels and image views of the content follow the cell's highlight.
void highlightTree(View& view, bool on)
{
    // Walks the whole subtree, nested views included, so labels inside containers in contentView
    // follow the highlight too.
    if (auto* label = dynamic_cast<Label*>(&view))
        label->setHighlighted(on);
    else if (auto* image = dynamic_cast<ImageView*>(&view))
        image->setHighlighted(on);
    for (const auto& sub : view.subviews())
        highlightTree(*sub, on);
}

} // namespace

std::shared_ptr<TableViewCell> TableViewCell::create(const std::string& reuseIdentifier, TableViewCellStyle style)
{
    return adopt(new TableViewCell(reuseIdentifier, style));
}

// The frame is only a starting size; the table gives the cell its real frame when it places the
// cell.
TableViewCell::TableViewCell(const std::string& reuseIdentifier, TableViewCellStyle style)
    : ListCell(Rect { 0, 0, 320, 44 }, reuseIdentifier)
    , m_style(style)
{
    setBackgroundColor(Color::white());
    // contentView is clear so that the selected background, inserted below it at index 0, shows
    // through.
    contentView()->setBackgroundColor(Color::clear());
}

TableViewCell::~TableViewCell() = default;

std::shared_ptr<Label> TableViewCell::textLabel()
{
    // Made on first call only; setNeedsLayout lets layoutSubviews give the new label its frame.
    if (!m_textLabel) {
        m_textLabel = Label::create();
        m_textLabel->setFont(Font::systemFont(18));
        m_textLabel->setHighlightedTextColor(Color::white());
        contentView()->addSubview(m_textLabel);
        setNeedsLayout();
    }
    return m_textLabel;
}

std::shared_ptr<ImageView> TableViewCell::imageView()
{
    if (!m_imageView) {
        m_imageView = ImageView::create();
        m_imageView->setContentMode(ContentMode::Center);
        // Inserted at index 0 so that the image lies under any other content views.
        contentView()->insertSubview(m_imageView, 0);
        setNeedsLayout();
    }
    return m_imageView;
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style)
{
    m_selectionStyle = style;
    // Reapplied at once, so choosing None while the cell is selected takes the background away
    // straight off.
    updateSelectionLook();
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type)
{
    assignDisplayed(m_accessoryType, type);
    // The accessory changes contentView's width, so the subviews must be placed again.
    setNeedsLayout();
}

void TableViewCell::setSelected(bool selected, bool animated)
{
    // The base runs first so that isSelected() already has the new value when the look is worked
    // out.
    ListCell::setSelected(selected, animated);
    updateSelectionLook();
}

void TableViewCell::setHighlighted(bool highlighted, bool animated)
{
    ListCell::setHighlighted(highlighted, animated);
    updateSelectionLook();
}

void TableViewCell::updateSelectionLook()
{
    // Selected or highlighted with a style other than None shows the look; unselected and
    // unhighlighted hides it whatever the style.
    const bool shown = (isSelected() || isHighlighted()) && m_selectionStyle != TableViewCellSelectionStyle::None;
    highlightTree(*contentView(), shown);
    if (!shown) {
        // The view is only detached, not released, so the next selection reuses it.
        if (m_selectedBackground && m_selectedBackground->superviewPointer() == this)
            m_selectedBackground->removeFromSuperview();
        return;
    }
    if (!m_selectedBackground) {
        m_selectedBackground = View::create();
        m_selectedBackground->setUserInteractionEnabled(false);
        // FlexibleSize keeps the background matched to the cell when the bounds change between
        // layouts.
        m_selectedBackground->setAutoresizingMask(Autoresizing::FlexibleSize);
    }
    m_selectedBackground->setBackgroundColor(selectionColor(m_selectionStyle));
    m_selectedBackground->setFrame(bounds());
    if (m_selectedBackground->superviewPointer() != this)
        insertSubview(m_selectedBackground, 0);
}

void TableViewCell::setSeparatorInset(const EdgeInsets& inset)
{
    m_separatorInset = inset;
    setNeedsLayout();
}

void TableViewCell::setSeparator(bool shown, const Color& color, const EdgeInsets& tableInset)
{
    m_separatorShown = shown;
    // Stored even when hidden, so layoutSubviews has the table's inset ready if the separator is
    // shown later.
    m_tableSeparatorInset = tableInset;
    if (!shown) {
        if (m_separator && m_separator->superviewPointer() == this)
            m_separator->removeFromSuperview();
        return;
    }
    if (!m_separator) {
        m_separator = View::create();
        m_separator->setUserInteractionEnabled(false);
    }
    m_separator->setBackgroundColor(color);
    if (m_separator->superviewPointer() != this)
        addSubview(m_separator);
    setNeedsLayout();
}

double TableViewCell::accessoryWidth() const
{
    // Any accessory other than None takes the full 33 points.
    return m_accessoryType == TableViewCellAccessoryType::None ? 0 : kAccessoryWidth;
}

void TableViewCell::layoutSubviews()
{
    const Rect b = bounds();
    // For example, a 320-point cell with an accessory gets a 287-point contentView; the max keeps
    // the width from going negative on very narrow cells.
    contentView()->setFrame({ 0, 0, std::max(0.0, b.width() - accessoryWidth()), b.height() });
    const Rect content = contentView()->bounds();
    double textX = kMargin;
    if (m_imageView) {
        const auto image = m_imageView->image();
        // With no image the view gets a zero size at x = 15, and the text keeps its x = 15.
        const Size size = image ? image->size() : Size {};
        m_imageView->setFrame({ kMargin, (content.height() - size.height) / 2, size.width, size.height });
        if (image)
            textX = kMargin + size.width + kMargin;
    }
    if (m_textLabel)
        m_textLabel->setFrame({ textX, 0, std::max(0.0, content.width() - textX - kMargin), content.height() });
    if (m_selectedBackground)
        m_selectedBackground->setFrame(b);
    if (m_separator && m_separatorShown) {
        // The cell's own inset, once set, wins over the one the table passed in.
        const EdgeInsets inset = m_separatorInset.value_or(m_tableSeparatorInset);
        // For example, a 320-point cell with a left inset of 15 gets a 305-point line whose top is
        // 0.5 points above the bottom edge.
        m_separator->setFrame({ inset.left, b.height() - kSeparatorHeight,
                                std::max(0.0, b.width() - inset.left - inset.right), kSeparatorHeight });
        // Subviews added to the cell after the separator would cover it, so each layout brings it
        // back on top.
        if (subviews().back() != m_separator)
            bringSubviewToFront(m_separator.get());
    }
}

void TableViewCell::draw(Canvas& canvas, const Rect& rect)
{
    // The base draw comes first, so the accessory strokes land on top of the cell's background.
    View::draw(canvas, rect);
    const Rect b = bounds();
    // cx sits 19 points in from the right edge, at x = 301 for a 320-point cell; both glyphs are
    // drawn around this point.
    const double cx = b.maxX() - kMargin - 4;
    const double cy = b.midY();
    const Color grey = Color::rgb(199, 199, 204);
    switch (m_accessoryType) {
    case TableViewCellAccessoryType::None:
        break;
    case TableViewCellAccessoryType::DisclosureIndicator:
        canvas.drawLine({ cx - 4, cy - 6.5 }, { cx + 2, cy }, grey, 2);
        canvas.drawLine({ cx + 2, cy }, { cx - 4, cy + 6.5 }, grey, 2);
        break;
    case TableViewCellAccessoryType::Checkmark:
        canvas.drawLine({ cx - 9, cy }, { cx - 4, cy + 5 }, Color::rgb(0, 122, 255), 2);
        canvas.drawLine({ cx - 4, cy + 5 }, { cx + 3, cy - 6 }, Color::rgb(0, 122, 255), 2);
        break;
    }
}

} // namespace ui
