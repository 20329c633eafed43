#pragma once

#include "model/JSONList.h"
#include "model/JSONRecord.h"
#include "model/LMQItemDataModel.h"

#include <string>

// One catalogue source of the on-demand tab.
class LMQItemModel : public JSONRecord<LMQItemModel> {
public:
    const JSONFieldTable& jsonFields() const override;

    // The source value sent with its requests.
    const std::string& source() const { return m_source; }
    void setSource(std::string source) { m_source = std::move(source); }
    // Section title.
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    // Its categories.
    const JSONList<LMQItemDataModel>& cates() const { return m_cates; }
    JSONList<LMQItemDataModel>& cates() { return m_cates; }
    void setCates(JSONList<LMQItemDataModel> cates) { m_cates = std::move(cates); }

private:
    std::string m_source;
    std::string m_name;
    JSONList<LMQItemDataModel> m_cates;
};
