/*
 * Picks a decoder by the picture's first bytes, whatever its name says. kindOf matches each
 * signature at a fixed offset. decode reads twelve bytes and wraps the source in a PictureDecode,
 * which holds the budget reservation until decode returns. It then hands that PictureDecode to the
 * matching kind's decoder. Failure text is copied out in every case.
 */
#include "platform/pictures/decode/Decoder.h"

#include "platform/core/MainLoop.h"
#include "platform/pictures/decode/DecodeBudget.h"
#include "platform/pictures/decode/GifDecoder.h"
#include "platform/pictures/decode/JpegDecoder.h"
#include "platform/pictures/decode/PictureDecode.h"
#include "platform/pictures/decode/PictureSource.h"
#include "platform/pictures/decode/PixbufDecoder.h"
#include "platform/pictures/decode/PngDecoder.h"
#include "platform/pictures/decode/TiffDecoder.h"

#include <algorithm>

namespace pictures {

std::optional<std::string> Decoder::kindOf(std::string_view head)
{
    // The offset is clamped to the head's length, so a short head just fails to match: a 4-byte
    // RIFF head never reads WEBP at offset 8.
    auto starts = [&](std::string_view magic, std::size_t at = 0) { return head.substr(std::min(at, head.size())).starts_with(magic); };
    if (starts("\xFF\xD8\xFF"))
        return "JPG";
    if (starts("\x89PNG\r\n\x1A\n"))
        return "PNG";
    if (starts("GIF8"))
        return "GIF";
    // A head starting "BM" that is shorter than six bytes is not taken for a BMP.
    if (starts("BM") && head.size() >= 6)
        return "BMP";
    if (starts("RIFF") && starts("WEBP", 8))
        return "WEBP";
    // The lengths are given explicitly because these signatures contain a zero byte, where a plain
    // literal would stop.
    if (starts(std::string_view("II\x2A\x00", 4)) || starts(std::string_view("MM\x00\x2A", 4)))
        return "TIFF";
    return std::nullopt;
}

_cairo_surface* Decoder::decode(PictureSource& source, CoverSize cover, std::string& failure, KeptPart* part)
{
    // The decode's reservation in the budget is held until it ends here.
    PictureDecode decode(source, cover, DecodeBudget::sharedInstance(), !core::MainLoop::main().isMainThread());
    // Twelve bytes cover the furthest test, WEBP's four bytes at offset 8.
    char head[12];
    const std::size_t headLength = source.readAt(0, head, sizeof head);
    const auto kind = kindOf(std::string_view(head, headLength));
    _cairo_surface* surface = nullptr;
    // The empty source is checked first, so it fails as "no bytes" rather than as an unknown kind.
    if (source.size() == 0)
        decode.fail("no bytes");
    else if (!kind)
        decode.fail("not a picture of a known kind");
    else if (*kind == "JPG")
        surface = JpegDecoder::decode(decode);
    else if (*kind == "PNG")
        surface = PngDecoder::decode(decode);
    else if (*kind == "TIFF")
        surface = TiffDecoder::decode(decode);
    else if (*kind == "GIF")
        surface = GifDecoder::decode(decode);
    else if (*kind == "BMP")
        surface = PixbufDecoder::decode(decode);
    else
        decode.fail("no decoder for " + *kind + " here");
    failure = decode.failure();
    // `*part` is written only when a surface came back; on failure it keeps whatever the caller
    // put there.
    if (surface && part)
        *part = decode.keptPart();
    return surface;
}

} // namespace pictures
