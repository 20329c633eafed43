#pragma once

#include "platform/pictures/decode/CoverSize.h"
#include "platform/pictures/decode/DecodeBudget.h"
#include "platform/pictures/decode/KeptPart.h"
#include "platform/pictures/decode/PictureSource.h"
#include "platform/pictures/decode/RowScaler.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace pictures {

// One picture's decode, between its decoder and the rules of Decoder: once the
// decoder has read the header, and before it allocates any pixel, admit()
// checks what the picture declares, chooses the part of it that is kept and
// the size it is kept at, checks what decoding it will cost the processor,
// and reserves its peak in the decode budget, held until the decode ends.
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
        // The processor seconds the decode will take, estimated from what
        // the picture declares (every strip or tile at its full size, every
        // scan, every pass, as the decoder will really go over them), asked
        // once the kept size and window are chosen, before any budget is
        // reserved. None: the picture costs no more than its pixels.
        std::function<double(const PictureDecode&)> seconds;
    };

    // `mayWait`: whether this thread may wait for others to give budget
    // back (never the main thread).
    PictureDecode(PictureSource& source, CoverSize cover, DecodeBudget& budget, bool mayWait);
    // Gives the reservation back, and large freed buffers to the system.
    ~PictureDecode();
    PictureDecode(const PictureDecode&) = delete;
    PictureDecode& operator=(const PictureDecode&) = delete;

    // The picture's bytes, read from the start.
    PictureSource& source() const { return m_source; }

    // False, with failure() saying why, when the picture may not be decoded.
    bool admit(const Declared& declared);
    // For a decoder that learns the orientation with the pixels: the kept
    // size follows it (within what admit reserved).
    void setOrientation(int orientation);
    int orientation() const { return m_orientation; }
    // The size kept, before the EXIF turn; each side at most the kept
    // window's.
    int outWidth() const { return m_outWidth; }
    int outHeight() const { return m_outHeight; }
    // The part of the picture that is kept (the whole of it unless the
    // cover crops), in the pixels of rows of width x height that the decoder
    // hands over (its own size, or a size it decodes at).
    RowScaler::Window windowIn(int width, int height) const;
    // The kept bitmap's maker for rows of width x height.
    RowScaler scalerFor(int width, int height) const;
    // How much of the picture as shown the window is.
    KeptPart keptPart() const;
    // What admit granted the decoder itself (besides the kept bitmap).
    std::size_t decoderBytes() const { return m_declared.decoderBytes; }
    // The processor seconds admit estimated the decode to take.
    double estimatedSeconds() const { return m_seconds; }

    void fail(std::string why);
    const std::string& failure() const { return m_failure; }

private:
    struct Plan {
        int width { 0 };
        int height { 0 };
        RowScaler::Window window; // in the picture's pixels
    };
    // The kept size for that orientation with at most `roomPixels` pixels.
    Plan plan(int orientation, double roomPixels) const;

    PictureSource& m_source;
    CoverSize m_cover;
    DecodeBudget& m_budget;
    bool m_mayWait;
    Declared m_declared;
    double m_roomPixels { 0 };
    double m_seconds { 0 };
    int m_orientation { 1 };
    int m_outWidth { 0 };
    int m_outHeight { 0 };
    RowScaler::Window m_window;
    std::optional<DecodeBudget::Reservation> m_reservation;
    std::string m_failure;
};

} // namespace pictures
