#include "viewcontroller/album/AlbumParts.h"

#include "additions/UIScreenAdditions.h"
#include "platform/core/Clock.h"
#include "platform/core/Error.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"

namespace album {

AlbumHeadBar makeHeadBar(double width, const std::string& title, std::shared_ptr<ui::View> into)
{
    AlbumHeadBar bar;
    bar.view = into ? std::move(into) : ui::View::create();
    bar.view->setFrame({ 0, 0, width, kHeadHeight });
    bar.view->setBackgroundColor(kPageGrey);

    auto line = ui::ImageView::create(ui::Image::named("home/image_line"));
    line->setFrame({ 0, kHeadHeight - 0.5, width, 0.5 });
    line->setContentMode(ui::ContentMode::ScaleToFill);
    bar.view->addSubview(line);

    bar.backButton = ui::Button::create(ui::ButtonType::Custom, { 0, 1, 42, 42 });
    bar.backButton->setImage(ui::Image::named("details/icon_left-arrow"));
    bar.view->addSubview(bar.backButton);

    bar.titleLabel = ui::Label::create({ (width - 100) / 2, 7, 100, 30 });
    bar.titleLabel->setBackgroundColor(ui::Color::clear());
    bar.titleLabel->setTextAlignment(ui::TextAlignment::Center);
    bar.titleLabel->setFont(ui::Font::systemFont(20));
    bar.titleLabel->setTextColor(kBodyText);
    bar.titleLabel->setText(title);
    bar.view->addSubview(bar.titleLabel);
    return bar;
}

std::shared_ptr<ui::Button> makeManageButton(double width, double fontSize)
{
    auto button = ui::Button::create(ui::ButtonType::Custom, { width - 60, 11, 40, 20 });
    button->setTitle("管理");
    button->setTitleColor(kBodyText);
    button->setTitleColor(kSelectedBlue, ui::ControlState::Highlighted);
    button->titleLabel()->setFont(ui::Font::systemFont(fontSize));
    return button;
}

std::shared_ptr<ui::CollectionViewFlowLayout> squareTileLayout(double tile, double gap)
{
    const double k = designScale();
    auto layout = ui::CollectionViewFlowLayout::create();
    layout->setItemSize({ tile * k, tile * k });
    layout->setMinimumLineSpacing(gap * k);
    layout->setMinimumInteritemSpacing(gap * k);
    layout->setSectionInset({ gap * k, gap * k, gap * k, gap * k });
    return layout;
}

std::string messageOf(const core::Error& error, const std::string& fallback)
{
    return error.msg && !error.msg->empty() ? *error.msg : fallback;
}

double designScale()
{
    return screenWidth() / 320.0;
}

RequestState makeRequestState()
{
    return std::make_shared<std::atomic<int>>(0);
}

std::shared_ptr<ui::ProgressOverlay> makeProgressOverlay(const std::shared_ptr<ui::View>& view)
{
    auto overlay = ui::ProgressOverlay::create(view);
    overlay->setColor(ui::Color(0, 0, 0, 0.5));
    view->addSubview(overlay);
    return overlay;
}

void showWhileRunning(const std::shared_ptr<ui::ProgressOverlay>& overlay, const RequestState& state, double step)
{
    if (!overlay)
        return;
    if (auto parent = overlay->superview())
        parent->bringSubviewToFront(overlay.get());
    if (overlay->isTaskRunning()) {
        overlay->show(false); // the running wait reads the same state
        return;
    }
    // The wait also ends when the overlay has gone with its screen.
    std::weak_ptr<ui::ProgressOverlay> alive = overlay;
    overlay->showWhileExecuting([state, step, alive] {
        auto clock = core::Clock::current();
        while (state->load() == 1 && !alive.expired())
            clock->sleepFor(step);
    }, true);
}

void endWaiting(const std::shared_ptr<ui::ProgressOverlay>& overlay, const RequestState& state, int outcome)
{
    state->store(outcome);
    if (overlay)
        overlay->hide(false);
}

} // namespace album
