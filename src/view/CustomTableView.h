#pragma once

#include "platform/ui/TableView.h"

#include <memory>

class TouchTableViewDelegate;

// A table view that, after its usual handling, also reports its raw touches
// to a touch delegate.
class CustomTableView : public ui::TableView {
public:
    static std::shared_ptr<CustomTableView> create(const ui::Rect& frame = {}, ui::TableViewStyle style = ui::TableViewStyle::Plain);

    std::shared_ptr<TouchTableViewDelegate> touchDelegate() const { return m_touchDelegate.lock(); }
    void setTouchDelegate(const std::weak_ptr<TouchTableViewDelegate>& delegate) { m_touchDelegate = delegate; }

    void touchesBegan(const ui::Touches& touches, const ui::Event& event) override;
    void touchesMoved(const ui::Touches& touches, const ui::Event& event) override;
    void touchesEnded(const ui::Touches& touches, const ui::Event& event) override;
    void touchesCancelled(const ui::Touches& touches, const ui::Event& event) override;

protected:
    explicit CustomTableView(const ui::Rect& frame = {}, ui::TableViewStyle style = ui::TableViewStyle::Plain);

private:
    std::weak_ptr<TouchTableViewDelegate> m_touchDelegate;
};
