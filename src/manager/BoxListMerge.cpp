/*
 * Merges incoming boxes into a listed vector through one hash index from id to box: boxes whose id
 * is known update the indexed box in place, and new ones are gathered, then put in front.
 */
#include "manager/BoxListMerge.h"

#include "model/LMQBoxModel.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

void mergeBoxes(std::vector<std::shared_ptr<LMQBoxModel>>& listed,
    const std::vector<std::shared_ptr<LMQBoxModel>>& boxes)
{
    std::unordered_map<std::int64_t, LMQBoxModel*> byId;
    byId.reserve(listed.size() + boxes.size());
    for (const auto& box : listed)
        byId.emplace(box->id(), box.get()); // the first of an id stays
    std::vector<std::shared_ptr<LMQBoxModel>> added;
    for (const auto& box : boxes) {
        if (!box)
            continue;
        // A new box enters the index too, so a later box of the same id in boxes updates it
        // instead of being added twice.
        auto [known, isNew] = byId.emplace(box->id(), box.get());
        if (isNew) {
            added.push_back(box);
            continue;
        }
        LMQBoxModel& target = *known->second;
        target.setStatus(box->status());
        target.setName(box->name());
        target.setQrcode_id(box->qrcode_id());
        target.setType(box->type());
    }
    if (added.empty())
        return;
    // Reversed so that the last new box leads: new boxes A, B, C with listed [X] give [C, B, A,
    // X].
    std::reverse(added.begin(), added.end());
    added.insert(added.end(), listed.begin(), listed.end());
    listed = std::move(added);
}
