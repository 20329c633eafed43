/*
 * Its touch handlers do nothing, so touches landing on this view go no further.
 */
#include "viewcontroller/player/NotRespondView.h"

std::shared_ptr<NotRespondView> NotRespondView::create(const ui::Rect& frame)
{
    return adopt(new NotRespondView(frame));
}

void NotRespondView::touchesBegan(const ui::Touches&, const ui::Event&)
{
}

void NotRespondView::touchesEnded(const ui::Touches&, const ui::Event&)
{
}
