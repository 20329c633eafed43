/*
 * Declares the index/list reply record: banners and sections, each a list of records, so that one
 * fromJSON call on the reply body covers the whole nested home page.
 */
#pragma once

#include "model/JSONList.h"
#include "model/JSONRecord.h"
#include "model/LMQHomeADModel.h"
#include "model/LMQHomeCateModel.h"

#include <string>

// The home page (index/list reply body).
class LMQHomeModel : public JSONRecord<LMQHomeModel> {
public:
    const JSONFieldTable& jsonFields() const override;

    // Banner carousel entries.
    const JSONList<LMQHomeADModel>& adList() const { return m_adList; }
    JSONList<LMQHomeADModel>& adList() { return m_adList; }
    void setAdList(JSONList<LMQHomeADModel> adList) { m_adList = std::move(adList); }
    // Home sections, in display order.
    const JSONList<LMQHomeCateModel>& cateList() const { return m_cateList; }
    // The mutable overloads hand out the member itself, so edits made through them change this
    // record.
    JSONList<LMQHomeCateModel>& cateList() { return m_cateList; }
    void setCateList(JSONList<LMQHomeCateModel> cateList) { m_cateList = std::move(cateList); }

private:
    JSONList<LMQHomeADModel> m_adList;
    JSONList<LMQHomeCateModel> m_cateList;
};
