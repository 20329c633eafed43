/*
 * Runs the My tab: a white sheet under the tab header holds a table that shows a fixed list of six
 * entries, two per row, and opens the matching screen when one is tapped. cellForRow slices the
 * list into pairs and tags each cell with its row. The cell reports taps back through
 * clickItemAction, which turns row and side back into a list index and switches on that entry's
 * id. Each tapped entry creates its screen anew and presents it.
 */
#include "viewcontroller/my/LMQMyViewController.h"

#include "additions/UIColorAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "manager/LMQAppState.h"
#include "platform/core/Log.h"
#include "platform/ui/TableView.h"
#include "view/LMQTabHeaderView.h"
#include "view/TouchView.h"
#include "viewcontroller/album/LMQMPhotoViewController.h"
#include "viewcontroller/my/LMQMyViewCell.h"
#include "viewcontroller/remote/LMQControllerViewController.h"
#include "viewcontroller/search/LMQSearchOpener.h"
#include "viewcontroller/settings/LMQSettingViewController.h"
#include "viewcontroller/shell/LMQScreenKit.h"
#include "viewcontroller/web/LMQPWebViewController.h"

std::shared_ptr<LMQMyViewController> LMQMyViewController::create()
{
    return adopt(new LMQMyViewController());
}

// The order fixes the grid: entries 2r and 2r+1 share row r, so reordering moves entries between
// rows and sides.
LMQMyViewController::LMQMyViewController()
    : m_dataArray {
          { LMQMyItemBox, "机顶盒", "mine/icon_mine_tvbox" },
          { LMQMyItemPlayHistory, "播放历史", "mine/icon_mine_history" },
          { LMQMyItemFamilyAlbum, "家庭相册", "mine/icon_mine_picture" },
          { LMQMyItemRemote, "遥控器", "mine/icon_mine_tvcontrol" },
          { LMQMyItemSettings, "设置", "mine/icon_mine_seting" },
          { LMQMyItemHelp, "帮助", "mine/icon_mine_help" },
      }
{
}

LMQMyViewController::~LMQMyViewController() = default;

void LMQMyViewController::viewDidLoad()
{
    LMQTabViewController::viewDidLoad();
    setBGColor(backgroundGreyColor());
    // The header keeps the unlinked layout until the tab first appears.
    addTabHeader();

    auto root = rootView();
    const double width = root->bounds().size.width;
    const double top = LMQTabHeaderView::kHeight;
    // The sheet starts below the header's fixed height and fills the rest of the root view.
    auto sheet = ui::View::create(ui::Rect { 0, top, width, root->bounds().size.height - top });
    sheet->setBackgroundColor(ui::Color::white());
    root->addSubview(sheet);

    // The table is inset 10 points from the sheet's top, leaving a white strip above the first
    // row.
    m_tableView = ui::TableView::create(ui::Rect { 0, 10, width, sheet->bounds().size.height - 10 });
    m_tableView->setBackgroundColor(ui::Color::white());
    m_tableView->setIdentifier("entries");
    // Matches the cell's 112-point design, 111-point buttons plus the underline at y 111, scaled
    // for this width.
    m_tableView->setRowHeight(112 * designScale(width));
    m_tableView->setBounces(false);
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    // The table gets the controller only through weak references as data source and delegate, so
    // it does not keep its owner alive.
    const auto self = weakSelf(this);
    m_tableView->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    m_tableView->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    sheet->addSubview(m_tableView);
}

void LMQMyViewController::viewDidAppear(bool animated)
{
    LMQTabViewController::viewDidAppear(animated);
    // The link state is read anew on each appearance, so the header follows changes made while the
    // tab was hidden.
    resetHeadV(LMQAppState::sharedInstance()->isLinkBox());
}

long LMQMyViewController::numberOfRows(ui::TableView& tableView, long section)
{
    (void)tableView;
    (void)section;
    const long count = static_cast<long>(m_dataArray.size());
    // Rounds up: six entries give 3 rows, and five would give 2 + 1 = 3.
    return count / 2 + count % 2;
}

std::shared_ptr<ui::TableViewCell> LMQMyViewController::cellForRow(ui::TableView& tableView,
                                                                  const ui::IndexPath& indexPath)
{
    // A reused cell keeps the delegate it was created with; only its tag and contents change per
    // row.
    auto cell = std::dynamic_pointer_cast<LMQMyViewCell>(tableView.dequeueReusableCell(LMQMyViewCell::kReuseIdentifier));
    if (!cell)
        cell = LMQMyViewCell::create(std::weak_ptr<LMQMyViewCellDelegate>(weakSelf(this)));
    const long row = indexPath.row;
    cell->setTag(row);
    std::vector<LMQMyViewCell::Entry> entries;
    // Row 2 takes indices 4 and 5; the bounds checks give a shorter or empty vector for an odd
    // last row or an out-of-range row instead of reading past the list.
    for (long i = row * 2; i < row * 2 + 2 && i >= 0 && i < static_cast<long>(m_dataArray.size()); ++i)
        entries.push_back(m_dataArray[static_cast<std::size_t>(i)]);
    cell->setCellDataArray(entries);
    return cell;
}

void LMQMyViewController::clickItemAction(long row, long subIndex)
{
    // Compared unsigned, so a negative index counts as too large.
    const auto index = static_cast<unsigned long>(row * 2 + subIndex);
    // Row 1 with side 1 gives index 3, the fourth entry; any index past the six entries is logged
    // and ignored.
    if (index >= m_dataArray.size()) {
        SK_LOG_ERROR("clickItemAction data is error=%s,,%d", __FILE__, __LINE__);
        return;
    }
    switch (m_dataArray[index].id) {
    case LMQMyItemBox:
        // Stays open after a box is linked through it.
        LMQScreenKit::presentBoxList(*this, ui::ModalTransitionStyle::CrossDissolve, {}, false);
        break;
    case LMQMyItemPlayHistory:
        LMQSearchOpener::openPlayHistory(*this);
        break;
    case LMQMyItemFamilyAlbum:
        open(LMQMPhotoViewController::create(), true);
        break;
    case LMQMyItemRemote:
        open(LMQControllerViewController::create(), true);
        break;
    case LMQMyItemSettings:
        open(LMQSettingViewController::create(), true);
        break;
    case LMQMyItemHelp:
        open(LMQPWebViewController::helpPage(), true);
        break;
    // Ids without a case are ignored, so a new entry opens nothing until it gets one here.
    default:
        break;
    }
}

// Each screen is presented animated from this tab; the flag only sets the cross-dissolve
// transition first, and every caller here passes true.
void LMQMyViewController::open(const std::shared_ptr<ui::ViewController>& screen, bool crossDissolve)
{
    if (crossDissolve)
        screen->setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
    presentViewController(screen, true);
}
