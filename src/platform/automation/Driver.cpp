#include "platform/automation/Driver.h"

#include "platform/core/Clock.h"
#include "platform/core/MainLoop.h"
#include "platform/core/ManualClock.h"
#include "platform/render/Renderer.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RichTextView.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PulsingHalo.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <typeinfo>

namespace automation {

namespace {

constexpr double kDragStep = 10;        // points per move of a drag
constexpr double kDragStepTime = 1.0 / 60; // clock seconds between moves
constexpr double kOverlayWaitSeconds = 30; // the longest a tap waits for an overlay to go
constexpr double kTransitionWaitSeconds = 30; // the longest a tap waits for the screens to stop moving
constexpr int kMaxDragSteps = 200;
// How often a wait on the real clock looks again without being woken.
constexpr double kTimeChangesRecheck = 0.1;

bool manualClock()
{
    return std::dynamic_pointer_cast<core::ManualClock>(core::Clock::sharedInstance()) != nullptr;
}

// The dynamic class of a view or screen, as its code names it.
template <typename T>
std::string className(const T& object)
{
    const char* mangled = typeid(object).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    // Helper views private to a file read better without that detail.
    const std::string hidden = "(anonymous namespace)::";
    for (auto at = name.find(hidden); at != std::string::npos; at = name.find(hidden))
        name.erase(at, hidden.size());
    return name;
}

std::string number(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", std::fabs(v) < 1e-9 ? 0.0 : v);
    return buf;
}

std::string quotedText(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

// The button a title label belongs to: its text is the button's, found once.
bool isButtonTitle(const ui::View& view)
{
    const auto* button = dynamic_cast<const ui::Button*>(view.superviewPointer());
    return button && button->titleLabel().get() == &view;
}

bool writeText(const std::filesystem::path& path, const std::string& text, std::string* error)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out)
        out << text;
    if (out && out.flush())
        return true;
    if (error)
        *error = "cannot write " + path.string();
    return false;
}

} // namespace

Driver::Driver(std::shared_ptr<ui::Window> window)
    : m_window(std::move(window))
{
}

std::shared_ptr<ui::Window> Driver::window() const
{
    if (m_stopped)
        return nullptr;
    return m_window ? m_window : ui::Window::keyWindow();
}

std::optional<std::string> Driver::textOf(const ui::View& view)
{
    if (const auto* button = dynamic_cast<const ui::Button*>(&view))
        return button->currentTitle();
    if (const auto* label = dynamic_cast<const ui::Label*>(&view))
        return label->text();
    if (const auto* field = dynamic_cast<const ui::TextField*>(&view))
        return field->text().empty() ? field->placeholder() : field->text();
    if (const auto* textView = dynamic_cast<const ui::RichTextView*>(&view))
        return textView->text();
    return std::nullopt;
}

std::optional<ui::Rect> Driver::visibleRect(const ui::View& view) const
{
    auto win = window();
    if (!win)
        return std::nullopt;
    ui::Rect r = view.convertRectToView(view.bounds(), nullptr);
    const ui::View* top = &view;
    for (const ui::View* v = &view; v; v = v->superviewPointer()) {
        if (v->isHidden() || v->alpha() < 0.01)
            return std::nullopt;
        if (v != &view && v->clipsToBounds())
            r = r.intersection(v->convertRectToView(v->bounds(), nullptr));
        top = v;
    }
    if (top != win.get())
        return std::nullopt;
    r = r.intersection(win->bounds());
    if (r.isEmpty())
        return std::nullopt;
    return r;
}

namespace {

// The views of the tree in painting order (a view, then its subviews back to front).
void paintOrder(const std::shared_ptr<ui::View>& view, std::vector<std::shared_ptr<ui::View>>& out)
{
    out.push_back(view);
    for (const auto& sub : view->subviews())
        paintOrder(sub, out);
}

double effectiveAlpha(const ui::View& view)
{
    double alpha = 1;
    for (const ui::View* v = &view; v; v = v->superviewPointer())
        alpha *= v->alpha();
    return alpha;
}

// A plain rectangle of solid colour: whatever it covers cannot be seen.
bool coversSolidly(const ui::View& view)
{
    return view.backgroundColor().a >= 0.999 && view.cornerRadius() <= 0 && view.transform().isIdentity()
        && effectiveAlpha(view) >= 0.999;
}

bool containsRect(const ui::Rect& outer, const ui::Rect& inner)
{
    return inner.minX() >= outer.minX() && inner.minY() >= outer.minY() && inner.maxX() <= outer.maxX()
        && inner.maxY() <= outer.maxY();
}

} // namespace

bool Driver::isVisible(const ui::View& view) const
{
    auto win = window();
    if (!win)
        return false;
    std::vector<std::shared_ptr<ui::View>> order;
    paintOrder(win, order);
    return isVisibleIn(view, order);
}

bool Driver::isVisibleIn(const ui::View& view, const std::vector<std::shared_ptr<ui::View>>& order) const
{
    auto shown = visibleRect(view);
    if (!shown)
        return false;
    // Covered by a solid view painted later (not one of its own subviews)?
    auto it = std::find_if(order.begin(), order.end(), [&](const auto& v) { return v.get() == &view; });
    if (it == order.end())
        return true;
    for (++it; it != order.end(); ++it) {
        const ui::View& later = **it;
        if (later.isDescendantOfView(&view) || !coversSolidly(later))
            continue;
        auto cover = visibleRect(later);
        if (cover && containsRect(*cover, *shown))
            return false;
    }
    return true;
}

std::vector<std::shared_ptr<ui::View>> Driver::findViews(const std::string& text) const
{
    std::vector<std::shared_ptr<ui::View>> found;
    for (auto& [view, shown] : visibleTextViews()) {
        if (shown == text)
            found.push_back(view);
    }
    return found;
}

std::shared_ptr<ui::View> Driver::findView(const std::string& text) const
{
    auto found = findViews(text);
    return found.empty() ? nullptr : found.back();
}

std::vector<std::string> Driver::visibleTexts() const
{
    std::vector<std::string> texts;
    for (auto& [view, shown] : visibleTextViews())
        texts.push_back(std::move(shown));
    return texts;
}

std::vector<std::pair<std::shared_ptr<ui::View>, std::string>> Driver::visibleTextViews() const
{
    std::vector<std::pair<std::shared_ptr<ui::View>, std::string>> found;
    auto win = window();
    if (!win)
        return found;
    win->layoutIfNeeded();
    std::vector<std::shared_ptr<ui::View>> order;
    paintOrder(win, order);
    for (const auto& v : order) {
        if (isButtonTitle(*v))
            continue;
        auto shown = textOf(*v);
        if (shown && !shown->empty() && isVisibleIn(*v, order))
            found.emplace_back(v, *shown);
    }
    return found;
}

std::shared_ptr<ui::View> Driver::find(const std::string& identifier) const
{
    auto win = window();
    if (!win || identifier.empty())
        return nullptr;
    std::vector<std::shared_ptr<ui::View>> order;
    paintOrder(win, order);
    auto it = std::find_if(order.rbegin(), order.rend(), [&](const auto& v) { return v->identifier() == identifier; });
    return it == order.rend() ? nullptr : *it;
}

std::shared_ptr<ui::View> Driver::findVisible(const std::string& identifier) const
{
    auto win = window();
    if (!win || identifier.empty())
        return nullptr;
    win->layoutIfNeeded();
    std::vector<std::shared_ptr<ui::View>> order;
    paintOrder(win, order);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if ((*it)->identifier() == identifier && isVisibleIn(**it, order))
            return *it;
    }
    return nullptr;
}

bool Driver::tapId(const std::string& identifier)
{
    settle();
    waitUntilScreensStill();
    auto view = findVisible(identifier);
    if (view && waitUntilListsStill(*view))
        view = findVisible(identifier);
    return tap(view);
}

bool Driver::tap(const std::string& text)
{
    // What is due runs first (a list's strip that closes moves and reloads
    // its rows), then the view is found where it is now, once the screens
    // have stopped moving: what a presentation's or a pop's end does may
    // still change what the view stands for.
    settle();
    waitUntilScreensStill();
    auto view = findView(text);
    if (view && waitUntilListsStill(*view))
        view = findView(text);
    return tap(view);
}

void Driver::waitUntilScreensStill()
{
    // The window takes no touch meanwhile.
    waitUntil([this] {
        auto win = window();
        return !win || !win->screensMoving();
    }, kTransitionWaitSeconds);
}

bool Driver::waitUntilListsStill(const ui::View& view)
{
    // A finger on a list still moving only stops it: a user aims at what
    // stands still.
    bool waited = false;
    for (auto ancestor = view.superview(); ancestor; ancestor = ancestor->superview()) {
        auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(ancestor);
        if (scroll && (scroll->isDecelerating() || scroll->isScrollAnimating())) {
            waitUntilStill(*scroll);
            waited = true;
        }
    }
    return waited;
}

bool Driver::tap(const std::shared_ptr<ui::View>& view)
{
    if (!view)
        return false;
    auto shown = visibleRectOnceUncovered(*view);
    if (!shown)
        return false;
    tap(shown->center());
    return true;
}

std::optional<ui::Rect> Driver::visibleRectOnceUncovered(const ui::View& view)
{
    auto shown = visibleRect(view);
    // A person waits for a request's progress overlay to go before touching
    // what lies under it (a script runs on the real clock; tests step theirs).
    if (!shown || manualClock() || !coveredByProgressOverlay(shown->center()))
        return shown;
    waitUntil([&] { return !coveredByProgressOverlay(shown->center()); }, kOverlayWaitSeconds);
    return visibleRect(view);
}

bool Driver::coveredByProgressOverlay(ui::Point point) const
{
    auto win = window();
    if (!win)
        return false;
    win->layoutIfNeeded();
    for (auto hit = win->hitTest(point); hit; hit = hit->superview()) {
        if (std::dynamic_pointer_cast<ui::ProgressOverlay>(hit))
            return true;
    }
    return false;
}

void Driver::tap(ui::Point point)
{
    waitUntilScreensStill();
    auto win = window();
    if (!win)
        return;
    win->sendTouch(ui::TouchPhase::Began, point);
    settle();
    win->sendTouch(ui::TouchPhase::Ended, point);
    settle();
}

bool Driver::type(const std::string& text)
{
    auto win = window();
    if (!win)
        return false;
    auto field = std::dynamic_pointer_cast<ui::TextField>(win->firstResponder());
    if (!field)
        return false;
    field->insertText(text);
    settle();
    return true;
}

bool Driver::submit()
{
    auto win = window();
    if (!win)
        return false;
    auto field = std::dynamic_pointer_cast<ui::TextField>(win->firstResponder());
    if (!field || !field->pressReturn())
        return false;
    settle();
    return true;
}

void Driver::drag(ui::Point from, ui::Point to)
{
    waitUntilScreensStill();
    auto win = window();
    if (!win)
        return;
    win->sendTouch(ui::TouchPhase::Began, from);
    moveFinger(*win, from, { to });
    win->sendTouch(ui::TouchPhase::Ended, to);
    settle();
}

void Driver::moveFinger(ui::Window& win, ui::Point from, const std::vector<ui::Point>& path)
{
    // On the real clock nothing else runs between the finger going down and
    // its moving past where a drag starts: however long a busy machine keeps
    // this process waiting there, the finger is not taken for one resting on
    // what it touched (a list hands such a touch to the button under it
    // after ScrollView::kContentTouchDelay, and then does not follow it). On
    // a manual clock nothing falls due unless the clock is moved.
    bool started = manualClock();
    if (started)
        settle();
    ui::Point at = from;
    for (const ui::Point& goal : path) {
        const double length = std::hypot(goal.x - at.x, goal.y - at.y);
        const int steps = std::clamp(static_cast<int>(std::ceil(length / kDragStep)), 1, kMaxDragSteps);
        for (int i = 1; i <= steps; ++i) {
            // A finger's moves arrive a frame apart, whichever clock runs:
            // their pace is what a released drag's speed is measured from.
            if (started)
                wait(kDragStepTime);
            else
                core::Clock::sharedInstance()->sleepFor(kDragStepTime);
            const double f = static_cast<double>(i) / steps;
            const ui::Point to { at.x + (goal.x - at.x) * f, at.y + (goal.y - at.y) * f };
            win.sendTouch(ui::TouchPhase::Moved, to);
            started = started || std::hypot(to.x - from.x, to.y - from.y) >= ui::PanGestureRecognizer::kMinimumMovement;
            if (started)
                settle();
        }
        at = goal;
    }
}

void Driver::wait(double seconds)
{
    if (m_stopped)
        return;
    if (!(seconds > 0)) {
        settle();
        return;
    }
    if (manualClock()) {
        core::MainLoop::main().advance(seconds);
        return;
    }
    // Nothing to look at: asleep until a task, a timer or an event comes.
    core::MainLoop::main().runUntil([this] { return m_stopped; }, seconds, -1);
}

bool Driver::waitForText(const std::string& text, double limitSeconds)
{
    return waitUntil([&] { return findView(text) != nullptr; }, limitSeconds);
}

bool Driver::waitForTextGone(const std::string& text, double limitSeconds)
{
    return waitUntil([&] { return findView(text) == nullptr; }, limitSeconds);
}

bool Driver::waitForScreen(const std::string& name, double limitSeconds)
{
    return waitUntil([&] { return isShowingScreen(name); }, limitSeconds);
}

bool Driver::waitUntil(const std::function<bool()>& done, double limitSeconds)
{
    if (m_stopped)
        return false;
    if (done())
        return true;
    // What is waited for changes in the main loop's tasks and the window's
    // events, which wake the wait; now and then a look for what time alone
    // changes (an animation that ends without a frame of the window).
    if (!manualClock()) {
        core::MainLoop::main().runUntil([&] { return m_stopped || done(); }, std::max(0.0, limitSeconds),
            kTimeChangesRecheck);
        return !m_stopped && done();
    }
    // A frame at a time, so that the run goes on right after it happens.
    for (double waited = 0; waited < limitSeconds && !m_stopped; waited += kDragStepTime) {
        core::MainLoop::main().advance(std::min(kDragStepTime, limitSeconds - waited));
        if (m_stopped)
            return false;
        if (done())
            return true;
    }
    return false;
}

bool Driver::isStill() const
{
    auto win = window();
    if (!win)
        return true;
    const double now = core::Clock::sharedInstance()->now();
    std::function<bool(const ui::View&)> still = [&](const ui::View& view) {
        if (view.isHidden())
            return true;
        if (ui::Animation::isAnimating(view, now) && !ui::Animation::isRotating(&view))
            return false;
        if (const auto* scroll = dynamic_cast<const ui::ScrollView*>(&view);
            scroll && (scroll->isDecelerating() || scroll->isScrollAnimating()))
            return false;
        return std::all_of(view.subviews().begin(), view.subviews().end(),
            [&](const std::shared_ptr<ui::View>& sub) { return still(*sub); });
    };
    return still(*win);
}

void Driver::settle()
{
    if (manualClock())
        core::MainLoop::main().advance(0);
    else
        core::MainLoop::main().runPending();
}

std::string Driver::dump() const
{
    auto win = window();
    if (!win)
        return "(no window)\n";
    win->layoutIfNeeded();
    std::string out;
    // A view inside a hidden one is marked hidden too: its text is not on
    // screen, whatever its own flag says.
    std::function<void(const std::shared_ptr<ui::View>&, int, bool)> line = [&](const std::shared_ptr<ui::View>& v,
                                                                                 int depth, bool insideHidden) {
        if (isButtonTitle(*v))
            return; // its text shows on the button's line
        const ui::Rect f = v->frame();
        out.append(static_cast<size_t>(depth) * 2, ' ');
        out += className(*v) + " (" + number(f.x()) + " " + number(f.y()) + " " + number(f.width()) + " " + number(f.height()) + ")";
        const bool hidden = insideHidden || v->isHidden();
        if (hidden)
            out += " hidden";
        if (v->alpha() < 1)
            out += " alpha=" + number(v->alpha());
        if (v->tag() != 0)
            out += " tag=" + std::to_string(v->tag());
        if (auto text = textOf(*v); text && !text->empty())
            out += " " + quotedText(*text);
        if (const auto* field = dynamic_cast<const ui::TextField*>(v.get()); field && field->isEditing())
            out += " editing";
        if (const auto* control = dynamic_cast<const ui::Control*>(v.get()); control && !control->isEnabled())
            out += " disabled";
        if (const auto* toggle = dynamic_cast<const ui::Switch*>(v.get()))
            out += toggle->isOn() ? " on" : " off";
        if (auto period = ui::Animation::rotationPeriod(v.get()))
            out += " rotating=" + number(*period) + "s";
        if (auto transition = ui::Animation::transition(v.get()))
            out += " transition=" + transition->type + (transition->subtype.empty() ? "" : "/" + transition->subtype);
        if (const auto* halo = dynamic_cast<const ui::PulsingHalo*>(v.get()); halo && halo->isPulsing())
            out += " pulsing";
        if (!v->identifier().empty())
            out += " id=" + quotedText(v->identifier());
        out += "\n";
        const auto subviews = v->subviews();
        for (const auto& sub : subviews)
            line(sub, depth + 1, hidden);
    };
    line(win, 0, false);
    return out;
}

bool Driver::dumpToFile(const std::filesystem::path& path, std::string* error) const
{
    return writeText(path, dump(), error);
}

bool Driver::snapshot(const std::filesystem::path& path, std::string* error) const
{
    auto win = window();
    if (!win) {
        if (error)
            *error = "no window to snapshot";
        return false;
    }
    if (render::Renderer::writePng(*win, path.string()))
        return true;
    if (error)
        *error = "cannot write " + path.string();
    return false;
}

std::vector<std::uint8_t> Driver::snapshotPng() const
{
    auto win = window();
    if (!win)
        return {};
    auto image = render::Renderer::snapshot(*win);
    return image ? image->pngData() : std::vector<std::uint8_t> {};
}

bool Driver::pressAlertButton(const std::string& title)
{
    auto press = [&](const auto& dialog) {
        if (!dialog)
            return false;
        for (const auto& button : dialog->buttons()) {
            if (button->currentTitle() != title)
                continue;
            if (button->window() == m_window && tap(button) && !dialog->isVisible())
                return true;
            break;
        }
        return dialog->pressButtonWithTitle(title);
    };
    // An alert covers everything else, a sheet included.
    if (auto alert = ui::AlertView::visibleAlert())
        return press(alert);
    return press(ui::ActionSheet::visibleSheet());
}

std::vector<std::shared_ptr<ui::ViewController>> Driver::visibleScreens() const
{
    auto win = window();
    return win ? win->shownControllers() : std::vector<std::shared_ptr<ui::ViewController>> {};
}

bool Driver::isShowingScreen(const std::string& name) const
{
    for (const auto& screen : visibleScreens()) {
        if (className(*screen) == name)
            return true;
    }
    return false;
}

bool Driver::show(const std::shared_ptr<ui::ViewController>& controller)
{
    auto win = window();
    if (!win || !controller || controller->parentViewController() || controller->presentingViewController())
        return false;
    const auto screens = visibleScreens();
    if (screens.empty()) {
        win->setRootViewController(controller);
        settle();
        return true;
    }
    const auto& top = screens.back();
    if (auto navigation = top->navigationController())
        navigation->pushViewController(controller, false);
    else
        top->presentViewController(controller, false);
    settle();
    return controller->parentViewController() || controller->presentingViewController();
}

} // namespace automation
