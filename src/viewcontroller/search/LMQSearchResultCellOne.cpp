/*
 * A table cell showing a programme hit: a poster, a title and a column of tag lines below it.
 * didCreate builds the views once. A full-width button behind the poster, title and tags turns any
 * tap into BGAction, which reports the cell's tag as the row with column 0. setTagArray rebuilds
 * the tag labels on each call, clearing the previous ones first, and sizes the scroll view's
 * content to fit them.
 */
#include "viewcontroller/search/LMQSearchResultCellOne.h"

#include "additions/UIColorAdditions.h"
#include "additions/UILabelAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextMeasure.h"
#include "view/CDetailLabel.h"
#include "viewcontroller/search/LMQSearchResultCellDelegate.h"

std::shared_ptr<LMQSearchResultCellOne> LMQSearchResultCellOne::create(const std::string& reuseIdentifier, std::weak_ptr<LMQSearchResultCellDelegate> delegate)
{
    return adopt(new LMQSearchResultCellOne(reuseIdentifier, std::move(delegate)));
}

LMQSearchResultCellOne::LMQSearchResultCellOne(const std::string& reuseIdentifier, std::weak_ptr<LMQSearchResultCellDelegate> delegate)
    : ui::TableViewCell(reuseIdentifier)
    , m_delegate(std::move(delegate))
{
}

void LMQSearchResultCellOne::didCreate()
{
    ui::TableViewCell::didCreate();
    const double w = screenWidth();
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::clear());

    // The button is 159 high and holds the poster, title and tags, so all of them take its tap;
    // the divider at y 159 is added to the cell, outside it.
    auto background = ui::Button::create(ui::ButtonType::Custom, { 0, 0, w, 159 });
    auto weak = weakSelf(this);
    // The handler reaches the cell through a weak reference and casts the sender back to the
    // button.
    background->onTouchUpInside(core::weakCall(weak, [](LMQSearchResultCellOne& self, ui::Control& sender) {
        self.BGAction(static_cast<ui::Button&>(sender));
    }));
    addSubview(background);

    m_imgView = ui::ImageView::create({ 10, 16, 96, 128 });
    m_imgView->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_imgView->setClipsToBounds(true);
    background->addSubview(m_imgView);

    m_titleLabel = makeLabel({ 121, 16, w - 126, 30 }, {}, { .fontSize = 16 });
    background->addSubview(m_titleLabel);

    // Takes no touches, so a tap on a tag opens the programme like the rest of the row.
    m_scrollView = ui::ScrollView::create({ 121, 46, w - 136, 120 });
    m_scrollView->setBackgroundColor(ui::Color::clear());
    m_scrollView->setPagingEnabled(false);
    m_scrollView->setBounces(false);
    m_scrollView->setUserInteractionEnabled(false);
    m_scrollView->setClipsToBounds(true);
    background->addSubview(m_scrollView);

    auto line = ui::ImageView::create(ui::Image::named("search/image_longline.png"));
    line->setFrame({ 15, 159, w - 30, 1 });
    addSubview(line);
}

void LMQSearchResultCellOne::setTagArray(std::vector<std::string> tags)
{
    m_tagArray = std::move(tags);
    // Needed on reuse: without it the labels of the previous hit would stay under the new ones.
    clearView();
    const auto font = ui::Font::systemFont(15);
    for (std::size_t i = 0; i < m_tagArray.size(); ++i) {
        // Each tag starts 30 points below the one before: tags 0 to 3 sit at y 2, 32, 62 and 92 in
        // the 120-point scroll view.
        auto label = CDetailLabel::create({ 0, 2 + kTagStep * static_cast<double>(i), kTagWidth, kTagLineHeight });
        label->setBackgroundColor(ui::Color::clear());
        label->setFont(font);
        label->setTextColor(secondaryTextColor());
        label->setTextAlignment(ui::TextAlignment::Left);
        label->setNumberOfLines(1);
        label->setText(m_tagArray[i]);
        label->setTag(static_cast<long>(i));
        const double height = ui::TextMeasure::heightForWidth(m_tagArray[i], font, kTagWidth);
        // A measured height of at least two lines, for example 36 points, which gives 2, marks the
        // label with handle state 0.
        if (static_cast<long>(height / kTagLineHeight) >= 2)
            label->setHandleState(0);
        m_scrollView->addSubview(label);
        m_labelArray.push_back(label);
    }
    const double width = m_scrollView->bounds().size.width;
    const auto n = static_cast<double>(m_tagArray.size());
    // 30n − 13 is the bottom of the last label, 2 + 30(n − 1) + 15; four tags give 107. No tags
    // give a zero size.
    m_scrollView->setContentSize(m_tagArray.empty() ? ui::Size {} : ui::Size { width, kTagStep * n - 13 });
}

void LMQSearchResultCellOne::clearView()
{
    // Only the labels go; m_tagArray keeps the last tags given.
    for (const auto& label : m_labelArray)
        label->removeFromSuperview();
    m_labelArray.clear();
}

void LMQSearchResultCellOne::BGAction(ui::Button& sender)
{
    (void)sender;
    // Nothing happens once the delegate is gone; the column is always 0 for this row.
    if (auto delegate = m_delegate.lock())
        delegate->clickCell(tag(), 0);
}
