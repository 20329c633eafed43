#pragma once

#include <memory>
#include <vector>

class LMQBoxModel;

// Adds `boxes` to the box list `listed` as if each were added in turn: a box
// whose id is listed already hands its status, name, qrcode_id and type to
// the first listed box of that id (the given object itself is not kept);
// any other box goes to the front, so the last new box leads. Null entries
// are skipped. One pass through an index of the ids, however long the lists.
void mergeBoxes(std::vector<std::shared_ptr<LMQBoxModel>>& listed,
    const std::vector<std::shared_ptr<LMQBoxModel>>& boxes);
