#include "platform/ui/CollectionViewCell.h"

namespace ui {

std::shared_ptr<CollectionViewCell> CollectionViewCell::create(const Rect& frame)
{
    return adopt(new CollectionViewCell(frame));
}

CollectionViewCell::CollectionViewCell(const Rect& frame)
    : View(frame)
    , m_contentView(View::create({ 0, 0, frame.width(), frame.height() }))
{
    m_contentView->setAutoresizingMask(Autoresizing::FlexibleSize);
    addSubview(m_contentView);
}

CollectionViewCell::~CollectionViewCell() = default;

void CollectionViewCell::prepareForReuse()
{
    if (m_selected)
        setSelected(false);
    if (m_highlighted)
        setHighlighted(false);
}

} // namespace ui
