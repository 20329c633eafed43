/*
 * Collects, per window, which views need repainting since the last take. mark records a view,
 * keeping whether its whole subtree changed, and touch records ancestors. Both walk up the
 * superview chain into the touched set. A window is tracked only once take has created its entry,
 * and stays tracked until forget.
 */
#include "platform/ui/DisplayMarks.h"

#include "platform/ui/View.h"

namespace ui {

namespace {

std::unordered_map<const Window*, DisplayMarks::Marks>& marksByWindow()
{
    // Keyed by window address; mark and touch never add entries, only take does.
    static std::unordered_map<const Window*, DisplayMarks::Marks> marks;
    return marks;
}

DisplayMarks::Marks* marksOf(const Window& window)
{
    auto& all = marksByWindow();
    auto found = all.find(&window);
    return found == all.end() ? nullptr : &found->second;
}

void touchFrom(DisplayMarks::Marks& marks, const View* view)
{
    // Ancestors already touched have theirs touched too.
    for (; view && marks.touched.insert(view).second; view = view->superviewPointer()) {
    }
}

} // namespace

void DisplayMarks::mark(const Window& window, const View& view, bool wholeTree)
{
    Marks* marks = marksOf(window);
    if (!marks)
        return;
    auto [at, added] = marks->marked.emplace(&view, wholeTree);
    // The whole-tree flag only ever goes from false to true: marking a view twice, once with the
    // flag, keeps true.
    if (!added)
        at->second = at->second || wholeTree;
    // The walk starts at the superview, so the marked view itself is not put in touched.
    touchFrom(*marks, view.superviewPointer());
}

void DisplayMarks::touch(const Window& window, const View& view)
{
    if (Marks* marks = marksOf(window))
        touchFrom(*marks, &view);
}

DisplayMarks::Marks DisplayMarks::take(const Window& window)
{
    Marks marks;
    // The swap leaves an empty Marks in the map, so the window stays tracked after each take.
    std::swap(marks, marksByWindow()[&window]);
    return marks;
}

void DisplayMarks::forget(const Window& window)
{
    marksByWindow().erase(&window);
}

} // namespace ui
