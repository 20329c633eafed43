#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class Button;
class ImageView;
class Label;
class ScrollView;
}
class CDetailLabel;
class LMQSearchResultCellDelegate;

// A programme hit, 160 points high: the poster, the title and up to four
// tags, one a line. A tap anywhere on the row (the tags included) reports
// the row (the cell's tag) and column 0.
class LMQSearchResultCellOne : public ui::TableViewCell {
public:
    static constexpr double kTagLineHeight = 15;
    static constexpr double kTagStep = 30;
    static constexpr double kTagWidth = 175;

    static std::shared_ptr<LMQSearchResultCellOne> create(const std::string& reuseIdentifier, std::weak_ptr<LMQSearchResultCellDelegate> delegate);

    const std::shared_ptr<ui::ImageView>& imgView() const { return m_imgView; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return m_scrollView; }
    const std::vector<std::string>& tagArray() const { return m_tagArray; }
    const std::vector<std::shared_ptr<CDetailLabel>>& labelArray() const { return m_labelArray; }

    // Lays the tags out one a line; a tag that wraps in the line's width
    // shows its first line and is marked collapsed.
    void setTagArray(std::vector<std::string> tags);
    // Takes the tags away; the poster and title stay.
    void clearView();

    void BGAction(ui::Button& sender);

protected:
    LMQSearchResultCellOne(const std::string& reuseIdentifier, std::weak_ptr<LMQSearchResultCellDelegate> delegate);
    void didCreate() override;

private:
    std::weak_ptr<LMQSearchResultCellDelegate> m_delegate;
    std::shared_ptr<ui::ImageView> m_imgView;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::ScrollView> m_scrollView;
    std::vector<std::string> m_tagArray;
    std::vector<std::shared_ptr<CDetailLabel>> m_labelArray;
};
