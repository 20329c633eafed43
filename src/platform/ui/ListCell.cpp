/*
 * Base list cell: a content view sized to the frame that resizes with it, and selected and
 * highlighted flags that the list sets.
 */
#include "platform/ui/ListCell.h"

namespace ui {

ListCell::ListCell(const Rect& frame, std::string reuseIdentifier)
    : View(frame)
    , m_reuseIdentifier(std::move(reuseIdentifier))
    , m_contentView(View::create({ 0, 0, frame.width(), frame.height() }))
{
    m_contentView->setAutoresizingMask(Autoresizing::FlexibleSize);
    addSubview(m_contentView);
}

ListCell::~ListCell() = default;

void ListCell::setSelected(bool selected, bool)
{
    m_selected = selected;
}

void ListCell::setHighlighted(bool highlighted, bool)
{
    m_highlighted = highlighted;
}

// Goes through the virtual setters, and only for a flag that is set, so subclass overrides undo
// their own display too.
void ListCell::prepareForReuse()
{
    if (m_selected)
        setSelected(false, false);
    if (m_highlighted)
        setHighlighted(false, false);
}

} // namespace ui
