#pragma once

#include "platform/pictures/decode/CoverSize.h"
#include "platform/pictures/decode/DecodeBudget.h"
#include "platform/pictures/decode/PictureSource.h"

#include <cstddef>
#include <optional>
#include <string>

namespace pictures {

// One picture's decode, between its decoder and the rules of Decoder: once the
// decoder has read the header, and before it allocates any pixel, admit()
// checks what the picture declares, chooses the size it is kept at and
// reserves its peak in the decode budget, held until the decode ends.
class PictureDecode {
public:
    // What a header tells before any pixel is decoded.
    struct Declared {
        int width { 0 }; // as stored, before the EXIF turn
        int height { 0 };
        // EXIF orientation (1 to 8); none when the decoder only learns it
        // with the pixels, in which case either way is planned for.
        std::optional<int> orientation;
        // What the decoder holds at its peak besides the kept bitmap: the
        // whole picture for the kinds decoded whole, the coefficients of a
        // JPEG of several scans, buffers of rows.
        std::size_t decoderBytes { 0 };
        bool decodedWhole { false };
        // The bytes of samples the decoder goes over as the picture stores
        // them (PNG's inflated rows, TIFF's decoded strips): what its time
        // grows with. 0 when the decoder bounds its work otherwise (JPEG).
        double sampleBytes { 0 };
    };

    // `mayWait`: whether this thread may wait for others to give budget
    // back (never the main thread).
    PictureDecode(PictureSource& source, CoverSize cover, DecodeBudget& budget, bool mayWait);

    // The picture's bytes, read from the start.
    PictureSource& source() const { return m_source; }

    // False, with failure() saying why, when the picture may not be decoded.
    bool admit(const Declared& declared);
    // For a decoder that learns the orientation with the pixels: the kept
    // size follows it (within what admit reserved).
    void setOrientation(int orientation);
    int orientation() const { return m_orientation; }
    // The size kept, before the EXIF turn; each side at most the picture's.
    int outWidth() const { return m_outWidth; }
    int outHeight() const { return m_outHeight; }
    // What admit granted the decoder itself (besides the kept bitmap).
    std::size_t decoderBytes() const { return m_declared.decoderBytes; }

    void fail(std::string why);
    const std::string& failure() const { return m_failure; }

private:
    struct Plan {
        int width { 0 };
        int height { 0 };
    };
    // The kept size for that orientation with at most `roomPixels` pixels.
    Plan plan(int orientation, double roomPixels) const;

    PictureSource& m_source;
    CoverSize m_cover;
    DecodeBudget& m_budget;
    bool m_mayWait;
    Declared m_declared;
    double m_roomPixels { 0 };
    int m_orientation { 1 };
    int m_outWidth { 0 };
    int m_outHeight { 0 };
    std::optional<DecodeBudget::Reservation> m_reservation;
    std::string m_failure;
};

} // namespace pictures
