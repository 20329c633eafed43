#pragma once

#include "additions/Json.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "viewcontroller/shell/LMQReqState.h"
#include "viewcontroller/settings/LMQSCityItemOneCellDelegate.h"
#include "viewcontroller/settings/LMQSCityItemTwoCellDelegate.h"
#include "viewcontroller/shell/SPViewController.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ui {
class Button;
class ProgressOverlay;
class TableView;
}
class LMQCityDistrictModel;
class LMQCityItemModel;
class LMQCityModel;
class LMQReqStateMonitor;
class LMQSCityViewControllerDelegate;

// The city picker: fetches the cities with their districts (request 17),
// lists the cities on the left ("cities") and the chosen city's districts on
// the right ("districts"), preselects the district in use, and hands the
// district the user taps to its delegate before closing itself. One request
// per opening.
class LMQSCityViewController : public SPViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public LMQSCityItemOneCellDelegate,
                               public LMQSCityItemTwoCellDelegate {
public:
    static constexpr long kCityTableTag = 0;
    static constexpr long kDistrictTableTag = 1;

    // The district the user taps goes to `delegate` (its opener).
    static std::shared_ptr<LMQSCityViewController> create(std::weak_ptr<LMQSCityViewControllerDelegate> delegate);
    ~LMQSCityViewController() override;

    void viewDidLoad() override;

    // Sends request 17.
    void reqCityAction();
    // The overlay's worker task, by the name the design gives it: returns
    // once the city request has ended. The overlay runs the same wait on the
    // request state (startWithOverlay), which it holds instead of the screen.
    void myTask();
    // Closes the picker without a result.
    void BackAction(ui::Button& sender);
    void selectOneItemAction(LMQSCityItemOneCell& cell) override;
    void selectTwoItemAction(LMQSCityItemTwoCell& cell) override;

    // ui::TableViewDataSource, for both tables (told apart by their tags).
    long numberOfRows(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // The id of the district chosen last.
    const std::string& cId() const { return m_cId; }
    const std::shared_ptr<LMQCityModel>& cityModel() const { return m_cityModel; }
    long selectCityIndex() const { return m_selectCityIndex; }
    long selectSubCityIndex() const { return m_selectSubCityIndex; }
    // Idle, running, done (reply handled) or failed.
    LMQReqState downState() const;

protected:
    explicit LMQSCityViewController(std::weak_ptr<LMQSCityViewControllerDelegate> delegate);

private:
    void cityReply(std::shared_ptr<LMQCityModel> city, const Json& body);
    void preselect();
    // The city or district at a position of the list; none outside it (or
    // for an entry of the reply that did not read).
    std::shared_ptr<LMQCityItemModel> cityAt(long index) const;
    std::shared_ptr<LMQCityDistrictModel> districtAt(long cityIndex, long index) const;
    std::shared_ptr<ui::TableView> makeTable(const ui::Rect& frame, long tag, double rowHeight);

    std::weak_ptr<LMQSCityViewControllerDelegate> m_delegate;
    std::string m_cId;
    std::shared_ptr<ui::TableView> m_tableView;
    std::shared_ptr<ui::TableView> m_subTableView;
    std::shared_ptr<LMQCityModel> m_cityModel;
    long m_selectCityIndex { 0 };
    long m_selectSubCityIndex { 0 };
    std::shared_ptr<ui::ProgressOverlay> m_progressHUD;
    // Shared with the overlay's worker, which may outlive the screen.
    std::shared_ptr<LMQReqStateMonitor> m_downState;
};
