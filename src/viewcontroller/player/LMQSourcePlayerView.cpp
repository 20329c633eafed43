/*
 * Fills the source drop-down from a list of Entry rows and keeps which row is selected.
 * sourceDataArray sizes the panel to the entries, stores them and reloads; cellForRow centres each
 * row's picture and name as one group, sets the selected look and hides the last row's separator.
 * selectCell records a tapped row before passing it to the host delegate.
 */
#include "viewcontroller/player/LMQSourcePlayerView.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextMeasure.h"
#include "viewcontroller/player/LMQSourcePlayerViewCell.h"
#include "viewcontroller/player/LMQSourcePlayerViewDelegate.h"

std::shared_ptr<LMQSourcePlayerView> LMQSourcePlayerView::create(const ui::Rect& frame,
    std::weak_ptr<LMQSourcePlayerViewDelegate> delegate)
{
    return adopt(new LMQSourcePlayerView(frame, std::move(delegate)));
}

LMQSourcePlayerView::LMQSourcePlayerView(const ui::Rect& frame, std::weak_ptr<LMQSourcePlayerViewDelegate> delegate)
    : PlayerChoicePanel(frame)
    , m_delegate(std::move(delegate))
{
}

void LMQSourcePlayerView::sourceDataArray(std::vector<Entry> entries)
{
    // Sized before the move, while entries still holds its elements.
    fitRows(entries.size());
    m_sourceArray = std::move(entries);
    reload();
}

void LMQSourcePlayerView::selectCell(long row)
{
    // The stored highlight goes through rowOf, but the delegate gets the raw row.
    m_selectIndex = rowOf(row);
    if (auto delegate = m_delegate.lock())
        delegate->selectSPV(row);
}

long LMQSourcePlayerView::numberOfRows(ui::TableView&, long)
{
    return static_cast<long>(m_sourceArray.size());
}

std::shared_ptr<ui::TableViewCell> LMQSourcePlayerView::cellForRow(ui::TableView& table, const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<LMQSourcePlayerViewCell>(
        table.dequeueReusableCell(LMQSourcePlayerViewCell::kReuseIdentifier));
    if (!cell)
        cell = LMQSourcePlayerViewCell::create(weakSelf(this));
    const long row = indexPath.row;
    cell->setTag(row);
    // A row outside the list gets only its tag.
    if (row < 0 || row >= static_cast<long>(m_sourceArray.size()))
        return cell;

    // Picture and name centred as one group: picture 31, gap 9, name.
    const Entry& entry = m_sourceArray[static_cast<std::size_t>(row)];
    const double tableWidth = table.frame().width();
    const double width = entry.title.empty()
        ? 0
        : ui::TextMeasure::singleLineWidth(entry.title, cell->labelS()->font());
    if (entry.image) {
        // Example: table 120 wide, name 50 wide: x = (120 - 40 - 50) / 2 = 15, picture at 15, name
        // at 55, so the 90-point group spans 15 to 105.
        const double x = (tableWidth - 40 - width) / 2;
        cell->imgV()->setHidden(false);
        cell->imgV()->setFrame({ x, 10, 31, 20 });
        cell->imgV()->setImage(entry.image);
        cell->labelS()->setFrame({ x + 40, 10, width, 20 });
    } else {
        // The picture view stays in place but shows nothing.
        cell->imgV()->setImage(nullptr);
        cell->labelS()->setFrame({ (tableWidth - width) / 2, 10, width, 20 });
    }
    cell->labelS()->setText(entry.title);

    // Not animated, as this runs during a reload.
    cell->setSelected(row == m_selectIndex, false);
    // The last row has no separator under it.
    cell->hideLine(row == static_cast<long>(m_sourceArray.size()) - 1);
    return cell;
}
