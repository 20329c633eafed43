#include "viewcontroller/shell/LMQTabViewController.h"

#include "manager/LMQAppState.h"
#include "model/LMQLink.h"
#include "platform/core/Log.h"
#include "view/LMQTabHeaderView.h"
#include "view/TouchView.h"

void LMQTabViewController::addTabHeader()
{
    auto root = rootView();
    auto frame = root->frame();
    frame.size.height -= kTabBarHeight;
    root->setFrame(frame);

    m_headerView = LMQTabHeaderView::create(root->bounds().size.width);
    m_headerView->setDelegate(std::dynamic_pointer_cast<LMQTabHeaderViewDelegate>(sharedController()));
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
    SK_LOG_INFO("SearchBtnAction: the search screen is not part of this build");
}

void LMQTabViewController::AudioBtnAction(ui::Button& sender)
{
    (void)sender;
    SK_LOG_INFO("AudioBtnAction: the voice search screen is not part of this build");
}

void LMQTabViewController::LinkBoxAction(ui::Button& sender)
{
    (void)sender;
    SK_LOG_INFO("LinkBoxAction: the box list is not part of this build (call back %d)", opensBoxListAsCallBack());
}

void LMQTabViewController::PlayHistoryAction(ui::Button& sender)
{
    (void)sender;
    SK_LOG_INFO("PlayHistoryAction: the play history screen is not part of this build");
}

void LMQTabViewController::jumpToSearchVC(const std::shared_ptr<LMQSearchModel>& model, const std::string& showType,
                                          const std::string& text)
{
    (void)model;
    SK_LOG_INFO("jumpToSearchVC: %s %s: the search screen is not part of this build", showType.c_str(), text.c_str());
}

std::shared_ptr<LMQLink> LMQTabViewController::currentLinkCopy()
{
    auto link = LMQAppState::sharedInstance()->getCurLMQLink();
    return link ? link->copy() : nullptr;
}

bool LMQTabViewController::isCurrentLink(const std::shared_ptr<LMQLink>& link)
{
    const auto now = LMQAppState::sharedInstance()->getCurLMQLink();
    const auto typeOf = [](const std::shared_ptr<LMQLink>& l) { return l ? l->linkType() : LMQLinkTypeNone; };
    const auto idOf = [](const std::shared_ptr<LMQLink>& l) { return l ? l->deviceID() : 0; };
    return typeOf(link) == typeOf(now) && idOf(link) == idOf(now);
}
