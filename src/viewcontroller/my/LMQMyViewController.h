#pragma once

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "viewcontroller/my/LMQMyViewCell.h"
#include "viewcontroller/my/LMQMyViewCellDelegate.h"
#include "viewcontroller/shell/LMQTabViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class TableView;
class ViewController;
}

// The My tab: the tab header over a grid of six entries, two to a row (box
// list, play history, family album, remote control, settings, help). Each
// entry opens a new screen of its kind modally over the tab bar; the tab
// keeps no reference to it. The header is laid out for the link state each
// time the tab has appeared, and its link button opens a box list that
// closes itself once a box is linked. The entries' table is "entries".
class LMQMyViewController : public LMQTabViewController,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate,
                            public LMQMyViewCellDelegate {
public:
    // The entries' ids.
    enum Item : long {
        LMQMyItemBox = 1,
        LMQMyItemPlayHistory = 2,
        LMQMyItemFamilyAlbum = 3,
        LMQMyItemRemote = 4,
        LMQMyItemSettings = 5,
        LMQMyItemHelp = 6,
    };

    static std::shared_ptr<LMQMyViewController> create();
    ~LMQMyViewController() override;

    std::string tabImageName() const override { return "home/button_mine"; }
    std::string activeTabImageName() const override { return "home/button_mine_choose"; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    long numberOfRows(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void clickItemAction(long row, long subIndex) override;

protected:
    LMQMyViewController();
    bool opensBoxListAsCallBack() const override { return true; }

private:
    void open(const std::shared_ptr<ui::ViewController>& screen, bool crossDissolve);

    std::vector<LMQMyViewCell::Entry> m_dataArray;
    std::shared_ptr<ui::TableView> m_tableView;
};
