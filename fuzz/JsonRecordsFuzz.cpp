// Reply bodies and cached texts reach every record class: any bytes, parsed
// or given as text, must map to a record or to none without a fault, and a
// record that maps must write out text that maps back to the same record.
#include "additions/DictionaryToString.h"
#include "additions/StringtoJSONObject.h"
#include "model/LMQBoxModel.h"
#include "model/LMQBoxNameModel.h"
#include "model/LMQCateItemModel.h"
#include "model/LMQCateModel.h"
#include "model/LMQCityDistrictModel.h"
#include "model/LMQCityItemModel.h"
#include "model/LMQCityModel.h"
#include "model/LMQConditionItemModel.h"
#include "model/LMQConditionListModel.h"
#include "model/LMQConditionModel.h"
#include "model/LMQHomeADModel.h"
#include "model/LMQHomeCateModel.h"
#include "model/LMQHomeItemCateModel.h"
#include "model/LMQHomeModel.h"
#include "model/LMQItemDataModel.h"
#include "model/LMQItemModel.h"
#include "model/LMQLink.h"
#include "model/LMQListBoxModel.h"
#include "model/LMQLiveBillModel.h"
#include "model/LMQLiveDateModel.h"
#include "model/LMQLiveItemModel.h"
#include "model/LMQLiveListBill.h"
#include "model/LMQLiveModel.h"
#include "model/LMQOrdersModel.h"
#include "model/LMQPhotoItemModel.h"
#include "model/LMQPlayHistoryItemModel.h"
#include "model/LMQPlayHistoryListModel.h"
#include "model/LMQPlayHistoryModel.h"
#include "model/LMQPlayUrlItemModel.h"
#include "model/LMQPlayUrlModel.h"
#include "model/LMQSearchItemModel.h"
#include "model/LMQSearchModel.h"
#include "model/LMQSearchSourceModel.h"
#include "model/LMQSeriesModel.h"
#include "model/LMQShowDetailModel.h"
#include "model/LMQShowPlayModel.h"
#include "model/LMQShowRatesModel.h"
#include "model/LMQVODModel.h"
#include "model/LMQVersionModel.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

template <class T>
void checkRecord(const std::shared_ptr<T>& record)
{
    if (!record)
        return;
    // Writing reads every list element, so each one is converted here.
    const Json written = record->toDictionary();
    const auto again = T::fromJSONString(record->toJSONString());
    if (!again || again->toDictionary() != written)
        std::abort();
}

// The value itself, the body of a reply envelope and the first element of a
// list each get a chance to be the record's object.
template <class T>
void mapRecord(const Json& value)
{
    checkRecord(T::fromJSON(value));
    if (value.is_object() && value.contains("body"))
        checkRecord(T::fromJSON(value["body"]));
    if (value.is_array() && !value.empty())
        checkRecord(T::fromJSON(value.front()));
}

template <class... T>
void mapEveryRecord(const Json& value)
{
    (mapRecord<T>(value), ...);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The text path once (cached texts are read this way), the parsed value
    // for every class.
    checkRecord(LMQShowDetailModel::fromJSONString(text));
    const Json value = toJSONObject(text);
    if (value.is_null())
        return 0;
    (void)toString(value);
    mapEveryRecord<
        LMQBoxModel,
        LMQBoxNameModel,
        LMQCateItemModel,
        LMQCateModel,
        LMQCityDistrictModel,
        LMQCityItemModel,
        LMQCityModel,
        LMQConditionItemModel,
        LMQConditionListModel,
        LMQConditionModel,
        LMQHomeADModel,
        LMQHomeCateModel,
        LMQHomeItemCateModel,
        LMQHomeModel,
        LMQItemDataModel,
        LMQItemModel,
        LMQLink,
        LMQListBoxModel,
        LMQLiveBillModel,
        LMQLiveDateModel,
        LMQLiveItemModel,
        LMQLiveListBill,
        LMQLiveModel,
        LMQOrdersModel,
        LMQPhotoItemModel,
        LMQPlayHistoryItemModel,
        LMQPlayHistoryListModel,
        LMQPlayHistoryModel,
        LMQPlayUrlItemModel,
        LMQPlayUrlModel,
        LMQSearchItemModel,
        LMQSearchModel,
        LMQSearchSourceModel,
        LMQSeriesModel,
        LMQShowDetailModel,
        LMQShowPlayModel,
        LMQShowRatesModel,
        LMQVODModel,
        LMQVersionModel>(value);
    return 0;
}
