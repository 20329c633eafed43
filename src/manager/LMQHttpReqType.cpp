/*
 * Maps each request type number to its API path with a switch. The paths are relative segments
 * with no leading slash, and any number the enum does not name falls through to a null result.
 */
#include "manager/LMQHttpReqType.h"

const char* LMQHttpReqTypePath(std::int32_t type)
{
    switch (type) {
    case LMQTypeNewUser: return "user/add";
    case LMQTypeGetIndexList: return "index/list";
    case LMQTypeGetVODIndex: return "vod/index";
    case LMQTypeGetVODDCateItem: return "vod/list";
    case LMQTypeGetVODDetail: return "vod/detail";
    case LMQTypeGetLiveList: return "live/list";
    case LMQTypeGetLiveBill: return "live/bill";
    case LMQTypeSearch: return "search";
    case LMQTypeGetBoxList: return "box/list";
    case LMQTypeAddBox: return "box/add";
    case LMQTypeRenameBox: return "box/rename";
    case LMQTypeConnectBox: return "box/connect";
    case LMQTypeDeleteBox: return "box/delete";
    case LMQTypeDisconnectBox: return "box/disconnect";
    case LMQTypeGetPlayHistory: return "history/list";
    case LMQTypeAddPlayHistory: return "history/add";
    case LMQTypeGetCityList: return "city/list";
    case LMQTypeGetVODSeries: return "vod/series";
    case LMQTypeGetVODPrice: return "vod/price";
    case LMQTypeGetVODUrl: return "vod/url";
    case LMQTypeRemoteKey: return "remote/key";
    case LMQTypeRemoteSwitching: return "remote/switching";
    case LMQTypeGetPhotoList: return "photo/list";
    case LMQTypeDeletePhoto: return "photo/delete";
    case LMQTypeGetVersion: return "version";
    }
    // Reached for 23 and for every other number the switch does not list, so a caller has to treat
    // null as an unknown type.
    return nullptr;
}
