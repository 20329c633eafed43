/*
 * Factory and constructor of the label; the handle state starts at 0.
 */
#include "view/CDetailLabel.h"

std::shared_ptr<CDetailLabel> CDetailLabel::create(const ui::Rect& frame)
{
    return adopt(new CDetailLabel(frame));
}

CDetailLabel::CDetailLabel(const ui::Rect& frame)
    : ui::Label(frame)
{
}
