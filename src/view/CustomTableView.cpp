/*
 * Passes each of the four touch phases first to the table's own handling and then to the touch
 * delegate. The delegate is held weakly, so once it is gone the table simply stops reporting
 * touches.
 */
#include "view/CustomTableView.h"

#include "view/TouchTableViewDelegate.h"

std::shared_ptr<CustomTableView> CustomTableView::create(const ui::Rect& frame, ui::TableViewStyle style,
    std::weak_ptr<TouchTableViewDelegate> touchDelegate)
{
    return adopt(new CustomTableView(frame, style, std::move(touchDelegate)));
}

CustomTableView::CustomTableView(const ui::Rect& frame, ui::TableViewStyle style,
    std::weak_ptr<TouchTableViewDelegate> touchDelegate)
    : ui::TableView(frame, style)
    , m_touchDelegate(std::move(touchDelegate))
{
}

void CustomTableView::touchesBegan(const ui::Touches& touches, const ui::Event& event)
{
    // The base class runs first, so the delegate sees the table after its normal response to the
    // touch.
    ui::TableView::touchesBegan(touches, event);
    // The weak delegate is locked again for each touch, which keeps it alive for the length of the
    // call.
    if (auto delegate = touchDelegate())
        delegate->tableViewTouchesBegan(*this, touches, event);
}

void CustomTableView::touchesMoved(const ui::Touches& touches, const ui::Event& event)
{
    ui::TableView::touchesMoved(touches, event);
    if (auto delegate = touchDelegate())
        delegate->tableViewTouchesMoved(*this, touches, event);
}

void CustomTableView::touchesEnded(const ui::Touches& touches, const ui::Event& event)
{
    ui::TableView::touchesEnded(touches, event);
    if (auto delegate = touchDelegate())
        delegate->tableViewTouchesEnded(*this, touches, event);
}

void CustomTableView::touchesCancelled(const ui::Touches& touches, const ui::Event& event)
{
    ui::TableView::touchesCancelled(touches, event);
    if (auto delegate = touchDelegate())
        delegate->tableViewTouchesCancelled(*this, touches, event);
}
