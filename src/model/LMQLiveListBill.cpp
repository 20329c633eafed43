/*
 * Maps one channel-day guide from the optional list key; billFlag has no member pointer, so the
 * table never sets it.
 */
#include "model/LMQLiveListBill.h"

const JSONFieldTable& LMQLiveListBill::jsonFields() const
{
    static const JSONFieldTable table {
        JSONField::notFromJSON("billFlag"),
        JSONField::list("list", &LMQLiveListBill::m_list, JSONPresence::Optional),
    };
    return table;
}
