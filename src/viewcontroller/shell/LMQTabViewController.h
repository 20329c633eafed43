#pragma once

#include "platform/ui/TabBarItemProvider.h"
#include "viewcontroller/search/LMQVoiceViewControllerDelegate.h"
#include "viewcontroller/shell/SPViewController.h"

#include <memory>
#include <string>

namespace ui {
class Button;
}
class LMQLink;
class LMQSearchModel;
class LMQTabHeaderView;

// The base of the four tab screens (Home, Live, on-demand, My): the tab
// header with its search, dictation, box-link and play-history buttons, and
// what each of them opens. A tab builds the header with addTabHeader() after
// shortening rootView for the tab bar, and applies the link state with
// resetHeadV() when its Part says so.
class LMQTabViewController : public SPViewController,
                             public ui::TabBarItemProvider,
                             public LMQVoiceViewControllerDelegate {
public:
    // Points the tab bar takes from the bottom of the content.
    static constexpr double kTabBarHeight = 50;

    void resetHeadV(bool linked);

    // The header's buttons: each presents its screen modally, animated.
    void SearchBtnAction(ui::Button& sender);
    void AudioBtnAction(ui::Button& sender);
    void LinkBoxAction(ui::Button& sender);
    void PlayHistoryAction(ui::Button& sender);
    // A dictation with several hits: the search screen preset with them.
    bool jumpToSearchVC(const std::shared_ptr<LMQSearchModel>& model, const std::string& showType,
                        const std::string& text) override;

    const std::shared_ptr<LMQTabHeaderView>& headerView() const { return m_headerView; }

protected:
    LMQTabViewController() = default;

    // A copy of the link of now (none without one): the key a tab's reply
    // belongs to.
    static std::shared_ptr<LMQLink> currentLinkCopy();
    // Whether `link` (as currentLinkCopy gave it) is still the link of now.
    static bool isCurrentLink(const std::shared_ptr<LMQLink>& link);

    // rootView shortened by the tab bar, then the header at its top.
    void addTabHeader();
    // Whether the box list closes itself once a box is linked through it
    // (the My tab's).
    virtual bool opensBoxListAsCallBack() const { return false; }

private:
    std::shared_ptr<LMQTabHeaderView> m_headerView;
};
