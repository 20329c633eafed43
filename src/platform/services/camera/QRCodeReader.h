#pragma once

#include "platform/services/camera/QRSymbol.h"
#include "platform/ui/Geometry.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace core {
class Clock;
class DispatchQueue;
}

namespace services {

class CameraFrameSource;
struct CameraFrame;

// Reads codes with ZBar from the pictures of a camera. While running, it
// asks its source for a picture every frame interval on a worker thread,
// decodes the part inside the scan crop and hands the codes of a picture
// that held any to the symbols handler on the main loop.
//
//   auto reader = services::QRCodeReader::create(services::Camera::defaultSource());
//   reader->setSymbolsHandler(core::weakCall(weakSelf(this), &Scanner::symbolsRead));
//   if (!reader->start()) ... // no camera, or access refused
//
// A reader made without a source (no camera) never starts.
class QRCodeReader : public std::enable_shared_from_this<QRCodeReader> {
public:
    using SymbolsHandler = std::function<void(const std::vector<QRSymbol>& symbols)>;
    using FrameHandler = std::function<void(const CameraFrame& frame)>;

    static std::shared_ptr<QRCodeReader> create(std::shared_ptr<CameraFrameSource> source);
    ~QRCodeReader();
    QRCodeReader(const QRCodeReader&) = delete;
    QRCodeReader& operator=(const QRCodeReader&) = delete;

    const std::shared_ptr<CameraFrameSource>& source() const { return m_source; }
    bool hasCamera() const { return m_source != nullptr; }

    // The part of each picture that is read, in fractions of its size (x
    // and width of the width, y and height of the height); the whole
    // picture, (0, 0, 1, 1), by default. Cut to the picture.
    void setScanCrop(ui::Rect crop);
    ui::Rect scanCrop() const;
    // `rect` divided by `bounds` (x and width by the width, y and height by
    // the height): the scan crop of a rectangle of a view that shows the
    // whole picture. A bounds without area gives the whole picture.
    static ui::Rect scanCropFor(ui::Rect rect, ui::Size bounds);

    // Only QR codes (the default), or every symbology ZBar reads.
    void setQRCodesOnly(bool only);
    bool isQRCodesOnly() const;
    // Seconds of clock time between two pictures; 0.1 by default, at least
    // 0.01.
    void setFrameInterval(double seconds);

    // Main loop; called with the codes of one picture, in the decoder's
    // order, some perhaps without text. Capture screens weakly.
    void setSymbolsHandler(SymbolsHandler handler);
    // Main loop; called with the pictures read, for a preview of the camera:
    // the newest one, before its codes (a picture read while the last one
    // is still waiting for the main loop is not shown). Capture screens weakly.
    void setFrameHandler(FrameHandler handler);

    // Main thread. Starts the camera and the reading; false without a
    // camera or when the camera cannot be used (access refused). Starting a
    // running reader does nothing and answers true.
    bool start();
    // Main thread. Stops the reading and the camera; no handler call comes
    // after it returns. Harmless when stopped.
    void stop();
    bool isRunning() const { return m_running; }
    // Pictures read from the source and decoded since creation (each counted
    // once the next one has been asked for).
    std::uint64_t framesRead() const { return m_framesRead; }

    // Decodes one picture inside the scan crop, from any thread.
    std::vector<QRSymbol> scan(const CameraFrame& frame) const;

private:
    explicit QRCodeReader(std::shared_ptr<CameraFrameSource> source);
    void scheduleScan(std::uint64_t generation, double delay);
    void scanOnce(std::uint64_t generation);

    const std::shared_ptr<CameraFrameSource> m_source;
    std::shared_ptr<core::DispatchQueue> m_queue;
    SymbolsHandler m_handler;
    FrameHandler m_frameHandler;
    std::atomic<bool> m_wantsFrames { false };
    std::atomic<bool> m_framePending { false };
    std::atomic<bool> m_running { false };
    std::atomic<std::uint64_t> m_generation { 0 };
    std::atomic<std::uint64_t> m_framesRead { 0 };

    mutable std::mutex m_mutex; // guards what the worker reads below
    ui::Rect m_crop { 0, 0, 1, 1 };
    bool m_qrOnly { true };
    double m_interval { 0.1 };
    std::shared_ptr<core::Clock> m_clock;
    std::uint64_t m_pendingScan { 0 };
};

} // namespace services
