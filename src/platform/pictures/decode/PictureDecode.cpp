#include "platform/pictures/decode/PictureDecode.h"

#include "platform/pictures/decode/Decoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace pictures {

PictureDecode::PictureDecode(PictureSource& source, CoverSize cover, DecodeBudget& budget, bool mayWait)
    : m_source(source)
    , m_cover(cover)
    , m_budget(budget)
    , m_mayWait(mayWait)
{
}

PictureDecode::~PictureDecode()
{
    const std::size_t held = m_reservation ? m_reservation->bytes() : 0;
    m_reservation.reset();
    // The decoder's buffers are freed by now, its own large blocks straight
    // back to the system (DecodeMemory). What the libraries freed glibc
    // keeps for this thread's next allocations, so that each worker would
    // hold on to its largest decode's: after a large decode it goes back.
#if defined(__GLIBC__)
    if (held >= Decoder::kHandBackBytes)
        malloc_trim(0);
#endif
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
    const bool turned = orientation >= 5;
    const bool covers = m_cover.width > 0 && m_cover.height > 0;
    // The part kept, as stored: all of it, or the middle that an
    // aspect-filled view shows (its shape, turned as the picture is stored).
    double windowWidth = width;
    double windowHeight = height;
    if (covers && m_cover.crop) {
        const double aspect = turned ? m_cover.height / m_cover.width : m_cover.width / m_cover.height;
        if (width > height * aspect)
            windowWidth = std::clamp(std::round(height * aspect), 1.0, width);
        else
            windowHeight = std::clamp(std::round(width / aspect), 1.0, height);
    }
    const double pixels = windowWidth * windowHeight;
    double factor = std::min({ 1.0, std::sqrt(Decoder::kMaxDecodedPixels / pixels), Decoder::kMaxKeptSide / std::max(windowWidth, windowHeight) });
    if (covers) {
        const double shownWidth = turned ? windowHeight : windowWidth;
        const double shownHeight = turned ? windowWidth : windowHeight;
        factor = std::min(factor, std::max(m_cover.width / shownWidth, m_cover.height / shownHeight));
    }
    // Rounded up (so that a thumbnail still covers), past rounding errors.
    auto up = [factor](double length) { return static_cast<int>(std::clamp(std::ceil(length * factor - 1e-6), 1.0, length)); };
    Plan planned { up(windowWidth), up(windowHeight), {} };
    if (static_cast<double>(planned.width) * planned.height > roomPixels) {
        // Smaller than asked, so that the decode fits the budget: rounded down.
        const double fit = std::sqrt(roomPixels / pixels);
        auto down = [fit](double length) { return static_cast<int>(std::clamp(std::floor(length * fit), 1.0, length)); };
        planned.width = down(windowWidth);
        planned.height = down(windowHeight);
    }
    const int w = static_cast<int>(windowWidth);
    const int h = static_cast<int>(windowHeight);
    planned.window = { (m_declared.width - w) / 2, (m_declared.height - h) / 2, w, h };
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

    // What it costs is known before it waits for the budget: a picture that
    // would cost too much is refused at once.
    const std::size_t bytes = declared.decoderBytes + static_cast<std::size_t>(largest(m_roomPixels)) * 4;
    m_seconds = (declared.seconds ? declared.seconds(*this) : 0) + static_cast<double>(bytes) * Decoder::kSecondsPerTouchedByte;
    if (m_seconds > Decoder::kMaxDecodeSeconds) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "decoding the picture would take an estimated %.1f s of processor time, more than the %.0f s one picture may take",
                      m_seconds, Decoder::kMaxDecodeSeconds);
        fail(text);
        return false;
    }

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
    m_window = p.window;
}

RowScaler::Window PictureDecode::windowIn(int width, int height) const
{
    if (m_declared.width <= 0 || m_declared.height <= 0)
        return { 0, 0, width, height };
    // Outwards, so that rows decoded at a smaller size still hold it all.
    const double sx = static_cast<double>(width) / m_declared.width;
    const double sy = static_cast<double>(height) / m_declared.height;
    const int x0 = static_cast<int>(std::floor(m_window.x * sx));
    const int y0 = static_cast<int>(std::floor(m_window.y * sy));
    const int x1 = std::min(width, static_cast<int>(std::ceil((m_window.x + m_window.width) * sx)));
    const int y1 = std::min(height, static_cast<int>(std::ceil((m_window.y + m_window.height) * sy)));
    return { x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0) };
}

KeptPart PictureDecode::keptPart() const
{
    if (m_declared.width <= 0 || m_declared.height <= 0 || m_window.width <= 0 || m_window.height <= 0)
        return {};
    const double across = static_cast<double>(m_window.width) / m_declared.width;
    const double down = static_cast<double>(m_window.height) / m_declared.height;
    return m_orientation >= 5 ? KeptPart { down, across } : KeptPart { across, down };
}

RowScaler PictureDecode::scalerFor(int width, int height) const
{
    const RowScaler::Window window = windowIn(width, height);
    return RowScaler(width, height, std::min(m_outWidth, window.width), std::min(m_outHeight, window.height), m_orientation, window);
}

} // namespace pictures
