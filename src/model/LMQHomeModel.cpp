/*
 * Maps the home page from two required lists: adList of banners and cateList of sections.
 */
#include "model/LMQHomeModel.h"

const JSONFieldTable& LMQHomeModel::jsonFields() const
{
    static const JSONFieldTable table {
        JSONField::list("adList", &LMQHomeModel::m_adList, JSONPresence::Required),
        JSONField::list("cateList", &LMQHomeModel::m_cateList, JSONPresence::Required),
    };
    return table;
}
