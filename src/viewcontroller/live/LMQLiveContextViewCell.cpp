/*
 * One channel page: a top area with the logo, names and play buttons, and below it a table of one
 * day's guide that this cell feeds as its own data source and delegate. The page owner calls
 * `showChannel` for the header, `setLiveListBill`, `setIsNowDate` and `findPlayIndex` for the
 * guide, then `reloadData` and optionally `scrollToPlayingSoon`. `warringInfo` replaces the table
 * with a text label, and `startLoading`/`stopLoading` show or hide a cover over the guide. Play
 * taps go to the weakly held delegate along with the cell's tag.
 */
#include "viewcontroller/live/LMQLiveContextViewCell.h"

#include "additions/UIColorAdditions.h"
#include "additions/UILabelAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "model/LMQLiveBillModel.h"
#include "model/LMQLiveItemModel.h"
#include "model/LMQLiveListBill.h"
#include "model/LMQLiveMode.h"
#include "platform/core/RunThenOnMain.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "view/LMQProhibitEventView.h"
#include "view/RemoteImage.h"
#include "viewcontroller/live/LMQLiveBillViewCell.h"
#include "viewcontroller/live/LMQLiveContextViewCellDelegate.h"

namespace {

// Spot for the first play button. A channel with only one mode puts its one visible button here.
const ui::Rect kFirstButton { 115, 65, 85, 36 };

} // namespace

std::shared_ptr<LMQLiveContextViewCell> LMQLiveContextViewCell::create(std::weak_ptr<LMQLiveContextViewCellDelegate> delegate)
{
    return adopt(new LMQLiveContextViewCell(std::move(delegate)));
}

LMQLiveContextViewCell::LMQLiveContextViewCell(std::weak_ptr<LMQLiveContextViewCellDelegate> delegate)
    : ui::TableViewCell(kReuseIdentifier)
    , m_delegate(std::move(delegate))
{
}

// The button's tag, 0 or 1, tells the delegate which button was tapped. The page is identified
// separately by the cell's own tag in `playVAction`.
std::shared_ptr<ui::Button> LMQLiveContextViewCell::makePlayButton(const ui::Rect& frame, long tag, const char* title)
{
    auto button = ui::Button::create(ui::ButtonType::Custom, frame);
    button->setTag(tag);
    button->setBackgroundColor(ui::Color::clear());
    button->setBackgroundImage(ui::Image::named("live/button_paly2"));
    button->setBackgroundImage(ui::Image::named("live/button_paly1"), ui::ControlState::Highlighted);
    auto icon = ui::ImageView::create(ui::Rect { 15, 10.5, 15, 15 });
    icon->setImage(ui::Image::named("live/icon_paly"));
    button->addSubview(icon);
    button->addSubview(makeLabel(ui::Rect { 35, 8, 50, 20 }, title, { .fontSize = 13, .color = ui::Color::white() }));
    // The handler holds the cell weakly, so the button does not keep the cell alive.
    button->onTouchUpInside(core::weakCall(weakSelf(this), [](LMQLiveContextViewCell& self, ui::Control& control) {
        self.playVAction(static_cast<ui::Button&>(control));
    }));
    return button;
}

void LMQLiveContextViewCell::didCreate()
{
    ui::TableViewCell::didCreate();
    const double W = screenWidth();
    const double H = screenHeight();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(ui::Color::clear());

    auto top = ui::View::create(ui::Rect { 0, 0, W, kTopHeight });
    top->setBackgroundColor(ui::Color::clear());
    contentView()->addSubview(top);
    m_iconView = ui::ImageView::create(ui::Rect { 5, 20, 100, 50 });
    m_iconView->setContentMode(ui::ContentMode::ScaleAspectFit);
    top->addSubview(m_iconView);
    m_tvTitleLabel = makeLabel(ui::Rect { 5, 80, 100, 20 }, "", { .alignment = ui::TextAlignment::Center });
    top->addSubview(m_tvTitleLabel);
    m_tvNameLabel = makeLabel(ui::Rect { 115, 25, W - 120, 20 }, "", { .fontSize = 17 });
    top->addSubview(m_tvNameLabel);
    m_tvPlayBtn = makePlayButton(kFirstButton, 0, "电视");
    top->addSubview(m_tvPlayBtn);
    m_phonePlayBtn = makePlayButton(ui::Rect { 215, 65, 85, 36 }, 1, "手机");
    top->addSubview(m_phonePlayBtn);

    // The 1-point separator sits at `kTopHeight`, so the guide begins one point below it.
    auto separator = ui::ImageView::create(ui::Rect { 15, kTopHeight, W - 30, 1 });
    separator->setImage(ui::Image::named("live/image_ondemand_line2"));
    contentView()->addSubview(separator);

    const ui::Rect guide { 0, kTopHeight + 1, W, H - 284 };
    m_cView = ui::View::create(guide);
    m_cView->setBackgroundColor(ui::Color::clear());
    contentView()->addSubview(m_cView);
    m_tableView = ui::TableView::create(ui::Rect { 0, 0, W, guide.height() }, ui::TableViewStyle::Plain);
    m_tableView->setBackgroundColor(ui::Color::clear());
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_tableView->setRowHeight(kRowHeight);
    const auto self = weakSelf(this);
    // The cell serves its own inner table, and weak pointers keep the table from owning the cell.
    m_tableView->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    m_tableView->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    m_cView->addSubview(m_tableView);

    // The cover uses the same frame as the guide and is added after it, so it lies over the table
    // while shown.
    m_activityView = LMQProhibitEventView::create(guide);
    m_activityView->setBackgroundColor(ui::Color::clear());
    m_activityView->setHidden(true);
    m_activityIndicatorView = ui::ActivityIndicator::create(ui::ActivityIndicatorStyle::Gray);
    // Centres a 30 by 30 indicator in the guide, at ((width − 30) / 2, (height − 30) / 2).
    m_activityIndicatorView->setFrame(ui::Rect { (guide.width() - 30) / 2, (guide.height() - 30) / 2, 30, 30 });
    m_activityView->addSubview(m_activityIndicatorView);
    contentView()->addSubview(m_activityView);
}

void LMQLiveContextViewCell::showChannel(const LMQLiveItemModel& channel)
{
    const ui::Rect second { 210, 65, 85, 36 };
    // Cells are reused, so each case sets every frame and visibility it relies on instead of
    // keeping the previous channel's layout.
    switch (channel.mode()) {
    case LMQLiveModeAll:
        m_tvPlayBtn->setFrame(kFirstButton);
        m_phonePlayBtn->setFrame(second);
        m_tvPlayBtn->setHidden(false);
        m_phonePlayBtn->setHidden(false);
        break;
    case LMQLiveModeTV:
        m_tvPlayBtn->setFrame(kFirstButton);
        m_tvPlayBtn->setHidden(false);
        m_phonePlayBtn->setHidden(true);
        break;
    // A phone-only channel moves the phone button into the first spot, next to the names.
    case LMQLiveModePhone:
        m_phonePlayBtn->setFrame(kFirstButton);
        m_phonePlayBtn->setHidden(false);
        m_tvPlayBtn->setHidden(true);
        break;
    // Any other mode hides both buttons and puts them back at their starting frames.
    default:
        m_tvPlayBtn->setFrame(kFirstButton);
        m_phonePlayBtn->setFrame(ui::Rect { 215, 65, 85, 36 });
        m_tvPlayBtn->setHidden(true);
        m_phonePlayBtn->setHidden(true);
        break;
    }
    setRemoteImage(m_iconView, channel.image(), "home/image_ondemand-logo", "LMQLiveContextViewCell");
    m_tvTitleLabel->setText(channel.title());
    m_tvNameLabel->setText(channel.current());
}

void LMQLiveContextViewCell::setLiveListBill(std::shared_ptr<LMQLiveListBill> bill)
{
    // The table is not reloaded here; callers follow with `reloadData`.
    m_liveListBill = std::move(bill);
    if (m_warringLabel)
        m_warringLabel->setHidden(true);
    m_tableView->setHidden(false);
}

void LMQLiveContextViewCell::findPlayIndex()
{
    // Reset first, so a missing guide or one with nothing on air leaves the row at -1.
    m_playRow.reset();
    if (!m_liveListBill)
        return;
    const auto& list = m_liveListBill->list();
    for (std::size_t row = 0; row < list.count(); ++row) {
        // Null entries are skipped, and the first entry with `current` equal to 1 wins.
        if (auto entry = list.at(row); entry && entry->current() == 1) {
            m_playRow = row;
            return;
        }
    }
}

void LMQLiveContextViewCell::scrollToPlayingSoon()
{
    if (!m_playRow)
        return;
    // After the table has laid out its rows.
    core::postToOwner(weakSelf(this), [](LMQLiveContextViewCell& self) {
        // The row and the row count are read again when the posted call runs, because the guide
        // may have changed or shrunk in the meantime.
        const long row = self.isPlayIndex();
        if (row < 0 || row >= self.m_tableView->numberOfRows(0))
            return;
        self.m_tableView->scrollToRow(ui::IndexPath { 0, row }, ui::TableViewScrollPosition::Middle, false);
    });
}

void LMQLiveContextViewCell::reloadData()
{
    if (m_warringLabel)
        m_warringLabel->setHidden(true);
    m_tableView->setHidden(false);
    m_tableView->reloadData();
}

void LMQLiveContextViewCell::warringInfo(const std::string& text)
{
    m_tableView->setHidden(true);
    // The label is created once and reused. It is centred on the table's centre, which is in
    // `m_cView` coordinates because the table sits at the origin of `m_cView`.
    if (!m_warringLabel) {
        m_warringLabel = makeLabel(ui::Rect { 5, 80, 200, 20 }, "", { .alignment = ui::TextAlignment::Center });
        m_warringLabel->setCenter(m_tableView->center());
        m_cView->addSubview(m_warringLabel);
    }
    m_warringLabel->setText(text);
    m_warringLabel->setHidden(false);
}

void LMQLiveContextViewCell::startLoading()
{
    m_activityView->setHidden(false);
    m_activityIndicatorView->startAnimating();
}

void LMQLiveContextViewCell::stopLoading()
{
    m_activityView->setHidden(true);
    m_activityIndicatorView->stopAnimating();
}

bool LMQLiveContextViewCell::isLoading() const
{
    // Loading is read from the cover's visibility, so it only reflects `startLoading` and
    // `stopLoading`.
    return !m_activityView->isHidden();
}

void LMQLiveContextViewCell::playVAction(ui::Button& sender)
{
    // The cell's tag is its channel index; the tapped button, with its own tag, is passed
    // alongside it.
    if (auto delegate = m_delegate.lock())
        delegate->openPlayAction(sender, tag());
}

long LMQLiveContextViewCell::numberOfRows(ui::TableView& tableView, long section)
{
    (void)tableView;
    (void)section;
    // The section is ignored, and the table has no rows until a guide is set.
    return m_liveListBill ? static_cast<long>(m_liveListBill->list().count()) : 0;
}

std::shared_ptr<ui::TableViewCell> LMQLiveContextViewCell::cellForRow(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<LMQLiveBillViewCell>(
        tableView.dequeueReusableCell(LMQLiveBillViewCell::kReuseIdentifier));
    if (!cell)
        cell = LMQLiveBillViewCell::create(screenWidth());
    std::shared_ptr<LMQLiveBillModel> entry;
    if (m_liveListBill && indexPath.row >= 0)
        entry = m_liveListBill->list().at(static_cast<std::size_t>(indexPath.row));
    // A row counts as over only on today's guide and above the on-air row. For example, with the
    // on-air row at 3, rows 0–2 are faint. With no on-air row the index is -1, so no row is faint.
    cell->showEntry(entry, m_isNowDate && indexPath.row < isPlayIndex());
    return cell;
}
