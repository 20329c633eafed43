#pragma once

#include "platform/services/web/PageText.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

namespace ui {
class Label;
}

namespace services {

// A page's readable text laid out top to bottom, as the headless web engine
// shows a page it has loaded: headings in bold, paragraphs and list items
// wrapped, links in blue. It is as wide as it is made and as tall as its text.
class PageTextView : public ui::View {
public:
    static constexpr double kMargin = 16;

    static std::shared_ptr<PageTextView> create(double width, const std::vector<PageText::Block>& blocks);
    const std::vector<std::shared_ptr<ui::Label>>& labels() const { return m_labels; }

protected:
    explicit PageTextView(const ui::Rect& frame);

private:
    void build(const std::vector<PageText::Block>& blocks);

    std::vector<std::shared_ptr<ui::Label>> m_labels;
};

} // namespace services
