#pragma once

#include "additions/Json.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "viewcontroller/shell/LMQTabViewController.h"
#include "viewcontroller/vod/LMQVODItemListViewDelegate.h"
#include "viewcontroller/vod/LMQVODViewCellDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class RefreshControl;
}
class CustomTableView;
class LMQItemDataModel;
class LMQItemModel;
class LMQVODItemListView;
class LMQVODModel;

// The on-demand tab: the operator's catalogue (request 3, vod/index), one
// section per catalogue source, its categories as tiles two and three a row
// in turn. The last good reply is kept in the reply cache and shown at once
// on the next start. A tile opens the category's title list over the tab; a
// title there opens the programme detail. The shared tab header sits on top.
//
// The catalogue is fetched when the view loads, on every pull down, and on
// an appearance after the linked box or the city changed, until one such
// fetch succeeds.
//
// Identifiers: the table "catalogue", the category's title list
// "categoryList".
class LMQVODViewController : public LMQTabViewController, public ui::TableViewDataSource, public ui::TableViewDelegate,
                             public LMQVODViewCellDelegate, public LMQVODItemListViewDelegate {
public:
    static constexpr double kHeaderHeight = 44;

    static std::shared_ptr<LMQVODViewController> create();
    ~LMQVODViewController() override;

    std::string tabImageName() const override { return "home/button_on-demand"; }
    std::string activeTabImageName() const override { return "home/button_on-demand_choose"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    void clickVoidItem(const std::shared_ptr<LMQItemDataModel>& item,
                       const std::shared_ptr<LMQItemModel>& section) override;
    void clickItemListAction(const std::shared_ptr<LMQCateItemModel>& item,
                             const std::shared_ptr<LMQItemModel>& section) override;
    void searchBtnItemListAction() override;

    long numberOfSections(ui::TableView& tableView) override;
    long numberOfRows(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForHeader(ui::TableView& tableView, long section) override;
    std::optional<double> heightForFooter(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::View> viewForHeader(ui::TableView& tableView, long section) override;

    // Whether the link or the city changed and no fetch has succeeded
    // since: the next appearance fetches again.
    bool needsUpdate() const { return m_needsUpdate; }

protected:
    LMQVODViewController();
    void didCreate() override;

private:
    // The observer of "needu_data_pdate": fetch again at the next appearance.
    void needDataUpdate();
    // The table's pull down.
    void headerRereshing();
    void reqVodlistData();
    void vodReply(std::shared_ptr<LMQVODModel> model, const Json& body);
    void endRefreshingLater();
    std::shared_ptr<ui::RefreshControl> refreshHeader() const;
    // The catalogue source of `section`, none outside the catalogue.
    std::shared_ptr<LMQItemModel> sourceAt(long section) const;
    // The categories of a row (one to three; none past the section's end).
    std::vector<std::shared_ptr<LMQItemDataModel>> categoriesOfRow(long section, long row) const;

    std::shared_ptr<LMQVODModel> m_vodModel;
    std::shared_ptr<LMQVODItemListView> m_vodItemListModel;
    std::shared_ptr<CustomTableView> m_tableView;
    bool m_needsUpdate { false };
};
