#pragma once

#include "platform/ui/Label.h"

#include <memory>

// A label whose owner keeps its expansion in `handleState`: 1 expanded to the
// full height of its text, 0 a single line. The label itself never reads it.
class CDetailLabel : public ui::Label {
public:
    static std::shared_ptr<CDetailLabel> create(const ui::Rect& frame = {});

    long handleState() const { return m_handleState; }
    void setHandleState(long state) { m_handleState = state; }

protected:
    explicit CDetailLabel(const ui::Rect& frame = {});

private:
    long m_handleState { 0 };
};
