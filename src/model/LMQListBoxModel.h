/*
 * Declares the box/list reply record: a single list of box records, with const, mutable and
 * replacing access.
 */
#pragma once

#include "model/JSONList.h"
#include "model/JSONRecord.h"
#include "model/LMQBoxModel.h"

#include <string>

// The user's boxes (box/list reply body).
class LMQListBoxModel : public JSONRecord<LMQListBoxModel> {
public:
    const JSONFieldTable& jsonFields() const override;

    const JSONList<LMQBoxModel>& list() const { return m_list; }
    // Returns the member itself, so changes made through it stay in this record.
    JSONList<LMQBoxModel>& list() { return m_list; }
    void setList(JSONList<LMQBoxModel> list) { m_list = std::move(list); }

private:
    JSONList<LMQBoxModel> m_list;
};
