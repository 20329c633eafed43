#include "platform/ui/DisplayMarks.h"

#include <unordered_map>

namespace ui {

namespace {

std::unordered_map<const Window*, std::unordered_set<const View*>>& marksByWindow()
{
    static std::unordered_map<const Window*, std::unordered_set<const View*>> marks;
    return marks;
}

} // namespace

void DisplayMarks::mark(const Window& window, const View& view)
{
    auto& all = marksByWindow();
    auto found = all.find(&window);
    if (found != all.end())
        found->second.insert(&view);
}

std::unordered_set<const View*> DisplayMarks::take(const Window& window)
{
    std::unordered_set<const View*> marks;
    marks.swap(marksByWindow()[&window]);
    return marks;
}

void DisplayMarks::forget(const Window& window)
{
    marksByWindow().erase(&window);
}

} // namespace ui
