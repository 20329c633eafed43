#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace ui {

// A cell of a list (a table's row, a collection's tile, a column of a column
// view). What it shows goes into contentView. The list hands a cell out again
// by its reuse identifier once it has left the screen; a cell without one is
// not reused.
//
// Selected, and highlighted while a finger is on it: the list sets both;
// subclasses override the setters to show them (calling the base).
// prepareForReuse clears both, so that a reused cell shows nothing of its last
// place; subclasses clear their own state there too.
class ListCell : public View {
public:
    ~ListCell() override;

    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    const std::shared_ptr<View>& contentView() const { return m_contentView; }

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted, bool animated = false);

    virtual void prepareForReuse();

protected:
    ListCell(const Rect& frame, std::string reuseIdentifier);
    void setReuseIdentifier(std::string identifier) { m_reuseIdentifier = std::move(identifier); }

private:
    std::string m_reuseIdentifier;
    std::shared_ptr<View> m_contentView;
    bool m_selected { false };
    bool m_highlighted { false };
};

} // namespace ui
