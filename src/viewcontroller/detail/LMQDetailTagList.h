#pragma once

#include "platform/ui/ScrollView.h"

#include <memory>
#include <string>
#include <vector>

class CDetailLabel;

// The tags of a title beside its poster, one a line in white, scrolling
// when there are more than fit. A tag too long for its line takes a tap:
// it opens to its full height and pushes the tags below down, and a second
// tap closes it. Lengths are design points scaled by designScale().
class LMQDetailTagList : public ui::ScrollView {
public:
    static std::shared_ptr<LMQDetailTagList> create(const ui::Rect& frame);

    void setTags(const std::vector<std::string>& tags);

protected:
    explicit LMQDetailTagList(const ui::Rect& frame);
    void didCreate() override;

private:
    void toggle(CDetailLabel& tapped);

    std::vector<std::shared_ptr<CDetailLabel>> m_labels;
};
