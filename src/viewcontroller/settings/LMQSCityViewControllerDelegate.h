#pragma once

#include <string>

// Where the city picker hands the chosen district.
class LMQSCityViewControllerDelegate {
public:
    virtual ~LMQSCityViewControllerDelegate() = default;
    // The district's id and name, just before the picker closes.
    virtual void selectCityResult(const std::string& districtId, const std::string& SN) = 0;
};
