#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace ui {
class ActivityIndicator;
class Label;
}

// The player's message in the middle of the video: a spinner over a short
// text ("bubble"), both shown while a message is up.
class PlayerBubble : public ui::View {
public:
    // Centred on `centre`.
    static std::shared_ptr<PlayerBubble> create(ui::Point centre);

    void show(const std::string& message);
    void hide();
    bool isShown() const;
    // Changes the text of a shown message.
    void update(const std::string& message);

protected:
    using ui::View::View;
    void didCreate() override;

private:
    std::shared_ptr<ui::ActivityIndicator> m_activityView;
    std::shared_ptr<ui::Label> m_bubbleMsgLbl;
};
