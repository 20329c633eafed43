#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/PendingTransition.h"
#include "platform/ui/Responder.h"
#include "platform/ui/StatusBarStyle.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class NavigationController;
class TabBarController;
class View;

// How a modally presented controller comes on screen and goes away.
enum class ModalTransitionStyle { CoverVertical = 0, FlipHorizontal = 1, CrossDissolve = 2, PartialCurl = 3 };

// Owns one screen's view (loaded lazily, on first access) and tells the
// screen about its life: loading, appearing and disappearing, layout, memory
// warnings. Controllers nest (children, navigation and tab containers) and
// present each other modally. Created through create() so callbacks can hold
// them weakly; the parent, the presenting controller and the view's link back
// are weak.
class ViewController : public Responder {
public:
    using Completion = std::function<void()>;

    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    static std::shared_ptr<ViewController> create();
    ~ViewController() override;
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    std::shared_ptr<ViewController> sharedController();

    // ---- View ----
    // Loads the view first when needed: loadView, then viewDidLoad.
    std::shared_ptr<View> view();
    bool isViewLoaded() const { return m_view != nullptr; }
    // Replaces the view (a screen may swap in its own container).
    void setView(const std::shared_ptr<View>& view);
    // Builds the view; the default is a plain white full-screen view that
    // calls the layout hooks below around its layout pass.
    virtual void loadView();
    virtual void viewDidLoad() {}

    virtual void viewWillAppear(bool animated) { (void)animated; }
    virtual void viewDidAppear(bool animated) { (void)animated; }
    virtual void viewWillDisappear(bool animated) { (void)animated; }
    virtual void viewDidDisappear(bool animated) { (void)animated; }
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    // Called when the application posts core::kAppDidReceiveMemoryWarning.
    virtual void didReceiveMemoryWarning() {}

    const std::string& title() const { return m_title; }
    void setTitle(const std::string& title) { m_title = title; }

    // ---- Appearance ----
    Appearance appearance() const { return m_appearance; }
    // Appeared or appearing.
    bool isVisible() const { return m_appearance == Appearance::Appearing || m_appearance == Appearance::Appeared; }
    // Containers call these for their children: the will-callback at once,
    // the did-callback at the end. Repeated or out-of-turn calls are ignored,
    // so a screen never sees two appearances in a row. Children named by
    // childrenForAppearance follow their parent.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    // ---- Containment ----
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return m_children; }
    // Adds `child` (taking it from any former parent); its view is the
    // caller's to place. Calls willMoveToParentViewController(this).
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    // Calls didMoveToParentViewController(nullptr) after unlinking.
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController* parent) { (void)parent; }
    virtual void didMoveToParentViewController(ViewController* parent) { (void)parent; }
    std::shared_ptr<ViewController> parentViewController() const { return m_parent.lock(); }
    // The nearest navigation or tab container above this controller (none
    // when it is not inside one).
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<TabBarController> tabBarController() const;

    // ---- Modal presentation ----
    // Presents `controller` full screen over this controller's whole
    // containment tree (the topmost parent presents). The will-callbacks and
    // the new view hierarchy apply at once; when animated, the did-callbacks
    // and `completion` follow after the style's duration on the clock, else
    // at once. Presenting while already presenting, or presenting a
    // controller that is already shown somewhere, is refused (logged, no
    // completion).
    void presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
        Completion completion = {});
    // Called on a presenting controller it dismisses what it presents (and
    // everything presented above that); called on a presented controller (or
    // one inside it) it asks its presenting controller to do so. With
    // nothing to dismiss it does nothing (logged).
    void dismissViewController(bool animated, Completion completion = {});
    std::shared_ptr<ViewController> presentedViewController() const;
    std::shared_ptr<ViewController> presentingViewController() const;
    bool isBeingPresented() const { return m_beingPresented; }
    bool isBeingDismissed() const { return m_beingDismissed; }
    // Whether a transition this controller runs (a presentation or dismissal
    // it makes, a push or pop of its stack) has yet to end.
    bool isTransitioning() const { return m_transition.isPending() || m_modalTransition.isPending(); }
    ModalTransitionStyle modalTransitionStyle() const { return m_modalTransitionStyle; }
    void setModalTransitionStyle(ModalTransitionStyle style) { m_modalTransitionStyle = style; }
    // Seconds an animated presentation or dismissal of `style` takes.
    static double transitionDuration(ModalTransitionStyle style);

    // ---- Bars, orientation, status bar ----
    // Pushed onto a navigation container inside a tab container, this
    // controller hides the tab bar while it is on the stack.
    bool hidesBottomBarWhenPushed() const { return m_hidesBottomBarWhenPushed; }
    void setHidesBottomBarWhenPushed(bool hides) { m_hidesBottomBarWhenPushed = hides; }

    virtual unsigned supportedInterfaceOrientations() const { return InterfaceOrientationMask::AllButUpsideDown; }
    virtual bool shouldAutorotate() const { return true; }
    virtual bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const
    {
        return orientation == InterfaceOrientation::Portrait;
    }
    // The orientation this controller is shown in: the current one when it
    // supports it, else the first it supports of portrait, landscape right,
    // landscape left, upside down.
    InterfaceOrientation preferredOrientation(InterfaceOrientation current) const;

    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
    virtual bool prefersStatusBarHidden() const { return false; }
    virtual StatusBarAnimation preferredStatusBarUpdateAnimation() const { return StatusBarAnimation::Fade; }
    // A container names the child that decides the status bar instead of it.
    virtual std::shared_ptr<ViewController> childViewControllerForStatusBarStyle() const { return nullptr; }
    virtual std::shared_ptr<ViewController> childViewControllerForStatusBarHidden() const { return nullptr; }
    // Asks the platform to read the deciding controller's answers again.
    void setNeedsStatusBarAppearanceUpdate();
    bool modalPresentationCapturesStatusBarAppearance() const { return m_capturesStatusBarAppearance; }
    void setModalPresentationCapturesStatusBarAppearance(bool captures) { m_capturesStatusBarAppearance = captures; }

    // ---- Responder ----
    // After the view: the view's superview (the view names its controller as
    // its next responder).
    std::shared_ptr<Responder> nextResponder() const override;
    std::shared_ptr<Window> responderWindow() const override;

protected:
    ViewController();
    // The children whose appearance follows this controller's: all children
    // by default; containers that show one child at a time name that one.
    virtual std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const { return m_children; }
    // The topmost controller of this controller's containment tree.
    std::shared_ptr<ViewController> rootAncestor();
    // The clock-driven end of this controller's own container transitions.
    PendingTransition& pendingTransition() { return m_transition; }
    // Completes every pending transition in this controller's tree.
    void completePendingTransitions();

private:
    friend class ViewControllerView;
    void viewLayoutWillRun() { viewWillLayoutSubviews(); }
    void viewLayoutDidRun() { viewDidLayoutSubviews(); }
    void dismissChain(const std::shared_ptr<ViewController>& presenter, bool animated, Completion completion);

    std::shared_ptr<View> m_view;
    std::string m_title;
    bool m_loading { false };
    Appearance m_appearance { Appearance::Disappeared };
    bool m_appearanceAnimated { false };

    std::vector<std::shared_ptr<ViewController>> m_children;
    std::weak_ptr<ViewController> m_parent;

    std::shared_ptr<ViewController> m_presented;
    std::weak_ptr<ViewController> m_presenting;
    // What lay right above this controller's view when it presented.
    std::weak_ptr<View> m_viewAbove;
    bool m_beingPresented { false };
    bool m_beingDismissed { false };
    ModalTransitionStyle m_modalTransitionStyle { ModalTransitionStyle::CoverVertical };
    PendingTransition m_transition;
    PendingTransition m_modalTransition;

    bool m_hidesBottomBarWhenPushed { false };
    bool m_capturesStatusBarAppearance { false };

    // Lets the memory-warning observer find out that this controller is gone.
    std::shared_ptr<ViewController*> m_aliveToken;
};

} // namespace ui
