#pragma once

#include "platform/ui/View.h"

#include <memory>

class TouchViewDelegate;

// A plain view that, after the usual handling, reports its raw touches to a
// delegate (the screen uses it to notice taps on the empty background).
class TouchView : public ui::View {
public:
    static std::shared_ptr<TouchView> create(const ui::Rect& frame, std::weak_ptr<TouchViewDelegate> touchDelegate);

    std::shared_ptr<TouchViewDelegate> touchDelegate() const { return m_touchDelegate.lock(); }

    void touchesBegan(const ui::Touches& touches, const ui::Event& event) override;
    void touchesMoved(const ui::Touches& touches, const ui::Event& event) override;
    void touchesEnded(const ui::Touches& touches, const ui::Event& event) override;
    void touchesCancelled(const ui::Touches& touches, const ui::Event& event) override;

protected:
    TouchView(const ui::Rect& frame, std::weak_ptr<TouchViewDelegate> touchDelegate);

private:
    const std::weak_ptr<TouchViewDelegate> m_touchDelegate;
};
