/*
 * A pop-up list of titles, optional icons and per-row data, shown from a point over the key
 * window. Its frame is sized from the widest title and kept between kMargin and kRightLimit, and
 * it serves as its table's data source and delegate. show wraps the list in a clear full-screen
 * button and grows it from the show point; dismiss shrinks it back and removes that button.
 * m_closing ties the animations together.
 */
#include "view/PopoverView.h"

#include "platform/core/Device.h"
#include "platform/core/Log.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/Window.h"
#include "view/PopoverViewCell.h"

#include <algorithm>

namespace {

constexpr double kMargin = 5;
constexpr double kRightLimit = 315;
constexpr double kImageWidth = 31;

} // namespace

std::shared_ptr<PopoverView> PopoverView::create(ui::Point point, std::vector<std::string> titles,
    std::vector<std::string> images, std::vector<std::any> datas)
{
    return adopt(new PopoverView(point, std::move(titles), std::move(images), std::move(datas)));
}

PopoverView::PopoverView(ui::Point point, std::vector<std::string> titles, std::vector<std::string> images,
    std::vector<std::any> datas)
    : m_showPoint(point)
    , m_titleArray(std::move(titles))
    , m_imageArray(std::move(images))
    , m_dataArray(std::move(datas))
{
    setFrame(getViewFrame());
    setBackgroundColor(ui::Color::white(0, 0.8));
    setCornerRadius(5);
}

ui::Rect PopoverView::getViewFrame() const
{
    double widest = 0;
    const auto font = ui::Font::systemFont(15);
    for (const auto& title : m_titleArray)
        widest = std::max(widest, ui::TextMeasure::sizeInBox(title, font, ui::Size { 300, 100 }, ui::LineBreakMode::CharWrap).width);
    // With icons the width is the text plus 20 of padding plus the icon column; without icons it
    // is 10 on each side. A widest title of 60 gives 111 or 80.
    const double width = hasImages() ? widest + 20 + kImageWidth : widest + 10 + 10;
    // The list is centred on the show point, then moved right to kMargin or left so it ends at
    // kRightLimit. Width 80 at x = 300 gives 260, then 315 - 80 = 235. The right clamp runs last,
    // so it decides for lists wider than 310.
    double x = m_showPoint.x - width / 2;
    if (x < kMargin)
        x = kMargin;
    if (x + width > kRightLimit)
        x = kRightLimit - width;
    return ui::Rect { x, m_showPoint.y, width, static_cast<double>(m_titleArray.size()) * kRowHeight };
}

void PopoverView::didCreate()
{
    ui::View::didCreate();
    const auto size = frame().size;
    m_tableView = ui::TableView::create(ui::Rect { 0, 0, size.width, size.height }, ui::TableViewStyle::Plain);
    auto self = std::static_pointer_cast<PopoverView>(sharedView());
    m_tableView->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    m_tableView->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    m_tableView->setBounces(false);
    m_tableView->setAlwaysBounceVertical(false);
    m_tableView->setAlwaysBounceHorizontal(false);
    m_tableView->setShowsHorizontalScrollIndicator(false);
    m_tableView->setShowsVerticalScrollIndicator(false);
    m_tableView->setScrollEnabled(false);
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_tableView->setBackgroundColor(ui::Color::clear());
    m_tableView->setCornerRadius(5);
    m_tableView->setRowHeight(kRowHeight);
    addSubview(m_tableView);
}

// Keeps the show point fixed while scaling: the translation is (1 - scale) times that point's
// offset from the centre. An offset of (-40, -55) at scale 0.1 gives (-36, -49.5).
ui::AffineTransform PopoverView::scaleAboutShowPoint(double scale) const
{
    // The point relative to the list's centre, where the transform applies.
    const auto box = getViewFrame();
    const double dx = m_showPoint.x - (box.origin.x + box.size.width / 2);
    const double dy = m_showPoint.y - (box.origin.y + box.size.height / 2);
    return ui::AffineTransform { scale, 0, 0, scale, (1 - scale) * dx, (1 - scale) * dy };
}

void PopoverView::show()
{
    auto window = ui::Window::keyWindow();
    if (!window) {
        SK_LOG_WARN("pop-up list shown without a key window");
        return;
    }
    auto self = std::static_pointer_cast<PopoverView>(sharedView());
    const auto weak = weakSelf(this);
    // The backdrop covers the whole screen and holds the list as a subview, so a tap on it away
    // from the list dismisses, and both leave together.
    auto hander = ui::Button::create(ui::ButtonType::Custom, ui::Screen::mainBounds());
    hander->setBackgroundColor(ui::Color::clear());
    hander->setIdentifier("popoverBackdrop");
    hander->onTouchUpInside(core::weakTarget(weak, [](PopoverView& popover) { popover.dismiss(); }));
    hander->addSubview(self);
    window->addSubview(hander);
    m_handerView = hander;
    m_closing = false;

    // The transform is reset before the frame is set, since an earlier animated dismiss leaves the
    // list at scale 0.1.
    setTransform(ui::AffineTransform::identity());
    setFrame(getViewFrame());
    setAlpha(0);
    setTransform(scaleAboutShowPoint(0.1));
    // The list grows to 1.05 over 0.2 s, then settles to 1 over 0.08 s; both steps check
    // m_closing, so a close started meanwhile is not undone.
    ui::Animation::animate(0.2,
        core::weakTarget(weak, [](PopoverView& popover) {
            popover.setTransform(popover.scaleAboutShowPoint(1.05));
            popover.setAlpha(1);
        }),
        core::weakTarget(weak, [weak](PopoverView& popover) {
            if (popover.m_closing)
                return;
            ui::Animation::animate(0.08, core::weakTarget(weak, [](PopoverView& list) {
                if (!list.m_closing)
                    list.setTransform(ui::AffineTransform::identity());
            }));
        }));
}

void PopoverView::dismiss(bool animated)
{
    // Without animation the backdrop goes at once and m_finish is never called.
    if (!animated) {
        m_closing = false;
        if (auto hander = m_handerView.lock())
            hander->removeFromSuperview();
        m_handerView.reset();
        return;
    }
    // A second close while one runs would run the finish callback twice.
    if (m_closing)
        return;
    m_closing = true;
    const auto weak = weakSelf(this);
    // The list shrinks toward the show point over 0.3 s. Its finish step acts only while m_closing
    // is still set, since a non-animated dismiss clears it first.
    ui::Animation::animate(0.3,
        core::weakTarget(weak, [](PopoverView& popover) {
            popover.setTransform(popover.scaleAboutShowPoint(0.1));
            popover.setAlpha(0);
        }),
        core::weakTarget(weak, [](PopoverView& popover) {
            if (!popover.m_closing)
                return;
            popover.m_closing = false;
            if (auto hander = popover.m_handerView.lock())
                hander->removeFromSuperview();
            popover.m_handerView.reset();
            if (popover.m_finish) {
                auto finish = popover.m_finish;
                finish();
            }
        }));
}

long PopoverView::numberOfRows(ui::TableView&, long)
{
    return static_cast<long>(m_titleArray.size());
}

std::optional<double> PopoverView::heightForRow(ui::TableView&, const ui::IndexPath&)
{
    return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> PopoverView::cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    const double tableWidth = tableView.frame().size.width;
    // A reused cell may still carry another row's icon state, which is why both branches below set
    // the icon's image and hidden flag.
    auto cell = std::dynamic_pointer_cast<PopoverViewCell>(tableView.dequeueReusableCell("cell"));
    if (!cell)
        cell = PopoverViewCell::create(tableWidth);
    // A negative row is read as 0, and a row past the titles gets the cell back unfilled.
    const auto row = static_cast<std::size_t>(std::max<long>(indexPath.row, 0));
    if (row >= m_titleArray.size())
        return cell;
    if (hasImages()) {
        cell->imgView()->setHidden(false);
        cell->imgView()->setFrame(ui::Rect { 10, 4, kImageWidth, 20 });
        cell->imgView()->setImage(ui::Image::named(m_imageArray[row]));
        cell->labelText()->setFrame(ui::Rect { 41, 0, tableWidth - 41, kRowHeight });
    } else {
        cell->imgView()->setImage(nullptr);
        cell->imgView()->setHidden(true);
        cell->labelText()->setFrame(ui::Rect { 10, 0, tableWidth - 10, kRowHeight });
    }
    cell->labelText()->setText(m_titleArray[row]);
    // Only the row equal to m_selectIndex takes m_selectColor; every other row is white, and the
    // last row hides its divider line.
    cell->labelText()->setTextColor(static_cast<std::int64_t>(row) == m_selectIndex ? m_selectColor : ui::Color::white());
    cell->lineV()->setHidden(row + 1 == m_titleArray.size());
    if (core::Device::isSystem7OrLater())
        cell->setSeparatorInset(ui::EdgeInsets {});
    return cell;
}

void PopoverView::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    tableView.deselectRow(indexPath, false);
    if (m_closing)
        return;
    // keepAlive holds the popover while the callback runs, even if the callback drops the owner's
    // reference.
    auto keepAlive = sharedView();
    if (m_selectRowAtIndex && indexPath.row >= 0) {
        // A row beyond m_dataArray passes an empty std::any; the callback is copied before it is
        // called.
        std::any data;
        if (static_cast<std::size_t>(indexPath.row) < m_dataArray.size())
            data = m_dataArray[static_cast<std::size_t>(indexPath.row)];
        auto callback = m_selectRowAtIndex;
        callback(indexPath.row, data);
    }
    dismiss();
}
