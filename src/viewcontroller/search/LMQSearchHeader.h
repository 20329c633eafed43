#pragma once

#include "platform/core/Creatable.h"
#include "platform/ui/PopTipViewDelegate.h"
#include "platform/ui/TextFieldDelegate.h"
#include "viewcontroller/search/LMQSearchSource.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace ui {
class Button;
class Label;
class PopTipView;
class TextField;
class View;
}
class PopoverView;

// The search screen's header: the search box (the chosen source with a
// drop-down arrow, the keyword field, a small voice button) and "取消".
//
// The keyword is at most kMaxKeywordLength UTF-16 units long as typed: an
// edit that starts within them is taken whatever it inserts (a pasted title
// stays whole); one that starts further on is refused with the bubble
// "输入过长", unless it shortens the keyword, so that an over-long one can
// still be cut back from its end.
//
// A tap on the source opens the server's list of sources (the conditions)
// with the chosen one highlighted; a tap on one chooses it.
//
// The source label is "source", its arrow "sourceArrow" (tag 1 while the list
// is open), the list "sources", the field "keyword", the voice button
// "voice" and "取消" "cancel". The screen keeps the header.
class LMQSearchHeader : public ui::TextFieldDelegate,
                        public ui::PopTipViewDelegate,
                        public core::Creatable<LMQSearchHeader> {
public:
    // The longest keyword, in UTF-16 units.
    static constexpr long kMaxKeywordLength = 21;

    // What the search screen hears of its header.
    struct Events {
        // The keyword field's search key with a keyword (its blanks trimmed, not empty).
        std::function<void(const std::string& keyword)> keywordSubmitted;
        // The field's clear button.
        std::function<void()> keywordCleared;
        // A source was picked from the list (the label shows it already).
        std::function<void()> sourcePicked;
        // The small voice button.
        std::function<void()> voiceTapped;
        // "取消".
        std::function<void()> cancelTapped;
    };

    // Builds the header into `root` (`width` wide) and hands the screen's
    // view that bubbles are shown in.
    static std::shared_ptr<LMQSearchHeader> create(ui::View& root, double width, std::weak_ptr<ui::View> bubbleHost,
        Events events);
    ~LMQSearchHeader() override;

    const std::shared_ptr<ui::TextField>& field() const { return m_field; }

    // The chosen source's index (LMQSearchSource) and its row kind.
    unsigned long chosenIndex() const { return m_chosenIndex; }
    LMQSearchSource::ShowType chosenShowType() const { return LMQSearchSource::showTypeForIndex(m_chosenIndex); }
    std::string chosenSource() const { return LMQSearchSource::sourceForIndex(m_chosenIndex); }
    // Chooses the source of that index and shows its name.
    void choose(unsigned long index);
    // Shows the chosen source's name again.
    void showChosen();

    // A bubble pointing at `view`; while one shows, only its text changes.
    void showTip(const std::shared_ptr<ui::View>& view, const std::string& text, bool dismissTapAnywhere);

    bool shouldReturn(ui::TextField& field) override;
    bool shouldClear(ui::TextField& field) override;
    bool shouldChangeCharacters(ui::TextField& field, ui::TextRange range, const std::string& replacement) override;
    void popTipViewWasDismissedByUser(ui::PopTipView& popTipView) override;

protected:
    // Lays the views into `root`; didCreate wires them to the header.
    LMQSearchHeader(ui::View& root, double width, std::weak_ptr<ui::View> bubbleHost, Events events);
    void didCreate() override;

private:
    void build(ui::View& root, double width);
    void togglePicker();
    void closePicker();
    void showSourceName(const std::string& name);

    std::weak_ptr<ui::View> m_bubbleHost;
    Events m_events;
    std::size_t m_chosenIndex { 0 };
    std::shared_ptr<ui::Label> m_sourceLabel;
    std::shared_ptr<ui::Button> m_arrowBtn;
    std::shared_ptr<ui::TextField> m_field;
    std::shared_ptr<ui::Button> m_voiceBtn;
    std::shared_ptr<ui::Button> m_cancelBtn;
    std::shared_ptr<ui::PopTipView> m_popTipView;
    std::shared_ptr<PopoverView> m_popoverView;
};
