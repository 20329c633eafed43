#pragma once

namespace pictures {

// The pixels a decode must cover, keeping the picture's aspect (a thumbnail
// needs no more); nothing to cover (0 x 0): the decoder's own bound. With
// `crop`, only what a view of that shape shows of the picture aspect-filled
// is kept: its middle, cut to the cover's aspect.
struct CoverSize {
    double width { 0 };
    double height { 0 };
    bool crop { false };
};

} // namespace pictures
