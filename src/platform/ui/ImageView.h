#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <memory>

namespace ui {

// Shows an image by its content mode (scale-to-fill by default). Takes no
// touches unless asked to, and draws outside its bounds for aspect-fill
// unless clipsToBounds.
class ImageView : public View {
public:
    static std::shared_ptr<ImageView> create(const Rect& frame = {});
    static std::shared_ptr<ImageView> create(std::shared_ptr<Image> image);

    const std::shared_ptr<Image>& image() const { return m_image; }
    void setImage(std::shared_ptr<Image> image) { assignDisplayed(m_image, std::move(image)); }
    const std::shared_ptr<Image>& highlightedImage() const { return m_highlightedImage; }
    void setHighlightedImage(std::shared_ptr<Image> image) { assignDisplayed(m_highlightedImage, std::move(image)); }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted) { assignDisplayed(m_highlighted, highlighted); }
    // The image drawn now.
    std::shared_ptr<Image> displayedImage() const;

    Size sizeThatFits(Size size) const override;
    void draw(Canvas& canvas, const Rect& rect) override;
    bool paintsOpaquely() const override;
    bool coversNearestPixels(double scaleX, double scaleY) const override;

protected:
    explicit ImageView(const Rect& frame = {});

private:
    std::shared_ptr<Image> m_image;
    std::shared_ptr<Image> m_highlightedImage;
    bool m_highlighted { false };
};

} // namespace ui
