#pragma once

#include "manager/LMQRemoteKey.h"

// A screen that sends remote keys: told how its key ended.
class LMQRemoteManagerDelegate {
public:
    virtual ~LMQRemoteManagerDelegate() = default;
    // `key` is the code of the key whose answer arrived; `SuccF` is true when
    // the request succeeded (HTTP success and result code 1).
    virtual void remoteKeyResult(LMQRemoteKey key, bool SuccF) = 0;
};
