#pragma once

#include "model/JSONList.h"
#include "model/JSONRecord.h"
#include "model/LMQLiveListBill.h"
#include "model/LMQLiveMode.h"
#include "model/LMQLiveType.h"

#include <cstdint>
#include <string>

// One live channel.
class LMQLiveItemModel : public JSONRecord<LMQLiveItemModel> {
public:
    const JSONFieldTable& jsonFields() const override;

    // Channel id.
    const std::string& id() const { return m_id; }
    void setId(std::string id) { m_id = std::move(id); }
    // Channel name.
    const std::string& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    // Programme on now.
    const std::string& current() const { return m_current; }
    void setCurrent(std::string current) { m_current = std::move(current); }
    // Programme that follows.
    const std::string& next() const { return m_next; }
    void setNext(std::string next) { m_next = std::move(next); }
    // Channel group, an LMQLiveType.
    std::int64_t type() const { return m_type; }
    void setType(std::int64_t type) { m_type = type; }
    // Where it plays, an LMQLiveMode.
    std::int64_t mode() const { return m_mode; }
    void setMode(std::int64_t mode) { m_mode = mode; }
    // Channel icon URL.
    const std::string& image() const { return m_image; }
    void setImage(std::string image) { m_image = std::move(image); }
    // The programme guide by day, filled in by the live channel page.
    const JSONList<LMQLiveListBill>& bill() const { return m_bill; }
    JSONList<LMQLiveListBill>& bill() { return m_bill; }
    void setBill(JSONList<LMQLiveListBill> bill) { m_bill = std::move(bill); }

private:
    std::string m_id;
    std::string m_title;
    std::string m_current;
    std::string m_next;
    std::int64_t m_type { 0 };
    std::int64_t m_mode { 0 };
    std::string m_image;
    JSONList<LMQLiveListBill> m_bill;
};
