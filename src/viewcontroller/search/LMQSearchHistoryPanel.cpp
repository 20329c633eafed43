/*
 * Shows the stored search history two entries to a table row, inside a bordered pane that stays
 * hidden while it has no entry. The constructor lays out the views through build, and didCreate
 * then hands the clear button and the table to the panel through weak references. reload copies
 * the store into m_entries, refreshes the table and shows or hides the pane, while clear empties
 * both the entries and the store. Cells report a tap as row and column, which clickHistoryCell
 * turns into an entry index before raising historyEntryChosen.
 */
#include "viewcontroller/search/LMQSearchHistoryPanel.h"

#include "additions/UIColorAdditions.h"
#include "additions/UILabelAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "manager/LMQDBManager.h"
#include "platform/core/Device.h"
#include "platform/core/Raise.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "viewcontroller/search/LMQSearchHistoryCell.h"

#include <nlohmann/json.hpp>

namespace {

constexpr double kHistoryRowHeight = 30;

// The 4-inch phone: 640 x 1136 pixels.
bool isFourInchScreen()
{
    const auto pixels = ui::Screen::mainPixelSize();
    const auto bounds = ui::Screen::mainBounds().size;
    // A match in either the pixel size or the bounds size counts.
    return (pixels.width == 640 && pixels.height == 1136) || (bounds.width == 640 && bounds.height == 1136);
}

std::shared_ptr<ui::ImageView> shortLine(const ui::Rect& frame)
{
    auto line = ui::ImageView::create(ui::Image::named("search/image_shortline"));
    line->setFrame(frame);
    return line;
}

} // namespace

std::shared_ptr<LMQSearchHistoryPanel> LMQSearchHistoryPanel::create(const ui::Rect& frame, Events events)
{
    return adopt(new LMQSearchHistoryPanel(frame, std::move(events)));
}

LMQSearchHistoryPanel::LMQSearchHistoryPanel(const ui::Rect& frame, Events events)
    : m_events(std::move(events))
{
    build(frame);
}

void LMQSearchHistoryPanel::didCreate()
{
    Creatable::didCreate();
    const auto weak = weakSelf(this);
    m_clearButton->onTouchUpInside(core::weakTarget(weak, &LMQSearchHistoryPanel::clear));
    m_table->setDataSource(std::weak_ptr<ui::TableViewDataSource>(weak));
    m_table->setDelegate(std::weak_ptr<ui::TableViewDelegate>(weak));
}

void LMQSearchHistoryPanel::build(const ui::Rect& frame)
{
    const double s = designScale();
    m_pane = ui::View::create(frame);
    m_pane->setIdentifier("history");
    const double paneW = m_pane->bounds().size.width;
    const double paneH = m_pane->bounds().size.height;
    m_pane->setBackgroundColor(ui::Color::clear());
    m_pane->setBorderWidth(1);
    m_pane->setBorderColor(ui::Color(0, 0, 0, 0.1));
    m_pane->setCornerRadius(2);
    m_pane->setHidden(true);

    m_clearButton = ui::Button::create(ui::ButtonType::Custom);
    m_clearButton->setIdentifier("clearHistory");
    m_clearButton->setTitle("清除搜索历史");
    m_clearButton->setTitleColor(selectedBlueColor());

    const bool small = isSmallScreen();
    // In both layouts the title band is 29 points with a 1-point line under it, so the table
    // always starts at y 30.
    const bool banded = small || (isFourInchScreen() && core::Device::systemVersionNumber() >= 9.0);
    double tableBottom = paneH;
    // The clear button sits right-aligned in the title band, 150 wide and ending 10 points short
    // of the right edge, and the table runs to the pane's foot.
    if (banded) {
        const double fontSize = small ? 15 : 18;
        m_pane->addSubview(makeLabel({ 10, 0, 80, 29 }, "搜索历史", { .fontSize = fontSize, .color = ui::Color::black() }));
        m_clearButton->setFrame({ paneW - 160, 0, 150, 29 });
        m_clearButton->titleLabel()->setFont(ui::Font::systemFont(fontSize));
        m_clearButton->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
        m_pane->addSubview(shortLine({ 0, 29, paneW, 1 }));
    } else {
        m_pane->addSubview(makeLabel({ 10 * s, 0, 200 * s, 29 * s }, "搜索历史", { .fontSize = 18, .color = ui::Color::black() }));
        m_clearButton->setFrame({ 0, paneH - 29, paneW, 29 });
        m_clearButton->titleLabel()->setFont(ui::Font::systemFont(18));
        m_pane->addSubview(shortLine({ 10, 29, paneW - 20, 1 }));
        m_pane->addSubview(shortLine({ 10, paneH - 30, paneW - 20, 1 }));
        tableBottom = paneH - 60;
    }
    m_pane->addSubview(m_clearButton);

    m_table = ui::TableView::create({ 0, 30, paneW, tableBottom - 30 });
    m_table->setIdentifier("historyList");
    m_table->setBounces(false);
    m_table->setBackgroundColor(ui::Color::clear());
    m_table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_pane->addSubview(m_table);
}

void LMQSearchHistoryPanel::reload()
{
    // Entries that are not objects are skipped, a missing title or type becomes an empty string,
    // and the store's order is kept.
    m_entries.clear();
    const Json stored = LMQDBManager::getSearchHistorys();
    for (const auto& entry : stored) {
        if (!entry.is_object())
            continue;
        m_entries.push_back({ entry.value("title", std::string()), entry.value("type", std::string()) });
    }
    m_table->reloadData();
    m_pane->setHidden(m_entries.empty());
}

void LMQSearchHistoryPanel::clear()
{
    // Hides the pane whatever it held, without waiting for a reload.
    m_entries.clear();
    LMQDBManager::clearSearchHistory();
    m_table->reloadData();
    m_pane->setHidden(true);
}

void LMQSearchHistoryPanel::clickHistoryCell(long row, long col)
{
    // Two entries to a row, so row 2 column 1 is entry 5. The check drops taps on an empty second
    // button, as on the last row of an odd count.
    const long index = 2 * row + col;
    if (index < 0 || index >= static_cast<long>(m_entries.size()))
        return;
    // A copy, so the handler may reload or clear the panel without changing the values it is
    // given.
    const Entry entry = m_entries[static_cast<std::size_t>(index)];
    core::raise(m_events.historyEntryChosen, entry.title, entry.type);
}

long LMQSearchHistoryPanel::numberOfRows(ui::TableView& tableView, long section)
{
    (void)tableView, (void)section;
    // Rounds up: 5 entries need 3 rows.
    return static_cast<long>((m_entries.size() + 1) / 2);
}

std::optional<double> LMQSearchHistoryPanel::heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    (void)tableView, (void)indexPath;
    return kHistoryRowHeight;
}

std::shared_ptr<ui::TableViewCell> LMQSearchHistoryPanel::cellForRow(ui::TableView& tableView,
    const ui::IndexPath& indexPath)
{
    // A new cell gets the panel as its weak delegate and has selection turned off once; a reused
    // cell keeps both.
    auto cell = std::dynamic_pointer_cast<LMQSearchHistoryCell>(tableView.dequeueReusableCell("searchhittoryIdentifier"));
    if (!cell) {
        cell = LMQSearchHistoryCell::create("searchhittoryIdentifier", std::weak_ptr<LMQSearchHistoryCellDelegate>(weakSelf(this)));
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
    // Set on every use, since a reused cell still carries the row it last showed and reports it on
    // a tap.
    cell->setTag(indexPath.row);
    // For 5 entries, row 2 gives first 4, so the second button shows an empty title.
    const auto first = static_cast<std::size_t>(2 * indexPath.row);
    cell->labelBtnOne()->setTitle(first < m_entries.size() ? m_entries[first].title : std::string());
    cell->labelBtnTwo()->setTitle(first + 1 < m_entries.size() ? m_entries[first + 1].title : std::string());
    return cell;
}
