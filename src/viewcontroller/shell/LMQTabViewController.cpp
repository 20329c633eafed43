/*
 * Gives the tab screens their shared header and its actions. addTabHeader shrinks the root view by
 * the tab bar and places the header. The header's buttons call back through weak references, so a
 * screen that is gone ignores taps. Each action hands off to the search opener or the screen kit.
 * Two static helpers let a tab tie a reply to the link that was current when it asked.
 */
#include "viewcontroller/shell/LMQTabViewController.h"

#include "manager/LMQAppState.h"
#include "model/LMQLink.h"
#include "platform/core/WeakCall.h"
#include "view/LMQTabHeaderView.h"
#include "view/TouchView.h"
#include "viewcontroller/shell/LMQScreenKit.h"
#include "viewcontroller/search/LMQSearchOpener.h"

void LMQTabViewController::addTabHeader()
{
    auto root = rootView();
    auto frame = root->frame();
    // Call this once per tab: each call takes another kTabBarHeight off the root view.
    frame.size.height -= kTabBarHeight;
    root->setFrame(frame);

    const auto weak = weakSelf(this);
    m_headerView = LMQTabHeaderView::create(root->bounds().size.width,
        { .searchTapped = core::weakCall(weak, &LMQTabViewController::SearchBtnAction),
            .voiceTapped = core::weakCall(weak, &LMQTabViewController::AudioBtnAction),
            .linkBoxTapped = core::weakCall(weak, &LMQTabViewController::LinkBoxAction),
            .playHistoryTapped = core::weakCall(weak, &LMQTabViewController::PlayHistoryAction) });
    root->addSubview(m_headerView);
}

void LMQTabViewController::resetHeadV(bool linked)
{
    if (m_headerView)
        m_headerView->resetHeadV(linked);
}

void LMQTabViewController::SearchBtnAction(ui::Button& sender)
{
    (void)sender;
    LMQSearchOpener::openSearch(*this);
}

void LMQTabViewController::AudioBtnAction(ui::Button& sender)
{
    (void)sender;
    LMQSearchOpener::openVoice(*this, std::shared_ptr<LMQVoiceViewControllerDelegate>(weakSelf(this).lock()));
}

void LMQTabViewController::LinkBoxAction(ui::Button& sender)
{
    (void)sender;
    // The tab decides through opensBoxListAsCallBack whether the list closes itself on linking; no
    // onLinked is given, so nothing runs then.
    LMQScreenKit::presentBoxList(*this, ui::ModalTransitionStyle::CoverVertical, {}, opensBoxListAsCallBack());
}

void LMQTabViewController::PlayHistoryAction(ui::Button& sender)
{
    (void)sender;
    LMQSearchOpener::openPlayHistory(*this);
}

bool LMQTabViewController::jumpToSearchVC(const std::shared_ptr<LMQSearchModel>& model, const std::string& showType,
                                          const std::string& text)
{
    LMQSearchOpener::openSearchWithReply(*this, model, showType, text);
    return true;
}

std::shared_ptr<LMQLink> LMQTabViewController::currentLinkCopy()
{
    auto link = LMQAppState::sharedInstance()->getCurLMQLink();
    return link ? link->copy() : nullptr;
}

bool LMQTabViewController::isCurrentLink(const std::shared_ptr<LMQLink>& link)
{
    const auto now = LMQAppState::sharedInstance()->getCurLMQLink();
    // A null link reads as LMQLinkTypeNone with id 0, so two nulls are equal, and a null also
    // equals a link of that type and id.
    const auto typeOf = [](const std::shared_ptr<LMQLink>& l) { return l ? l->linkType() : LMQLinkTypeNone; };
    const auto idOf = [](const std::shared_ptr<LMQLink>& l) { return l ? l->deviceID() : 0; };
    return typeOf(link) == typeOf(now) && idOf(link) == idOf(now);
}
