#pragma once

#include "viewcontroller/player/NotRespondView.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace ui {
class Button;
class ImageView;
class Label;
}

// The player's top bar, kHeight points high: the back button ("back"), the
// programme's title ("title") followed by the episode's name ("episodeName"),
// and for a programme the drop-down buttons of the source ("sourceButton",
// its name "sourceName", its arrow "sourceArrow"), the quality
// ("qualityButton", "qualityName", "qualityArrow") and, unless the programme
// is one episode, the episodes ("episodesButton", "episodesArrow"). An
// arrow's tag is 1 while its panel is open.
class PlayerHeadBar : public NotRespondView {
public:
    static constexpr double kHeight = 50;

    enum class Choice { Source = 0, Quality = 1, Episodes = 2 };
    static constexpr std::size_t kChoices = 3;

    struct Content {
        bool live { false };
        // One episode: no episode button.
        bool single { false };
        std::string title;
        std::string episodeName;
        std::string sourceName;
    };

    // Told of the taps on the bar.
    struct Events {
        // The back button.
        std::function<void()> backTapped;
        // A drop-down button.
        std::function<void(Choice choice)> choiceTapped;
    };

    static std::shared_ptr<PlayerHeadBar> create(const ui::Rect& frame, const Content& content, Events events);

    const std::string& episodeName() const;
    // The name follows the title.
    void setEpisodeName(const std::string& name);
    void setSourceName(const std::string& name);
    void setQualityName(const std::string& name);
    // The source and quality buttons.
    void setSourceChoicesHidden(bool hidden);
    // The three drop-down buttons.
    void setChoicesEnabled(bool enabled);
    bool isOpen(Choice choice) const;
    void setOpen(Choice choice, bool open);
    // The back button in `view`'s coordinates.
    ui::Rect backFrameIn(const ui::View* view) const;

protected:
    PlayerHeadBar(const ui::Rect& frame, Content content, Events events);
    void didCreate() override;

private:
    struct Item {
        std::shared_ptr<ui::Button> button;
        std::shared_ptr<ui::Label> label;
        std::shared_ptr<ui::ImageView> arrow;
    };

    Item makeChoice(double x, Choice choice, const std::string& text, bool highlighted, const std::string& name);
    void layoutTitle();
    const Item& item(Choice choice) const { return m_items[static_cast<std::size_t>(choice)]; }

    // What the bar is built with.
    Content m_content;
    Events m_events;
    std::shared_ptr<ui::Button> m_backBtn;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::Label> m_seriesNumberLabel;
    std::array<Item, kChoices> m_items;
};
