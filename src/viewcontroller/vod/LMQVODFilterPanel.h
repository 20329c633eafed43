#pragma once

#include "additions/Json.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class LMQCateModel;
class LMQConditionButton;

// The filter panel of a category's title list: a row of values for each of
// the category's condition rows and, when it has sort orders, a row "排序:"
// of them, each row scrolling sideways over a separator. The first value of
// each row starts chosen; choosing another tells the list (Events).
// The choices make the request's "conditions" and "order".
//
// Identifier: "filterPanel".
class LMQVODFilterPanel : public ui::View {
public:
    static constexpr double kRowHeight = 40;

    // What the title list hears of its panel.
    struct Events {
        // A value other than the chosen one of its row was chosen.
        std::function<void()> choiceChanged;
    };

    static std::shared_ptr<LMQVODFilterPanel> create(const ui::Rect& frame, Events events);

    // A category opens: its rows are to be built again and only its first
    // sort order (from `model`, when it has one) is chosen.
    void reset(const std::shared_ptr<LMQCateModel>& model);
    // Builds the rows of `model`'s conditions, the first value of each
    // chosen, and takes their height.
    void build(const std::shared_ptr<LMQCateModel>& model);
    // Whether the rows were built since the category opened.
    bool isBuilt() const { return m_built; }

    // The request's "conditions" (one {"field", "id"} per chosen row, in the
    // rows' order, the sort row last as "orders") and "order" (the integer
    // the sort choice's id starts with, after white space: 0 without a
    // choice or when the id does not start with a number).
    Json requestConditions() const;
    long requestOrder() const;
    // The chosen value of a row: {id, name}.
    std::optional<std::pair<std::string, std::string>> selection(const std::string& field) const;
    // The buttons of a row, in order.
    std::vector<std::shared_ptr<LMQConditionButton>> conditionButtons(const std::string& field) const;

protected:
    LMQVODFilterPanel(const ui::Rect& frame, Events events);
    void didCreate() override;

private:
    struct Selection {
        std::string field;
        std::string id;
        std::string name;
    };
    struct ConditionRow {
        std::string field;
        std::vector<std::shared_ptr<LMQConditionButton>> buttons;
    };

    void addRow(const std::string& field, const std::vector<std::pair<std::string, std::string>>& values, double x,
                double y);
    void addSeparator(double y);
    void choose(LMQConditionButton& sender);
    Selection* selectionFor(const std::string& field);

    Events m_events;
    bool m_built { false };
    std::vector<ConditionRow> m_rows;
    std::vector<Selection> m_chosen;
};
