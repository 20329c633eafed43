#pragma once

#include "additions/Json.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "view/LMQAutoScrollViewDelegate.h"
#include "viewcontroller/home/LMQHomeViewContextCellDelegate.h"
#include "viewcontroller/shell/LMQReqState.h"
#include "viewcontroller/shell/LMQTabViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace core {
class DispatchQueue;
}
namespace ui {
class RefreshControl;
class ViewController;
}
class CustomTableView;
class LMQAutoScrollView;
class LMQHomeADModel;
class LMQHomeCateModel;
class LMQHomeItemCateModel;
class LMQHomeModel;
class LMQLink;

// The Home tab: the tab header, a banner carousel that scrolls away with the
// table of the operator's home categories, each a section of tiles two to a
// row. Its content is the home index (index/list): shown at once from the
// reply cache of the current link, then fetched again when the screen loads,
// on a pull, and at the first appearance after the link or the city changed.
// A reply replaces the page and is cached under the link it was asked for;
// a failure, a reply that does not map and a reply for a link that is no
// longer the current one leave the page, the cache and the pending refetch
// as they were. A tile or a banner opens its programme, or its web page for
// source "define".
//
// Identifiers: the table "categories", the carousel "banners".
class LMQHomeViewController : public LMQTabViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public LMQAutoScrollViewDelegate,
                              public LMQHomeViewContextCellDelegate {
public:
    static constexpr double kCarouselHeight = 180;
    static constexpr double kSectionHeaderHeight = 36;
    // Seconds the spinner stays after a failure.
    static constexpr double kFailureSpinnerDelay = 0.5;

    static std::shared_ptr<LMQHomeViewController> create();
    ~LMQHomeViewController() override;

    std::string tabImageName() const override { return "home/button_home-page"; }
    std::string activeTabImageName() const override { return "home/button_home-page_choose"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Returns once the cache writes started so far have ended.
    void waitForCacheWrites();

    // Table.
    long numberOfSections(ui::TableView& tableView) override;
    long numberOfRows(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForHeader(ui::TableView& tableView, long section) override;
    std::optional<double> heightForFooter(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::View> viewForHeader(ui::TableView& tableView, long section) override;

    // Carousel.
    using ui::ViewController::title;
    std::optional<std::string> image(long index) override;
    std::optional<std::string> title(long index) override;
    void scrollViewDidClickedAtPage(long page) override;
    // A tile.
    void clickCellAction(const std::shared_ptr<LMQHomeItemCateModel>& item) override;

    // The index request's state.
    LMQReqState downState() const { return m_downState; }
    // Whether the link or the city changed since the index last came: the
    // next appearance fetches it again.
    bool needsUpdate() const { return m_needsUpdate; }

protected:
    LMQHomeViewController() = default;

private:
    struct Category {
        std::string name;
        std::vector<std::shared_ptr<LMQHomeItemCateModel>> items;
    };

    // Fetching the index.
    void headerRereshing();
    void reloadTableViewDataSource();
    void doneLoadingTableViewData();
    // Observer of "needu_data_pdate".
    void needDataUpdate();
    // The page shows `model`: banners and categories that map, in order.
    void showModel(const std::shared_ptr<LMQHomeModel>& model);
    void handleReply(const std::shared_ptr<LMQLink>& link, const std::shared_ptr<LMQHomeModel>& model);
    void updateHome(const std::shared_ptr<LMQLink>& link, const std::shared_ptr<LMQHomeModel>& model);
    // doneLoadingTableViewData, then the table reloads and its strip ends,
    // `delay` seconds from now (the next turn of the loop for 0).
    void scheduleDoneLoading(double delay);
    void beginRefresh();
    void openProgramme(const std::string& source, const std::string& id, const std::string& title,
                       const std::string& image);
    void openWebPage(const std::string& source, const std::string& id, const std::string& desc,
                     const std::string& image, const std::string& jumpUrl);
    // Pushed on the Home navigation container over the tab bar (presented
    // when the screen has no container, as when a test opens it alone).
    void push(const std::shared_ptr<ui::ViewController>& page);

    std::shared_ptr<LMQAutoScrollView> m_adPlayerView;
    std::shared_ptr<CustomTableView> m_tableView;
    std::shared_ptr<ui::RefreshControl> m_refreshHeader;
    std::vector<std::shared_ptr<LMQHomeADModel>> m_banners;
    std::vector<Category> m_categories;
    LMQReqState m_downState { LMQReqStateIdle };
    bool m_needsUpdate { false };
    bool m_reloading { false };
    // Cache writes, in the order the replies came.
    std::shared_ptr<core::DispatchQueue> m_cacheQueue;
};
