// Pictures come from the network, the disk cache and the photo folder: any
// bytes must decode to a picture no larger than the kept caps or be refused
// with a reason, within the decode budget, whatever the kind (told by the
// first bytes, as the seeds of every kind start) and whatever its header,
// chunks, samples, scans or codes claim. Each input is decoded to cover a
// small size, a thumbnail's for every other one: a picture within it is
// decoded at its own size and a larger one scaled, and one input in three
// is cut to the cover's shape, so the scaled and cropped decodes are driven,
// while a header declaring thousands of pixels a side costs a thumbnail's
// bitmap rather than the kept cap's (and the fuzzer its inputs a second).
#include "platform/core/MainThreadAllowance.h"
#include "platform/pictures/decode/DecodeBudget.h"
#include "platform/pictures/decode/Decoder.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The fuzzer's thread is the process's first, taken for the main loop's.
    core::MainThreadAllowance decodeHere;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const ui::Size cover = size % 2 ? ui::Size { 150, 100 } : ui::Size { 48, 48 };
    std::string failure;
    const auto image = ui::Image::fromData(bytes, 1, cover, &failure, size % 3 == 2);
    if (image) {
        const double pixels = static_cast<double>(image->pixelWidth()) * image->pixelHeight();
        if (image->pixelWidth() <= 0 || image->pixelHeight() <= 0 || pixels > pictures::Decoder::kMaxDecodedPixels
            || std::max(image->pixelWidth(), image->pixelHeight()) > pictures::Decoder::kMaxKeptSide)
            std::abort();
    } else if (failure.empty()) {
        std::abort();
    }
    // Every decode gives its reservation back.
    if (pictures::DecodeBudget::sharedInstance().inUse() != 0)
        std::abort();
    return 0;
}
