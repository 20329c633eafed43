/*
 * Builds a table row of two tappable entries and passes taps to a weakly held delegate. didCreate
 * lays out both buttons through makeEntry, which stores each icon and title view into the cell's
 * members through its reference parameters. setCellDataArray then refills those views from one or
 * two entries each time the cell is used for a row. A tap reaches clickBtnAction, which reports
 * the cell's tag as the row and the button's tag as the side; once the delegate is released, taps
 * are dropped.
 */
#include "viewcontroller/my/LMQMyViewCell.h"

#include "additions/UIColorAdditions.h"
#include "additions/UILabelAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "viewcontroller/my/LMQMyViewCellDelegate.h"

std::shared_ptr<LMQMyViewCell> LMQMyViewCell::create(std::weak_ptr<LMQMyViewCellDelegate> delegate)
{
    return adopt(new LMQMyViewCell(std::move(delegate)));
}

LMQMyViewCell::LMQMyViewCell(std::weak_ptr<LMQMyViewCellDelegate> delegate)
    : ui::TableViewCell(kReuseIdentifier)
    , m_delegate(std::move(delegate))
{
}

void LMQMyViewCell::didCreate()
{
    ui::TableViewCell::didCreate();
    // Every design-point size below is multiplied by s, so the whole row scales as one.
    const double s = designScale();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);

    // Left entry at x 24.5 with tag 0, right at 184.5 with tag 1; with 111-point buttons the right
    // one ends at 295.5, inside the underline that runs from 15 to 305.
    m_buttonOne = makeEntry(24.5, 0, m_iconViewOne, m_titleLabelOne);
    m_buttonTwo = makeEntry(184.5, 1, m_iconViewTwo, m_titleLabelTwo);

    auto between = ui::ImageView::create(ui::Image::named("mine/image_mine_line1"));
    // The divider at x 160 falls in the gap between the left button's end (135.5) and the right
    // one's start (184.5).
    between->setFrame({ 160 * s, 30 * s, 1 * s, 50 * s });
    contentView()->addSubview(between);
    auto under = ui::ImageView::create(ui::Image::named("mine/image_mine_line2"));
    under->setFrame({ 15 * s, 111 * s, 290 * s, 1 * s });
    contentView()->addSubview(under);
}

std::shared_ptr<ui::Button> LMQMyViewCell::makeEntry(double x, long tag, std::shared_ptr<ui::ImageView>& icon,
                                                     std::shared_ptr<ui::Label>& title)
{
    const double s = designScale();
    auto button = ui::Button::create(ui::ButtonType::Custom, { x * s, 0, 111 * s, 111 * s });
    button->setTag(tag);
    // The tap handler reaches the cell only through a weak reference, so the button the cell owns
    // forms no ownership cycle with it.
    const auto weak = weakSelf(this);
    button->onTouchUpInside(core::weakCall(weak, [](LMQMyViewCell& self, ui::Control& sender) {
        self.clickBtnAction(static_cast<ui::Button&>(sender));
    }));
    contentView()->addSubview(button);

    // Centres the 38-point icon in the 111-point button: (111 - 38) / 2 = 36.5.
    icon = ui::ImageView::create(ui::Rect { 36.5 * s, 30 * s, 38 * s, 33 * s });
    button->addSubview(icon);

    title = makeLabel({ 0, 68 * s, 111 * s, 20 * s }, "",
        { .fontSize = 15 * s, .color = secondaryTextColor(), .alignment = ui::TextAlignment::Center });
    button->addSubview(title);
    return button;
}

void LMQMyViewCell::setCellDataArray(const std::vector<Entry>& entries)
{
    const std::shared_ptr<ui::ImageView>* icons[] = { &m_iconViewOne, &m_iconViewTwo };
    const std::shared_ptr<ui::Label>* titles[] = { &m_titleLabelOne, &m_titleLabelTwo };
    const std::size_t count = entries.size();
    for (std::size_t i = 0; i < 2; ++i) {
        // A missing entry becomes an empty one, so a reused cell's right place loses the icon and
        // title of the row it showed before.
        const Entry entry = i < count ? entries[i] : Entry {};
        (*icons[i])->setImage(entry.image.empty() ? nullptr : ui::Image::named(entry.image));
        (*titles[i])->setText(entry.name);
    }
    // A row with one entry has no right button to tap.
    m_buttonTwo->setHidden(count < 2);
}

void LMQMyViewCell::clickBtnAction(ui::Button& sender)
{
    // The row is the cell's tag, set by the data source for each row; the side is the button tag
    // given in makeEntry.
    if (auto delegate = m_delegate.lock())
        delegate->clickItemAction(tag(), sender.tag());
}
