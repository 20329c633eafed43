#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace ui {

// A tile of a collection view. What it shows goes into contentView. The
// collection makes cells of the class registered for an identifier and
// hands them out again (after prepareForReuse) once they have left the screen.
class CollectionViewCell : public View {
public:
    static std::shared_ptr<CollectionViewCell> create(const Rect& frame = {});
    ~CollectionViewCell() override;

    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    // Set by the collection view when it makes the cell.
    void setReuseIdentifier(const std::string& identifier) { m_reuseIdentifier = identifier; }

    const std::shared_ptr<View>& contentView() const { return m_contentView; }

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected) { m_selected = selected; }
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted) { m_highlighted = highlighted; }

    // Clears the selection and highlight; subclasses clear their own state too.
    virtual void prepareForReuse();

protected:
    explicit CollectionViewCell(const Rect& frame = {});

private:
    std::string m_reuseIdentifier;
    std::shared_ptr<View> m_contentView;
    bool m_selected { false };
    bool m_highlighted { false };
};

} // namespace ui
