/*
 * Maps one quality variant or video source: name, rateCode, icon and price as optional text, and
 * its episodes as an optional nested series list.
 */
#include "model/LMQShowRatesModel.h"

const JSONFieldTable& LMQShowRatesModel::jsonFields() const
{
    static const JSONFieldTable table {
        JSONField::text("name", &LMQShowRatesModel::m_name, JSONPresence::Optional),
        JSONField::text("rateCode", &LMQShowRatesModel::m_rateCode, JSONPresence::Optional),
        JSONField::text("icon", &LMQShowRatesModel::m_icon, JSONPresence::Optional),
        JSONField::text("price", &LMQShowRatesModel::m_price, JSONPresence::Optional),
        JSONField::list("series", &LMQShowRatesModel::m_series, JSONPresence::Optional),
    };
    return table;
}
