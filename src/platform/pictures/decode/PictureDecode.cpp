#include "platform/pictures/decode/PictureDecode.h"

#include "platform/pictures/decode/Decoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace pictures {

PictureDecode::PictureDecode(PictureSource& source, CoverSize cover, DecodeBudget& budget, bool mayWait)
    : m_source(source)
    , m_cover(cover)
    , m_budget(budget)
    , m_mayWait(mayWait)
{
}

void PictureDecode::fail(std::string why)
{
    if (m_failure.empty())
        m_failure = std::move(why);
}

PictureDecode::Plan PictureDecode::plan(int orientation, double roomPixels) const
{
    const double width = m_declared.width;
    const double height = m_declared.height;
    const double pixels = width * height;
    double factor = std::min(1.0, std::sqrt(Decoder::kMaxDecodedPixels / pixels));
    if (m_cover.width > 0 && m_cover.height > 0) {
        const bool turned = orientation >= 5;
        const double shownWidth = turned ? height : width;
        const double shownHeight = turned ? width : height;
        factor = std::min(factor, std::max(m_cover.width / shownWidth, m_cover.height / shownHeight));
    }
    // Rounded up (so that a thumbnail still covers), past rounding errors.
    auto up = [factor](double length) { return static_cast<int>(std::clamp(std::ceil(length * factor - 1e-6), 1.0, length)); };
    Plan planned { up(width), up(height) };
    if (static_cast<double>(planned.width) * planned.height > roomPixels) {
        // Smaller than asked, so that the decode fits the budget: rounded down.
        const double fit = std::sqrt(roomPixels / pixels);
        auto down = [fit](double length) { return static_cast<int>(std::clamp(std::floor(length * fit), 1.0, length)); };
        planned = { down(width), down(height) };
    }
    return planned;
}

bool PictureDecode::admit(const Declared& declared)
{
    m_declared = declared;
    const double pixels = static_cast<double>(declared.width) * declared.height;
    const double cap = declared.decodedWhole ? Decoder::kMaxWholeDecodePixels : Decoder::kMaxDeclaredPixels;
    if (declared.width <= 0 || declared.height <= 0 || pixels > cap) {
        char text[160];
        std::snprintf(text, sizeof text, "the picture declares %d x %d pixels, more than the %.0f it may have",
                      declared.width, declared.height, cap);
        fail(text);
        return false;
    }

    if (declared.sampleBytes > Decoder::kMaxSampleBytes) {
        char text[160];
        std::snprintf(text, sizeof text, "the picture's rows hold %.0f MB of samples, more than the %.0f MB one picture may have",
                      std::ceil(declared.sampleBytes / Decoder::kMegabyte), Decoder::kMaxSampleBytes / Decoder::kMegabyte);
        fail(text);
        return false;
    }

    const std::size_t budget = m_budget.capacity();
    const double unbounded = std::numeric_limits<double>::infinity();
    // Without the orientation yet, the larger of upright and turned.
    const int orientations[2] = { declared.orientation.value_or(1), declared.orientation ? declared.orientation.value_or(1) : 6 };
    auto largest = [&](double room) {
        double most = 0;
        for (int orientation : orientations) {
            const Plan p = plan(orientation, room);
            most = std::max(most, static_cast<double>(p.width) * p.height);
        }
        return most;
    };
    const double wanted = largest(unbounded);
    const double needed = std::min(wanted, Decoder::kMinKeptPixels);
    const double room = declared.decoderBytes < budget ? static_cast<double>(budget - declared.decoderBytes) / 4 : 0;
    if (room < needed) {
        char text[160];
        std::snprintf(text, sizeof text, "decoding the picture would take %.0f MB, more than the %.0f MB one picture may take",
                      std::ceil((static_cast<double>(declared.decoderBytes) + needed * 4) / Decoder::kMegabyte), budget / Decoder::kMegabyte);
        fail(text);
        return false;
    }
    m_roomPixels = std::floor(room);
    setOrientation(declared.orientation.value_or(1));

    const std::size_t bytes = declared.decoderBytes + static_cast<std::size_t>(largest(m_roomPixels)) * 4;
    m_reservation = m_mayWait ? m_budget.reserve(bytes) : m_budget.tryReserve(bytes);
    // The main thread never waits: a small picture (a bundled icon) goes
    // ahead beside a full budget, a large one is refused there.
    if (!m_reservation && !(!m_mayWait && bytes <= Decoder::kUnbudgetedDecodeBytes)) {
        char text[160];
        std::snprintf(text, sizeof text, "the %.0f MB the picture takes to decode are held by other pictures",
                      std::ceil(static_cast<double>(bytes) / Decoder::kMegabyte));
        fail(text);
        return false;
    }
    return true;
}

void PictureDecode::setOrientation(int orientation)
{
    m_orientation = orientation >= 1 && orientation <= 8 ? orientation : 1;
    const Plan p = plan(m_orientation, m_roomPixels);
    m_outWidth = p.width;
    m_outHeight = p.height;
}

} // namespace pictures
