#pragma once

#include <cstdint>

// The API requests, one path under orvel-web/api/ each. The numbers are also
// the "type" of the reply cache, so they never change; there is no 23.
enum LMQHttpReqType : std::int32_t {
    LMQTypeNewUser = 1,
    LMQTypeGetIndexList = 2,
    LMQTypeGetVODIndex = 3,
    LMQTypeGetVODDCateItem = 4,
    LMQTypeGetVODDetail = 5,
    LMQTypeGetLiveList = 6,
    LMQTypeGetLiveBill = 7,
    LMQTypeSearch = 8,
    LMQTypeGetBoxList = 9,
    LMQTypeAddBox = 10,
    LMQTypeRenameBox = 11,
    LMQTypeConnectBox = 12,
    LMQTypeDeleteBox = 13,
    LMQTypeDisconnectBox = 14,
    LMQTypeGetPlayHistory = 15,
    LMQTypeAddPlayHistory = 16,
    LMQTypeGetCityList = 17,
    LMQTypeGetVODSeries = 18,
    LMQTypeGetVODPrice = 19,
    LMQTypeGetVODUrl = 20,
    LMQTypeRemoteKey = 21,
    LMQTypeRemoteSwitching = 22,
    LMQTypeGetPhotoList = 24,
    LMQTypeDeletePhoto = 25,
    LMQTypeGetVersion = 26,
};

// The path of a request type below orvel-web/api/ ("box/rename"), or null
// for a number that is no request type.
const char* LMQHttpReqTypePath(std::int32_t type);
