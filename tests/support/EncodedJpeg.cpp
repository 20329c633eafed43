/*
 * Builds JPEG bytes in memory with libjpeg's compressor. encodeJpeg picks the colour space from
 * the component count and applies quality, progression, arithmetic coding or a per-coefficient
 * scan script. It writes an EXIF orientation marker when one is needed, then feeds the samples row
 * by row. cornerSamples makes RGB input for it.
 */
#include "support/EncodedJpeg.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <jpeglib.h>

namespace test {

namespace {

std::string exifOrientation(int orientation)
{
    // "Exif\0\0", a big-endian TIFF header and IFD0 with the one tag.
    std::string exif("Exif\0\0MM\0\x2a\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01", 24);
    // The big-endian value comes first in the 4-byte field and is padded after it: orientation 6
    // is written as 00 06 00 00.
    exif += static_cast<char>(0);
    exif += static_cast<char>(orientation);
    exif += std::string(2, '\0');
    exif += std::string(4, '\0'); // no next IFD
    return exif;
}

} // namespace

std::string encodeJpeg(const JpegPicture& picture)
{
    jpeg_compress_struct info {};
    jpeg_error_mgr error {};
    info.err = jpeg_std_error(&error); // errors exit: only tests make these
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // When buffer is null, jpeg_mem_dest allocates the output itself and keeps buffer and size
    // current. The bytes are copied out, then freed with free.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(picture.width);
    info.image_height = static_cast<JDIMENSION>(picture.height);
    info.input_components = picture.components;
    info.in_color_space = picture.components == 1 ? JCS_GRAYSCALE : picture.components == 4 ? JCS_CMYK : JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so the colour space must be set before it, and
    // quality and progression after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, picture.quality, TRUE);
    if (picture.progressive)
        jpeg_simple_progression(&info);
    info.arith_code = picture.arithmetic ? TRUE : FALSE;
    std::vector<jpeg_scan_info> scans;
    if (picture.scanPerCoefficient) {
        jpeg_scan_info dc {};
        dc.comps_in_scan = picture.components;
        for (int c = 0; c < picture.components; ++c)
            dc.component_index[c] = c;
        scans.push_back(dc); // Ss = Se = 0: the DC coefficients of all
        for (int c = 0; c < picture.components; ++c) {
            for (int k = 1; k < DCTSIZE2; ++k) {
                jpeg_scan_info ac {};
                ac.comps_in_scan = 1;
                ac.component_index[0] = c;
                ac.Ss = ac.Se = k;
                scans.push_back(ac);
            }
        }
        // scan_info points into scans, which must stay alive until jpeg_finish_compress.
        info.scan_info = scans.data();
        info.num_scans = static_cast<int>(scans.size());
    }
    jpeg_start_compress(&info, TRUE);
    if (picture.orientation != 1) {
        const std::string exif = exifOrientation(picture.orientation);
        jpeg_write_marker(&info, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(exif.data()), static_cast<unsigned>(exif.size()));
    }
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.components);
    while (info.next_scanline < info.image_height) {
        // next_scanline rises by one per call, so row y starts at y times width times components
        // bytes: for an RGB width of 10, row 2 starts at byte 60.
        JSAMPROW row = const_cast<JSAMPROW>(picture.samples.data() + info.next_scanline * rowBytes);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string jpeg(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return jpeg;
}

std::vector<std::uint8_t> cornerSamples(int width, int height, std::uint32_t corner, std::uint32_t rest)
{
    std::vector<std::uint8_t> samples;
    samples.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The corner is the top-left block of width/2 by height/2, rounded down: a 5 x 5
            // picture gets a 2 x 2 corner.
            const std::uint32_t rgb = (x < width / 2 && y < height / 2) ? corner : rest;
            samples.push_back(static_cast<std::uint8_t>(rgb >> 16));
            samples.push_back(static_cast<std::uint8_t>(rgb >> 8));
            samples.push_back(static_cast<std::uint8_t>(rgb));
        }
    }
    return samples;
}

} // namespace test
