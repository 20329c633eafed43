#pragma once

namespace pictures {

// How much of a picture a decode kept, as fractions of its width and height
// as shown: the middle of it, all of it unless the decode was asked to crop
// (CoverSize::crop).
struct KeptPart {
    double width { 1 };
    double height { 1 };
};

} // namespace pictures
