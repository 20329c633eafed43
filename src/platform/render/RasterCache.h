#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace ui {
class Image;
class Responder;
class View;
} // namespace ui

namespace render {

// The pictures of views drawn as one (View::shouldRasterize), each kept
// while its subtree looks the same; past a budget of pixels the least
// recently used go. Main thread.
class RasterCache {
public:
    // What a picture was made for.
    struct Key {
        ui::Rect bounds;
        double scale { 0 };
        ui::Color background;
        std::uint64_t look { 0 };
        bool operator==(const Key&) const = default;
    };
    struct Found {
        // A picture was made (or found unusable) for the key.
        bool known { false };
        // Null when the subtree cannot be shown as one picture.
        std::shared_ptr<ui::Image> picture;
    };

    static constexpr std::size_t kBudgetBytes = 48u << 20;
    explicit RasterCache(std::size_t budgetBytes = kBudgetBytes) : m_budget(budgetBytes) {}

    Found find(const ui::View& view, const Key& key);
    // `picture` null: the subtree is painted as usual while the key holds.
    void store(const ui::View& view, const Key& key, std::shared_ptr<ui::Image> picture);
    std::size_t bytes() const { return m_bytes; }

private:
    struct Entry {
        std::weak_ptr<const ui::Responder> view;
        Key key;
        std::shared_ptr<ui::Image> picture;
        std::size_t bytes { 0 };
        std::uint64_t used { 0 };
    };
    void dropPast(const ui::View* keep);

    std::unordered_map<const ui::View*, Entry> m_entries;
    std::size_t m_budget;
    std::size_t m_bytes { 0 };
    std::uint64_t m_uses { 0 };
};

} // namespace render
