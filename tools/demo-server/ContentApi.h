#pragma once

#include <nlohmann/json_fwd.hpp>

using Json = nlohmann::json;

class DemoCatalog;
struct ApiCall;

// The content requests: home index, on-demand catalogue, programme detail,
// episodes, prices, play addresses, live channels and guide, search. They
// read the sample data only. Each returns the reply body or throws ApiError.
class ContentApi {
public:
    explicit ContentApi(const DemoCatalog& catalog);

    Json indexList(const ApiCall& call) const;  // index/list
    Json vodIndex(const ApiCall& call) const;   // vod/index
    Json vodList(const ApiCall& call) const;    // vod/list
    Json vodDetail(const ApiCall& call) const;  // vod/detail
    Json vodSeries(const ApiCall& call) const;  // vod/series
    Json vodPrice(const ApiCall& call) const;   // vod/price
    Json vodUrl(const ApiCall& call) const;     // vod/url
    Json liveList(const ApiCall& call) const;   // live/list
    Json liveBill(const ApiCall& call) const;   // live/bill
    Json search(const ApiCall& call) const;     // search

private:
    const Json& titleOf(const Json& body) const;
    const Json& rateOf(const Json& title, const Json& body) const;

    const DemoCatalog& m_catalog;
};
