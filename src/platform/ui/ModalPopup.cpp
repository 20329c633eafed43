/*
 * Shows the popup by sizing it to the host's bounds and adding it to the host, and centres the
 * content in layoutSubviews. Dismissing removes it and runs didFinishDismissing. m_showing makes a
 * repeated show or dismiss do nothing more.
 */
#include "platform/ui/ModalPopup.h"

#include "platform/core/Log.h"
#include "platform/ui/Window.h"

namespace ui {

std::shared_ptr<ModalPopup> ModalPopup::create(const std::shared_ptr<View>& contentView, ModalPopupBackground background)
{
    return adopt(new ModalPopup(contentView, background));
}

ModalPopup::ModalPopup(const std::shared_ptr<View>& contentView, ModalPopupBackground background)
    : m_contentView(contentView ? contentView : View::create())
    , m_background(background)
{
    setOpaque(false);
    setAutoresizingMask(Autoresizing::FlexibleSize);
    setBackgroundColor(background == ModalPopupBackground::Dimmed ? Color(0, 0, 0, 0.5) : Color::clear());
    addSubview(m_contentView);
}

ModalPopup::~ModalPopup() = default;

bool ModalPopup::show(bool animated, const std::shared_ptr<View>& window)
{
    (void)animated;
    std::shared_ptr<View> host = window;
    if (!host)
        host = Window::keyWindow();
    if (!host) {
        SK_LOG_WARN("popup not shown: there is no key window");
        return false;
    }
    if (m_showing)
        return true;
    setFrame(host->bounds());
    host->addSubview(sharedView());
    m_showing = true;
    setNeedsLayout();
    layoutIfNeeded();
    return true;
}

void ModalPopup::dismiss(bool animated)
{
    (void)animated;
    if (!m_showing)
        return;
    m_showing = false;
    // Holds a strong reference so that removeFromSuperview cannot end the popup's life before the
    // callback below has run.
    auto self = sharedView();
    removeFromSuperview();
    // Runs a copy, so the callback may reassign didFinishDismissing without destroying the
    // function being run.
    if (auto done = didFinishDismissing)
        done();
}

void ModalPopup::layoutSubviews()
{
    const Rect area = bounds();
    m_contentView->setCenter({ area.origin.x + area.size.width / 2, area.origin.y + area.size.height / 2 });
}

void ModalPopup::touchesBegan(const Touches&, const Event&)
{
    // Kept: nothing below the popup takes touches while it shows.
}

void ModalPopup::touchesEnded(const Touches& touches, const Event&)
{
    if (touches.empty() || !m_dismissOnBackgroundTouch)
        return;
    // A lift inside the content's frame, in the popup's own coordinates, keeps the popup up; only
    // a lift outside it dismisses.
    if (m_contentView->frame().contains(touches.front().locationInView(this)))
        return;
    dismiss(true);
}

} // namespace ui
