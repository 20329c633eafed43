#pragma once

#include "platform/core/MainThread.h"
#include "platform/ui/Color.h"
#include "platform/ui/ContentMode.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Responder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ui {

class Canvas;
class GestureRecognizer;
class Window;

// Autoresizing mask bits: which of a view's margins and sizes follow a change of
// its superview's size.
namespace Autoresizing {
inline constexpr unsigned None = 0;
inline constexpr unsigned FlexibleLeftMargin = 1u << 0;
inline constexpr unsigned FlexibleWidth = 1u << 1;
inline constexpr unsigned FlexibleRightMargin = 1u << 2;
inline constexpr unsigned FlexibleTopMargin = 1u << 3;
inline constexpr unsigned FlexibleHeight = 1u << 4;
inline constexpr unsigned FlexibleBottomMargin = 1u << 5;
inline constexpr unsigned FlexibleSize = FlexibleWidth | FlexibleHeight;
inline constexpr unsigned FlexibleMargins = FlexibleLeftMargin | FlexibleRightMargin | FlexibleTopMargin | FlexibleBottomMargin;
} // namespace Autoresizing

// A rectangle of the screen: geometry, look, subviews, hit testing, layout and
// drawing. Owned through shared_ptr (create()); a view owns its subviews and
// knows its superview weakly.
//
// Every change of a view (geometry, look, hierarchy, layout and display
// requests) is made on the main thread, which debug and test builds check.
//
// Geometry follows the phone: `center` (in the superview), `bounds` (own
// coordinates; origin shifts the content, as scrolling does) and `transform`
// (about the centre) are stored; `frame` is derived from them.
class View : public Responder {
public:
    static std::shared_ptr<View> create(const Rect& frame = {});
    ~View() override;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    std::shared_ptr<View> sharedView() { return std::static_pointer_cast<View>(shared_from_this()); }
    std::shared_ptr<const View> sharedView() const { return std::static_pointer_cast<const View>(shared_from_this()); }

    // Geometry. With a non-identity transform, frame answers the bounding box
    // of the transformed bounds, and setFrame sets centre and size as if the
    // transform were the identity.
    Rect frame() const;
    void setFrame(const Rect& frame);
    Rect bounds() const { return m_bounds; }
    void setBounds(const Rect& bounds);
    Point center() const { return m_center; }
    void setCenter(Point center);
    const AffineTransform& transform() const { return m_transform; }
    void setTransform(const AffineTransform& transform);

    // Look.
    const Color& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const Color& color) { assignDisplayed(m_backgroundColor, color); }
    double alpha() const { return m_alpha; }
    void setAlpha(double alpha);
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden) { assignDisplayed(m_hidden, hidden); }
    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool opaque) { m_opaque = opaque; }
    bool clipsToBounds() const { return m_clipsToBounds; }
    void setClipsToBounds(bool clips) { assignDisplayed(m_clipsToBounds, clips); }
    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode) { assignDisplayed(m_contentMode, mode); }
    // Layer look: corners, border and shadow (drawn by the renderer).
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius) { assignDisplayed(m_cornerRadius, radius); }
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width) { assignDisplayed(m_borderWidth, width); }
    const Color& borderColor() const { return m_borderColor; }
    void setBorderColor(const Color& color) { assignDisplayed(m_borderColor, color); }
    const Color& shadowColor() const { return m_shadowColor; }
    void setShadowColor(const Color& color) { assignDisplayed(m_shadowColor, color); }
    double shadowOpacity() const { return m_shadowOpacity; }
    void setShadowOpacity(double opacity) { assignDisplayed(m_shadowOpacity, opacity); }
    Size shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(Size offset) { assignDisplayed(m_shadowOffset, offset); }
    double shadowRadius() const { return m_shadowRadius; }
    void setShadowRadius(double radius) { assignDisplayed(m_shadowRadius, radius); }
    // Drawn as one picture with its subviews, which a window keeps while
    // none of them changes (a banner page sliding by) and places on whole
    // device pixels.
    bool shouldRasterize() const { return m_shouldRasterize; }
    void setShouldRasterize(bool rasterize) { assignDisplayed(m_shouldRasterize, rasterize); }

    // Behaviour.
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled) { m_userInteractionEnabled = enabled; }
    long tag() const { return m_tag; }
    void setTag(long tag) { m_tag = tag; }
    // A name the test driver and scripts find the view by ("play",
    // "city.back"); none by default. Names what a view is for, so a test
    // reaches it without an accessor of its screen.
    const std::string& identifier() const { return m_identifier; }
    void setIdentifier(std::string identifier) { m_identifier = std::move(identifier); }

    // Hierarchy. Adding a view that has another superview moves it; adding a
    // view to itself or to one of its descendants is ignored (logged).
    const std::vector<std::shared_ptr<View>>& subviews() const { return m_subviews; }
    std::shared_ptr<View> superview() const;
    View* superviewPointer() const { return m_superview; }
    void addSubview(const std::shared_ptr<View>& view);
    // Index clamped to 0..count.
    void insertSubview(const std::shared_ptr<View>& view, std::size_t index);
    // A sibling that is not a subview of this view appends the view at the front.
    void insertSubviewBelow(const std::shared_ptr<View>& view, const View* sibling);
    void insertSubviewAbove(const std::shared_ptr<View>& view, const View* sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    void removeAllSubviews();
    bool isDescendantOfView(const View* view) const; // true for the view itself
    // This view or the first descendant (depth first, back to front) with `tag`.
    std::shared_ptr<View> viewWithTag(long tag);
    // The window at the root of this tree (none when it is not in one).
    std::shared_ptr<Window> window() const;
    Window* windowPointer() const;

    // Gestures.
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return m_gestureRecognizers; }
    // Asked at touch-down for a recognizer attached to an ancestor of this view:
    // true keeps that sequence from the recognizer (controls keep their taps).
    virtual bool preventsAncestorGesture(const GestureRecognizer&) const { return false; }

    // Coordinates. A null view means the window (root) coordinates.
    Point convertPointToView(Point point, const View* to) const;
    Point convertPointFromView(Point point, const View* from) const;
    Rect convertRectToView(const Rect& rect, const View* to) const;
    Rect convertRectFromView(const Rect& rect, const View* from) const;

    // Hit testing, in this view's coordinates. The default skips hidden views,
    // views with alpha below 0.01 and views that do not take touches (so the
    // touch falls through to what lies below), then asks subviews front to back,
    // then answers this view when the point is inside. Override to pass touches
    // through (answer null for yourself) or to swallow them.
    virtual std::shared_ptr<View> hitTest(Point point);
    virtual bool pointInside(Point point) const;

    // Layout. setNeedsLayout marks the view and asks its window for a layout
    // pass on the next turn of the main loop; layoutIfNeeded runs the pass for
    // this subtree now (layoutSubviews of each marked view, parents first).
    // A size change of bounds marks the view and applies the subviews'
    // autoresizing masks at once.
    virtual void layoutSubviews() {}
    void setNeedsLayout();
    virtual void layoutIfNeeded();
    bool needsLayout() const { return m_needsLayout; }
    // This view or one below it is marked.
    bool subtreeNeedsLayout() const;
    unsigned autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(unsigned mask) { m_autoresizingMask = mask; }
    bool autoresizesSubviews() const { return m_autoresizesSubviews; }
    void setAutoresizesSubviews(bool on) { m_autoresizesSubviews = on; }
    virtual Size sizeThatFits(Size size) const;
    // Sets the size to sizeThatFits(current size), keeping the origin.
    void sizeToFit();

    // Drawing: the renderer fills the background, then calls draw with the
    // canvas in this view's bounds coordinates, then draws the subviews.
    virtual void draw(Canvas& canvas, const Rect& rect);
    // Tells the window that what this view shows changed, so that a window on
    // a desktop paints again (nothing else paints unasked). Every setter of
    // something the renderer paints calls it; a subclass whose draw reads
    // state of its own calls it (or assignDisplayed) when that state changes.
    void setNeedsDisplay();
    // Moves on whenever this view or one below it may look different: at
    // each setNeedsDisplay and each subview added, put in another order or
    // gone. A picture of the subtree made at one value holds while it does.
    std::uint64_t treeLookVersion() const { return m_treeLook; }
    // Content that moves by itself as time passes (a turning spinner): a
    // window showing it keeps painting frames.
    virtual bool drawsContinuously() const { return false; }
    // Whether what it paints of itself (its background and draw) covers
    // its bounds with opaque pixels: nothing painted before it shows there.
    virtual bool paintsOpaquely() const;
    // Whether it covers its bounds with an opaque picture drawn at the
    // picture's own pixel size when a point is `scaleX` x `scaleY` device
    // pixels: the canvas places such a picture on the nearest whole device
    // pixels, so it covers those even when its bounds fall between pixels.
    virtual bool coversNearestPixels(double scaleX, double scaleY) const;

    // Hierarchy hooks.
    virtual void willMoveToSuperview(View* newSuperview) { (void)newSuperview; }
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(Window* newWindow) { (void)newWindow; }
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View* subview) { (void)subview; }
    virtual void willRemoveSubview(View* subview) { (void)subview; }

    // Responder chain: the override (a view's controller) when set, else the superview.
    std::shared_ptr<Responder> nextResponder() const override;
    void setNextResponderOverride(const std::weak_ptr<Responder>& responder) { m_nextResponderOverride = responder; }
    std::shared_ptr<Window> responderWindow() const override { return window(); }

    virtual bool isWindow() const { return false; }

protected:
    View() = default;
    explicit View(const Rect& frame);

    // Sets a member that the drawing depends on; a real change asks for display.
    template <typename T, typename U>
    void assignDisplayed(T& member, U&& value)
    {
        SK_ASSERT_MAIN_THREAD();
        if (member == value)
            return;
        member = std::forward<U>(value);
        setNeedsDisplay();
    }

private:
    void notifyWillMoveToWindow(Window* window);
    void notifyDidMoveToWindow();
    void resizeSubviews(Size oldSize);
    void applyAutoresizing(Size oldSuperSize, Size newSuperSize);
    bool detachFromSuperview();
    // This view and its ancestors may look different.
    void treeLookChanged();
    void subviewPlaced(View& view);

    Point m_center;
    Rect m_bounds;
    AffineTransform m_transform;
    Color m_backgroundColor;
    double m_alpha { 1 };
    bool m_hidden { false };
    bool m_opaque { true };
    bool m_clipsToBounds { false };
    ContentMode m_contentMode { ContentMode::ScaleToFill };
    double m_cornerRadius { 0 };
    double m_borderWidth { 0 };
    Color m_borderColor { Color::black() };
    Color m_shadowColor { Color::black() };
    double m_shadowOpacity { 0 };
    Size m_shadowOffset { 0, -3 };
    double m_shadowRadius { 3 };
    bool m_shouldRasterize { false };
    std::uint64_t m_treeLook { 0 };
    bool m_userInteractionEnabled { true };
    long m_tag { 0 };
    std::string m_identifier;
    unsigned m_autoresizingMask { Autoresizing::None };
    bool m_autoresizesSubviews { true };
    bool m_needsLayout { true };

    std::vector<std::shared_ptr<View>> m_subviews;
    // Non-owning; the superview clears it when it lets go of this view or dies.
    View* m_superview { nullptr };
    std::vector<std::shared_ptr<GestureRecognizer>> m_gestureRecognizers;
    std::weak_ptr<Responder> m_nextResponderOverride;
};

} // namespace ui
