/*
 * Maps one search source, with name and source as optional text, and turns a login "conditions"
 * array into a list of these records.
 */
#include "model/LMQSearchSourceModel.h"

#include "model/JSONList.h"

const JSONFieldTable& LMQSearchSourceModel::jsonFields() const
{
    static const JSONFieldTable table {
        JSONField::text("name", &LMQSearchSourceModel::m_name, JSONPresence::Optional),
        JSONField::text("source", &LMQSearchSourceModel::m_source, JSONPresence::Optional),
    };
    return table;
}

// Loads the array into a temporary JSONList's storage and returns its records, so the entries are
// filtered and mapped as any record list is.
std::vector<std::shared_ptr<LMQSearchSourceModel>> LMQSearchSourceModel::listOf(const Json& conditions)
{
    JSONList<LMQSearchSourceModel> list;
    list.storage().assignJSON(conditions);
    return list.records();
}
