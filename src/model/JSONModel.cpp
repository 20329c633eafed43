/*
 * Both conversions go straight to JSONMapper, under its field lock.
 */
#include "model/JSONModel.h"

#include "model/JSONMapper.h"

#include <nlohmann/json.hpp>

Json JSONModel::toDictionary() const
{
    return JSONMapper::write(*this);
}

std::string JSONModel::toJSONString() const
{
    return JSONMapper::writeText(*this);
}
