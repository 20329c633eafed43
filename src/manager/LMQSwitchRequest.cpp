/*
 * Builds the switching request's JSON body: source and id always, each optional field only when it
 * is set.
 */
#include "manager/LMQSwitchRequest.h"

#include <nlohmann/json.hpp>

Json LMQSwitchRequest::body() const
{
    Json body = { { "source", source }, { "id", id } };
    if (rateCode)
        body["rateCode"] = *rateCode;
    if (seriesCode)
        body["seriesCode"] = *seriesCode;
    if (url)
        body["url"] = *url;
    return body;
}
