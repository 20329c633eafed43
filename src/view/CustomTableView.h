#pragma once

#include "platform/ui/TableView.h"

#include <memory>

class TouchTableViewDelegate;

// A table view that, after its usual handling, also reports its raw touches
// to a touch delegate.
class CustomTableView : public ui::TableView {
public:
    // `touchDelegate`: none for a table that only does what a table does.
    static std::shared_ptr<CustomTableView> create(const ui::Rect& frame = {},
        ui::TableViewStyle style = ui::TableViewStyle::Plain, std::weak_ptr<TouchTableViewDelegate> touchDelegate = {});

    std::shared_ptr<TouchTableViewDelegate> touchDelegate() const { return m_touchDelegate.lock(); }

    void touchesBegan(const ui::Touches& touches, const ui::Event& event) override;
    void touchesMoved(const ui::Touches& touches, const ui::Event& event) override;
    void touchesEnded(const ui::Touches& touches, const ui::Event& event) override;
    void touchesCancelled(const ui::Touches& touches, const ui::Event& event) override;

protected:
    CustomTableView(const ui::Rect& frame, ui::TableViewStyle style,
        std::weak_ptr<TouchTableViewDelegate> touchDelegate);

private:
    const std::weak_ptr<TouchTableViewDelegate> m_touchDelegate;
};
