/*
 * Stores titles, title colours, images and background images in maps keyed by control-state masks,
 * and resolves each for the current state through lookup. Every content setter and each state
 * change runs refreshContent, which copies the resolved title, colour and image into the label and
 * image subviews, hides whichever is empty, and requests layout. layoutSubviews places image then
 * title inside the bounds less the content insets, sizeThatFits measures the same pieces, and draw
 * paints only the background image.
 */
#include "platform/ui/Button.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/TextLayout.h"

#include <algorithm>

namespace ui {

namespace {

constexpr Color kSystemTint = Color::rgb(0, 122, 255);

} // namespace

std::shared_ptr<Button> Button::create(ButtonType type, const Rect& frame)
{
    return adopt(new Button(type, frame));
}

Button::Button(ButtonType type, const Rect& frame) : Control(frame), m_type(type)
{
    setOpaque(false);
    m_imageView = ImageView::create();
    m_imageView->setContentMode(ContentMode::Center);
    m_imageView->setHidden(true);
    m_titleLabel = Label::create();
    // System titles use a 15-point system font, Custom titles 18.
    m_titleLabel->setFont(Font::systemFont(type == ButtonType::System ? 15 : 18));
    m_titleLabel->setHidden(true);
    addSubview(m_imageView);
    addSubview(m_titleLabel);
    // Normal always gets a colour here; for Custom it is the only one, so its other states fall
    // back to white until set.
    m_titleColors[ControlState::Normal] = type == ButtonType::System ? kSystemTint : Color::white();
    if (type == ButtonType::System) {
        m_titleColors[ControlState::Highlighted] = kSystemTint.withAlpha(0.2);
        m_titleColors[ControlState::Disabled] = Color::white(0.5, 0.5);
    }
}

template <typename T>
std::optional<T> Button::lookup(const std::map<unsigned, T>& values, unsigned state)
{
    // Tried in turn: the exact mask, then each of Selected, Highlighted and Disabled whose bit is
    // set in it, then Normal. For Selected|Highlighted the combined key comes first, then
    // Selected, then Highlighted; Disabled is skipped.
    const unsigned order[] = { state, ControlState::Selected, ControlState::Highlighted, ControlState::Disabled };
    for (unsigned candidate : order) {
        if (candidate != state && (state & candidate) == 0)
            continue;
        if (auto it = values.find(candidate); it != values.end())
            return it->second;
    }
    if (auto it = values.find(ControlState::Normal); it != values.end())
        return it->second;
    return std::nullopt;
}

void Button::setTitle(const std::string& title, unsigned state)
{
    // An empty title is stored like any other: in that state it hides the label instead of falling
    // back.
    m_titles[state] = title;
    refreshContent();
}

void Button::setTitleColor(const Color& color, unsigned state)
{
    m_titleColors[state] = color;
    refreshContent();
}

void Button::setImage(std::shared_ptr<Image> image, unsigned state)
{
    // A null image removes the entry, so the state falls back to another one rather than showing
    // nothing.
    if (image)
        m_images[state] = std::move(image);
    else
        m_images.erase(state);
    refreshContent();
}

void Button::setBackgroundImage(std::shared_ptr<Image> image, unsigned state)
{
    if (image)
        m_backgroundImages[state] = std::move(image);
    else
        m_backgroundImages.erase(state);
    // The background is painted in draw, not by a subview, so only a redraw is needed.
    setNeedsDisplay();
}

std::optional<std::string> Button::titleForState(unsigned state) const
{
    if (auto it = m_titles.find(state); it != m_titles.end())
        return it->second;
    return std::nullopt;
}

std::shared_ptr<Image> Button::imageForState(unsigned state) const
{
    auto it = m_images.find(state);
    return it != m_images.end() ? it->second : nullptr;
}

std::shared_ptr<Image> Button::backgroundImageForState(unsigned state) const
{
    auto it = m_backgroundImages.find(state);
    return it != m_backgroundImages.end() ? it->second : nullptr;
}

std::string Button::currentTitle() const
{
    return lookup(m_titles, state()).value_or(std::string());
}

Color Button::currentTitleColor() const
{
    return lookup(m_titleColors, state()).value_or(Color::white());
}

std::shared_ptr<Image> Button::currentImage() const
{
    return lookup(m_images, state()).value_or(nullptr);
}

std::shared_ptr<Image> Button::currentBackgroundImage() const
{
    return lookup(m_backgroundImages, state()).value_or(nullptr);
}

void Button::stateDidChange()
{
    refreshContent();
}

void Button::refreshContent()
{
    const std::string title = currentTitle();
    m_titleLabel->setText(title);
    m_titleLabel->setTextColor(currentTitleColor());
    // Each subview shows only while it has something: an empty title or a missing image hides it.
    m_titleLabel->setHidden(title.empty());
    auto image = currentImage();
    m_imageView->setImage(image);
    m_imageView->setHidden(!image);
    setNeedsLayout();
}

Size Button::sizeThatFits(Size) const
{
    const std::string title = currentTitle();
    const Size titleSize = title.empty() ? Size {} : TextLayout(title, m_titleLabel->font()).size();
    const auto image = currentImage();
    const Size imageSize = image ? image->size() : Size {};
    // Side by side, so widths add and the taller sets the height: a 60x18 title and a 20x20 image
    // with 5-point content insets all round give 80x30.
    Size content { titleSize.width + imageSize.width, std::max(titleSize.height, imageSize.height) };
    content.width += m_contentEdgeInsets.left + m_contentEdgeInsets.right;
    content.height += m_contentEdgeInsets.top + m_contentEdgeInsets.bottom;
    // A background image acts as a minimum size, and a System button is never shorter than 30
    // points.
    if (auto background = currentBackgroundImage()) {
        content.width = std::max(content.width, background->size().width);
        content.height = std::max(content.height, background->size().height);
    }
    if (m_type == ButtonType::System)
        content.height = std::max(content.height, 30.0);
    return content;
}

void Button::layoutSubviews()
{
    const Rect area = bounds().inset(m_contentEdgeInsets);
    const std::string title = currentTitle();
    const auto image = currentImage();
    Size imageSize = image ? image->size() : Size {};
    Size titleSize = title.empty() ? Size {} : TextLayout(title, m_titleLabel->font()).size();
    // The title gives way when both do not fit.
    titleSize.width = std::max(0.0, std::min(titleSize.width, area.width() - imageSize.width));
    titleSize.height = std::min(titleSize.height, std::max(area.height(), titleSize.height));

    const bool fillH = contentHorizontalAlignment() == ContentHorizontalAlignment::Fill;
    const bool fillV = contentVerticalAlignment() == ContentVerticalAlignment::Fill;
    // Filling horizontally, a lone image stretches across the area, while a title takes whatever
    // width the image leaves.
    if (fillH && image && title.empty())
        imageSize.width = area.width();
    if (fillH && !title.empty())
        titleSize.width = std::max(0.0, area.width() - imageSize.width);
    const double total = imageSize.width + titleSize.width;
    double x = area.x();
    switch (contentHorizontalAlignment()) {
    // The pair is placed as a whole: 60 points of content in a 100-point area start 20 in when
    // centred, 40 when right-aligned.
    case ContentHorizontalAlignment::Center: x += (area.width() - total) / 2; break;
    case ContentHorizontalAlignment::Right: x += area.width() - total; break;
    default: break;
    }
    // Each piece is placed on its own height, so a short title and a tall image are centred
    // separately.
    auto yFor = [&](double h) {
        switch (contentVerticalAlignment()) {
        case ContentVerticalAlignment::Top: return area.y();
        case ContentVerticalAlignment::Bottom: return area.maxY() - h;
        case ContentVerticalAlignment::Fill: return area.y();
        default: return area.y() + (area.height() - h) / 2;
        }
    };
    if (fillV) {
        // Both stretch to the area height; with no image its frame stays 0 high.
        imageSize.height = image ? area.height() : 0;
        titleSize.height = area.height();
    }
    const Rect imageRect { x, yFor(imageSize.height), imageSize.width, imageSize.height };
    const Rect titleRect { x + imageSize.width, yFor(titleSize.height), titleSize.width, titleSize.height };
    // Any fill alignment scales the image to its frame; otherwise it keeps its natural size,
    // centred.
    m_imageView->setContentMode(fillH || fillV ? ContentMode::ScaleToFill : ContentMode::Center);
    // Edge insets apply after placement, so each one moves or shrinks only its own frame.
    m_imageView->setFrame(imageRect.inset(m_imageEdgeInsets));
    m_titleLabel->setFrame(titleRect.inset(m_titleEdgeInsets));
    m_titleLabel->setTextAlignment(TextAlignment::Center);
}

void Button::draw(Canvas& canvas, const Rect& rect)
{
    (void)rect;
    // Title and image are subviews and are not painted here.
    if (auto background = currentBackgroundImage())
        canvas.drawImage(*background, bounds());
}

} // namespace ui
