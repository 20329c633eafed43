#pragma once

#include <cstdint>
#include <string>

class LMQBoxModel;

// What the user asks of a row of the box list, for the box the row shows.
class LMQBoxRowsDelegate {
public:
    virtual ~LMQBoxRowsDelegate() = default;

    // A tap out of edit mode: connect the box, or disconnect it when it is.
    virtual void boxRowTapped(const LMQBoxModel& box) = 0;
    // "重命名", and a name typed (not empty; as typed).
    virtual void boxRenameChosen(std::int64_t boxId, const std::string& name) = 0;
    // "删除", and confirmed.
    virtual void boxDeleteChosen(std::int64_t boxId) = 0;
};
