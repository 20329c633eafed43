#pragma once

#include <string>

namespace services {

// One code read from a camera picture.
struct QRSymbol {
    std::string type; // the decoder's name of the symbology: "QR-Code", "EAN-13" ...
    std::string data; // the code's text as read, untouched; may be empty
};

} // namespace services
