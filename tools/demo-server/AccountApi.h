#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>

using Json = nlohmann::json;

class DemoCatalog;
class DemoState;
struct ApiCall;
struct DemoUser;
struct DemoWorld;

// The requests that read or change a user's state: device login, boxes,
// play history, remote keys and switching, the family album, and the city
// list and version (which need no state but belong to the account side).
// Each returns the reply body or throws ApiError.
class AccountApi {
public:
    AccountApi(const DemoCatalog& catalog, DemoState& state);

    Json userAdd(const ApiCall& call);         // user/add
    Json boxList(const ApiCall& call);         // box/list
    Json boxAdd(const ApiCall& call);          // box/add
    Json boxRename(const ApiCall& call);       // box/rename
    Json boxConnect(const ApiCall& call);      // box/connect
    Json boxDelete(const ApiCall& call);       // box/delete
    Json boxDisconnect(const ApiCall& call);   // box/disconnect
    Json historyList(const ApiCall& call);     // history/list
    Json historyAdd(const ApiCall& call);      // history/add
    Json cityList(const ApiCall& call);        // city/list
    Json version(const ApiCall& call);         // version
    Json remoteKey(const ApiCall& call);       // remote/key
    Json remoteSwitching(const ApiCall& call); // remote/switching
    Json photoList(const ApiCall& call);       // photo/list
    Json photoDelete(const ApiCall& call);     // photo/delete

private:
    DemoUser& userOf(DemoWorld& world, const ApiCall& call);
    // The box number of the box the head names, when the user has it.
    std::string linkedBox(DemoUser& user, const ApiCall& call) const;
    std::string requireLinkedBox(DemoUser& user, const ApiCall& call) const;

    const DemoCatalog& m_catalog;
    DemoState& m_state;
};
