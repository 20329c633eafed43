#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/View.h"

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Button;
class TableView;
}

// A dark pop-up list hung below a point of the screen: one 28-point row per
// title, optionally with a small image, one highlighted row, a callback for
// the row tapped and one once the list has closed. While shown it sits in a
// clear full-screen button ("popoverBackdrop") on the key window that closes
// it on a tap outside.
class PopoverView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    // The row and its data value, of whatever kind the caller handed in (a
    // record, a text...); empty when the data list has no entry for the row.
    using SelectRowAtIndex = std::function<void(std::int64_t row, const std::any& data)>;
    using Finish = std::function<void()>;

    static constexpr double kRowHeight = 28;

    // `point`: the middle of the list's top edge, in screen coordinates.
    // `images` are used only when there are exactly as many as titles.
    static std::shared_ptr<PopoverView> create(ui::Point point, std::vector<std::string> titles,
        std::vector<std::string> images = {}, std::vector<std::any> datas = {});

    const ui::Color& selectColor() const { return m_selectColor; }
    void setSelectColor(const ui::Color& color) { m_selectColor = color; }
    std::int64_t selectIndex() const { return m_selectIndex; }
    void setSelectIndex(std::int64_t index) { m_selectIndex = index; }
    // The row and close callbacks are set as the design names them, before show().
    void setSelectRowAtIndex(SelectRowAtIndex callback) { m_selectRowAtIndex = std::move(callback); }
    void setFinish(Finish callback) { m_finish = std::move(callback); }

    // Puts the list on the key window, growing out of the point.
    void show();
    // Closes it, animated, then runs the finish callback.
    void dismiss() { dismiss(true); }
    // Not animated: removed at once, and the finish callback is not run.
    void dismiss(bool animated);

    // The list's frame for its titles and point.
    ui::Rect getViewFrame() const;
    bool hasImages() const { return !m_titleArray.empty() && m_imageArray.size() == m_titleArray.size(); }

    const std::shared_ptr<ui::TableView>& tableView() const { return m_tableView; }

    long numberOfRows(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

protected:
    PopoverView(ui::Point point, std::vector<std::string> titles, std::vector<std::string> images,
        std::vector<std::any> datas);
    void didCreate() override;

private:
    // Scale about the show point, so the list grows out of it and shrinks into it.
    ui::AffineTransform scaleAboutShowPoint(double scale) const;

    ui::Point m_showPoint;
    std::vector<std::string> m_titleArray;
    std::vector<std::string> m_imageArray;
    std::vector<std::any> m_dataArray;
    ui::Color m_selectColor { ui::Color::white() };
    std::int64_t m_selectIndex { 0 };
    SelectRowAtIndex m_selectRowAtIndex;
    Finish m_finish;
    std::shared_ptr<ui::TableView> m_tableView;
    // The window owns the full-screen button, which owns the list while shown.
    std::weak_ptr<ui::Button> m_handerView;
    bool m_closing { false };
};
