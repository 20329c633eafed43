#pragma once

#include "additions/Json.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "viewcontroller/shell/SPViewController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace ui {
class Button;
class TableView;
}
class LMQPlayHistoryModel;

// The server's play history (request 15) by day: today, yesterday and
// earlier, one group each in the order the server gives them. A row opens
// the programme's detail, pushed on this screen's navigation container.
// While no box is linked a bar under the title offers to link one; the list
// is fetched when the screen loads and again when it shows with another link.
// The bar is "linkBar" (its button "link"), the list "historyDays".
//
// Opening: create(), as the root of a navigation container with a hidden
// bar, presented animated. Its back button dismisses it.
class LMQPlayHistoryViewController : public SPViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate {
public:
    static constexpr double kHeaderHeight = 40;
    static constexpr double kRowHeight = 40;

    static std::shared_ptr<LMQPlayHistoryViewController> create();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void reqPHAction();
    void syncButtonAction(ui::Button& sender);
    void BackAction(ui::Button& sender);

    // The icon of a programme kind (its cateId).
    static std::string iconForCateId(std::int64_t cateId);
    // The heading of a group by its place in the reply.
    static std::string headingForGroup(long position);

    long numberOfSections(ui::TableView& tableView) override;
    long numberOfRows(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForHeader(ui::TableView& tableView, long section) override;
    std::optional<double> heightForFooter(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::View> viewForHeader(ui::TableView& tableView, long section) override;
    void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

protected:
    LMQPlayHistoryViewController() = default;

private:
    // The link as the request head names it: its type and device id.
    using LinkKey = std::pair<std::int32_t, std::int64_t>;
    static LinkKey currentLink();

    void layoutForLink();
    void historyReply(std::shared_ptr<LMQPlayHistoryModel> model, const Json& body);

    std::shared_ptr<ui::View> m_tishiViewP;
    std::shared_ptr<ui::TableView> m_tableView;
    std::shared_ptr<LMQPlayHistoryModel> m_playHistoryM;
    // The link the list was last asked for.
    std::optional<LinkKey> m_fetchedFor;
};
