/*
 * Runs the reading loop: start() starts the source and queues a first scan on a serial worker
 * queue, and each scanOnce() reads one picture, posts a preview and any codes to the main loop,
 * and schedules the next scan one interval later through the shared clock. A generation counter,
 * bumped by every start and stop, tags each queued scan and posted call, so those of an earlier
 * run drop out. The crop, the symbology choice and the interval reach the worker under the mutex.
 */
#include "platform/services/camera/QRCodeReader.h"

#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Log.h"
#include "platform/core/RunThenOnMain.h"
#include "platform/core/WeakCall.h"
#include "platform/services/camera/CameraFrameSource.h"

#include <zbar.h>

#include <algorithm>
#include <cmath>

namespace services {

namespace {

// The crop in whole pixels of a picture, cut to it; nullopt when nothing
// is left.
struct PixelRect {
    int x { 0 };
    int y { 0 };
    int width { 0 };
    int height { 0 };
};

// Each fractional edge is clamped to 0-1, scaled and rounded, and NaN counts as 0. Example: crop
// (0.25, 0.25, 0.5, 0.5) on 640 x 480 gives x 160 to 480 and y 120 to 360, so 320 x 240. A crop
// wholly right of the picture clamps both x edges to 640 and gives nullopt.
std::optional<PixelRect> pixelsOf(ui::Rect crop, int width, int height)
{
    auto edge = [](double fraction, int size) {
        if (std::isnan(fraction))
            return 0;
        return static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * size));
    };
    const int x0 = edge(crop.minX(), width);
    const int y0 = edge(crop.minY(), height);
    const int x1 = edge(crop.maxX(), width);
    const int y1 = edge(crop.maxY(), height);
    if (x1 <= x0 || y1 <= y0)
        return std::nullopt;
    return PixelRect { x0, y0, x1 - x0, y1 - y0 };
}

} // namespace

std::shared_ptr<QRCodeReader> QRCodeReader::create(std::shared_ptr<CameraFrameSource> source)
{
    return std::shared_ptr<QRCodeReader>(new QRCodeReader(std::move(source)));
}

QRCodeReader::QRCodeReader(std::shared_ptr<CameraFrameSource> source)
    : m_source(std::move(source))
    , m_queue(core::DispatchQueue::createSerial("services.qr-reader"))
{
}

QRCodeReader::~QRCodeReader()
{
    stop();
}

void QRCodeReader::setScanCrop(ui::Rect crop)
{
    std::lock_guard lock(m_mutex);
    m_crop = crop;
}

ui::Rect QRCodeReader::scanCrop() const
{
    std::lock_guard lock(m_mutex);
    return m_crop;
}

ui::Rect QRCodeReader::scanCropFor(ui::Rect rect, ui::Size bounds)
{
    // Written as !(x > 0) so that NaN bounds also fall back to the whole picture. Example: rect
    // (80, 60, 160, 120) in bounds 320 x 240 gives (0.25, 0.25, 0.5, 0.5).
    if (!(bounds.width > 0) || !(bounds.height > 0))
        return { 0, 0, 1, 1 };
    return { rect.x() / bounds.width, rect.y() / bounds.height, rect.width() / bounds.width,
        rect.height() / bounds.height };
}

void QRCodeReader::setQRCodesOnly(bool only)
{
    std::lock_guard lock(m_mutex);
    m_qrOnly = only;
}

bool QRCodeReader::isQRCodesOnly() const
{
    std::lock_guard lock(m_mutex);
    return m_qrOnly;
}

void QRCodeReader::setFrameInterval(double seconds)
{
    std::lock_guard lock(m_mutex);
    // NaN or infinity falls back to 0.1, and anything below 0.01, such as 0 or a negative value,
    // becomes 0.01.
    m_interval = std::isfinite(seconds) ? std::max(seconds, 0.01) : 0.1;
}

void QRCodeReader::setSymbolsHandler(SymbolsHandler handler)
{
    m_handler = std::move(handler);
}

void QRCodeReader::setFrameHandler(FrameHandler handler)
{
    m_wantsFrames = static_cast<bool>(handler);
    m_frameHandler = std::move(handler);
}

bool QRCodeReader::start()
{
    if (m_running)
        return true;
    if (!m_source)
        return false;
    if (!m_source->start())
        return false;
    // A fresh generation makes scans still queued from an earlier run return at once, for example
    // after a quick stop and start.
    const std::uint64_t generation = ++m_generation;
    m_running = true;
    scheduleScan(generation, 0);
    return true;
}

void QRCodeReader::stop()
{
    if (!m_running.exchange(false))
        return;
    // The generation is bumped first, so any scan or handler call already queued sees a mismatch
    // and drops.
    ++m_generation;
    {
        std::lock_guard lock(m_mutex);
        if (m_clock && m_pendingScan)
            m_clock->cancel(m_pendingScan);
        m_pendingScan = 0;
    }
    m_source->stop();
}

void QRCodeReader::scheduleScan(std::uint64_t generation, double delay)
{
    // The scan holds the reader weakly, so a queued scan does not keep a released reader alive. A
    // zero delay, as used by start(), queues it at once.
    auto scan = core::weakTarget(weak_from_this(), [generation](QRCodeReader& self) { self.scanOnce(generation); });
    if (delay <= 0) {
        m_queue->async(scan);
        return;
    }
    // The next picture is asked for one interval after this one was read, so
    // a slow decoder never piles pictures up.
    std::lock_guard lock(m_mutex);
    m_clock = core::Clock::sharedInstance();
    // The timer only posts the scan to the worker queue, which it also holds weakly. Its id is
    // kept so that stop() can cancel it.
    m_pendingScan = m_clock->schedule(m_clock->now() + delay,
        core::weakTarget(std::weak_ptr<core::DispatchQueue>(m_queue), [scan](core::DispatchQueue& queue) { queue.async(scan); }));
}

void QRCodeReader::scanOnce(std::uint64_t generation)
{
    if (!m_running || generation != m_generation)
        return;
    bool read = false;
    if (auto frame = m_source->nextFrame(); frame && frame->isValid()) {
        read = true;
        // m_framePending lets only one preview wait for the main loop at a time. It is cleared on
        // the main loop even when the call turns out stale, so previews resume later.
        if (m_wantsFrames && !m_framePending.exchange(true)) {
            core::postToOwner(weak_from_this(), [generation, shown = std::make_shared<CameraFrame>(*frame)](QRCodeReader& self) {
                self.m_framePending = false;
                if (!self.m_running || generation != self.m_generation)
                    return;
                FrameHandler handler = self.m_frameHandler;
                if (handler)
                    handler(*shown);
            });
        }
        std::vector<QRSymbol> symbols = scan(*frame);
        if (!symbols.empty()) {
            core::postToOwner(weak_from_this(), [generation, symbols = std::move(symbols)](QRCodeReader& self) {
                if (!self.m_running || generation != self.m_generation)
                    return;
                // A copy: the handler may stop the reader or replace itself.
                SymbolsHandler handler = self.m_handler;
                if (handler)
                    handler(symbols);
            });
        }
    }
    if (m_running && generation == m_generation) {
        double interval = 0.1;
        {
            std::lock_guard lock(m_mutex);
            interval = m_interval;
        }
        scheduleScan(generation, interval);
    }
    if (read)
        ++m_framesRead;
}

std::vector<QRSymbol> QRCodeReader::scan(const CameraFrame& frame) const
{
    if (!frame.isValid())
        return {};
    ui::Rect crop;
    bool qrOnly = true;
    {
        std::lock_guard lock(m_mutex);
        crop = m_crop;
        qrOnly = m_qrOnly;
    }
    const auto area = pixelsOf(crop, frame.width, frame.height);
    if (!area)
        return {};

    // ZBar reads Y800 (8-bit grey) pictures; the crop is copied out row by row.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(area->width) * static_cast<std::size_t>(area->height));
    for (int row = 0; row < area->height; ++row) {
        // Rows of the luma plane are frame.width bytes apart. For a 320 x 240 crop at (160, 120)
        // of a 640-wide frame, row 0 starts at 120 * 640 + 160 = 76960.
        const auto from = frame.luma.begin()
            + static_cast<std::ptrdiff_t>(area->y + row) * frame.width + area->x;
        std::copy(from, from + area->width, pixels.begin() + static_cast<std::ptrdiff_t>(row) * area->width);
    }

    zbar::ImageScanner scanner;
    if (qrOnly) {
        // Every symbology is switched off first and then QR back on, which leaves QR as the only
        // one tried.
        scanner.set_config(zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
        scanner.set_config(zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    } else {
        scanner.set_config(zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 1);
    }
    zbar::Image image(static_cast<unsigned>(area->width), static_cast<unsigned>(area->height), "Y800",
        pixels.data(), pixels.size());
    // A result of zero or less means no code was found or the scan failed, and both give no
    // symbols.
    if (scanner.scan(image) <= 0)
        return {};

    std::vector<QRSymbol> symbols;
    for (auto symbol = image.symbol_begin(); symbol != image.symbol_end(); ++symbol)
        symbols.push_back(QRSymbol { symbol->get_type_name(), symbol->get_data() });
    return symbols;
}

} // namespace services
