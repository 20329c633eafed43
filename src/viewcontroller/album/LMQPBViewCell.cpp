/*
 * Builds one page of the photo browser: an image view as large as the cell that loads the entry's
 * full-screen picture from the server and shows it redrawn to fit, centred. setItemModel starts
 * the load; its callback either shows a no-data image or passes the picture to showLoaded, which
 * fits it to the image view's current bounds with fitted.
 */
#include "viewcontroller/album/LMQPBViewCell.h"

#include "additions/UIImageScale.h"
#include "additions/UIScreenAdditions.h"
#include "model/LMQPhotoItemModel.h"
#include "platform/core/Log.h"
#include "platform/core/WeakCall.h"
#include "platform/pictures/ImageLoader.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<LMQPBViewCell> LMQPBViewCell::create()
{
    return adopt(new LMQPBViewCell());
}

LMQPBViewCell::LMQPBViewCell()
    : ui::TableViewCell(kReuseIdentifier)
{
}

// The page's image view starts at the screen's size and is resized to the cell in layoutSubviews.
void LMQPBViewCell::didCreate()
{
    ui::TableViewCell::didCreate();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(ui::Color::white());
    m_imgView = ui::ImageView::create(ui::Rect { 0, 0, screenWidth(), screenHeight() });
    m_imgView->setBackgroundColor(ui::Color::clear());
    m_imgView->setUserInteractionEnabled(true);
    // Centre mode draws the fitted picture at its own size, so fitted decides the shown size and
    // the view only centres it.
    m_imgView->setContentMode(ui::ContentMode::Center);
    addSubview(m_imgView);
}

void LMQPBViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    m_imgView->setFrame({ 0, 0, bounds().width(), bounds().height() });
}

std::string LMQPBViewCell::pictureURL(const std::string& path)
{
    // Worked example: a 375x667-point screen asks for "&cut=false&type=3&format=750x1334".
    const long width = static_cast<long>(2 * screenWidth());
    const long height = static_cast<long>(2 * screenHeight());
    return path + "&cut=false&type=3&format=" + std::to_string(width) + "x" + std::to_string(height);
}

// Returns nullptr for a missing picture, a picture without area or an empty box, so showLoaded
// then keeps whatever the view shows.
std::shared_ptr<ui::Image> LMQPBViewCell::fitted(const std::shared_ptr<ui::Image>& image, ui::Size box)
{
    if (!image || image->size().width <= 0 || image->size().height <= 0 || box.width <= 0 || box.height <= 0)
        return nullptr;
    const ui::Size size = image->size();
    // The smaller ratio keeps the aspect: 1000x500 into 375x667 gives min(0.375, 1.334) = 0.375,
    // so 375x187.5 points.
    const double s = std::min(box.width / size.width, box.height / size.height);
    // Drawn at the screen's scale, so a fitted picture stays sharp.
    const double scale = std::max(1.0, ui::Screen::mainScale());
    // At screen scale 2 the example above is drawn at 750x375 pixels; scales under 1 are raised to
    // 1.
    auto drawn = scaleToSize(image, { size.width * s * scale, size.height * s * scale });
    // Tagging the drawn picture with the same scale makes it count as 375x187.5 points again.
    return drawn ? drawn->withScale(scale) : nullptr;
}

void LMQPBViewCell::setItemModel(std::shared_ptr<LMQPhotoItemModel> item)
{
    m_itemModel = std::move(item);
    // A null entry starts no load.
    if (!m_itemModel)
        return;
    const std::string url = pictureURL(m_itemModel->path());
    // The whole photo fits the screen: it needs no more pixels than the screen has.
    const auto screen = pictures::DecodeTarget::forPoints(ui::Screen::mainBounds().size, pictures::DecodeTarget::Mode::Fit);
    // No placeholder is passed, and the decode is limited to the screen's size in Fit mode.
    pictures::ImageLoader::sharedInstance()->setImage(m_imgView, url, nullptr, true,
        core::weakCall(weakSelf(this),
            [url](LMQPBViewCell& self, const std::shared_ptr<ui::Image>& image, const std::optional<core::Error>& error) {
                // A failure or an empty result shows the no-data image and is logged with its URL.
                if (error || !image) {
                    SK_LOG_WARN("photo page %s: %s", url.c_str(), error ? error->description.c_str() : "no picture");
                    self.m_imgView->setImage(ui::Image::named("mine_picture_history/image_no_data.png"));
                    return;
                }
                // The callback holds the page weakly, so a page already gone is not touched.
                self.showLoaded(image);
            }),
        screen);
}

void LMQPBViewCell::showLoaded(const std::shared_ptr<ui::Image>& image)
{
    const ui::Size box = m_imgView->bounds().size;
    if (auto shown = fitted(image, box))
        m_imgView->setImage(shown);
}
