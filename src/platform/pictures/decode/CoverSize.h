#pragma once

namespace pictures {

// The pixels a decode must cover, keeping the picture's aspect (a thumbnail
// needs no more); nothing to cover (0 x 0): the decoder's own bound.
struct CoverSize {
    double width { 0 };
    double height { 0 };
};

} // namespace pictures
