/*
 * Turns a libmpv core's video into Cairo images on a thread of its own. create() makes a software
 * render context on the session's handle, then hooks the core's update callback and the slot's
 * size listener; both only set a flag under m_mutex and wake run(). run() draws when the core has
 * a new frame, or draws the current one again when the slot's size has moved. renderFrame() draws
 * into a 64-byte aligned buffer that a Cairo surface frees, publishes it to the slot and, for the
 * first frame after rearm(), posts onFirstFrame to the main loop. The destructor unhooks the
 * listener, stops and joins the thread, and only then frees the context.
 */
#include "platform/media/MpvVideoRenderer.h"

#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"
#include "platform/media/MpvSession.h"
#include "platform/media/VideoFrameSlot.h"
#include "platform/ui/Image.h"

#include <cairo.h>
#include <mpv/client.h>
#include <mpv/render.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace media {

namespace {

// Frames are never larger than this many pixels, whatever a stream or a view
// claims (a 4K frame is 33 MB).
constexpr long kMaxPixels = 3840L * 2160L;
// Cairo's ARGB32 is a native-endian word: these are its bytes in memory.
constexpr const char* kCairoOrder = std::endian::native == std::endian::little ? "bgra" : "argb";
// Where the core cannot write alpha, padding bytes that are then made opaque.
constexpr const char* kPaddedOrder = std::endian::native == std::endian::little ? "bgr0" : "0rgb";

// Key under which each surface holds its pixel buffer; only its address is used, and it carries no
// data of its own.
cairo_user_data_key_t g_pixelsKey;

} // namespace

std::unique_ptr<MpvVideoRenderer> MpvVideoRenderer::create(std::shared_ptr<MpvSession> session,
                                                           std::shared_ptr<VideoFrameSlot> slot,
                                                           std::function<void()> onFirstFrame)
{
    if (!session || !slot)
        return nullptr;
    std::unique_ptr<MpvVideoRenderer> renderer(
        new MpvVideoRenderer(std::move(session), std::move(slot), std::move(onFirstFrame)));
    mpv_render_param params[] = {
        { MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW) },
        { MPV_RENDER_PARAM_INVALID, nullptr },
    };
    // The context exists before the callback, the listener and the thread are set up, so run()
    // never sees a null m_context.
    if (const int status = mpv_render_context_create(&renderer->m_context, renderer->m_session->handle(), params);
        status < 0) {
        SK_LOG_ERROR("libmpv has no software renderer: %s", mpv_error_string(status));
        // Cleared so that the destructor, which runs as the unique_ptr is dropped, frees no
        // context that was never made; no thread is running yet, so there is none to join.
        renderer->m_context = nullptr;
        return nullptr;
    }
    // The core holds only the raw pointer, so the destructor removes this callback before the
    // context and the renderer go.
    mpv_render_context_set_update_callback(renderer->m_context, &MpvVideoRenderer::onUpdate, renderer.get());
    // This runs under the slot's lock on whichever thread changed the size, so it only raises a
    // flag and wakes the render thread.
    renderer->m_slot->setRenderSizeListener([raw = renderer.get()] {
        {
            std::lock_guard lock(raw->m_mutex);
            raw->m_sizeChanged = true;
        }
        raw->m_wake.notify_one();
    });
    // Started last, once the context and both sources of wake-ups are in place.
    renderer->m_thread = std::thread([raw = renderer.get()] { raw->run(); });
    return renderer;
}

MpvVideoRenderer::MpvVideoRenderer(std::shared_ptr<MpvSession> session, std::shared_ptr<VideoFrameSlot> slot,
                                   std::function<void()> onFirstFrame)
    : m_session(std::move(session))
    , m_slot(std::move(slot))
    , m_onFirstFrame(std::move(onFirstFrame))
    , m_format(kCairoOrder)
{
}

MpvVideoRenderer::~MpvVideoRenderer()
{
    // Returns once no call of the listener runs.
    m_slot->setRenderSizeListener({});
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex so that the wait predicate in run() cannot check the flag and then
        // sleep through the notify.
        m_stopping = true;
    }
    m_wake.notify_all();
    // Joined before the context is freed, as renderFrame() on that thread uses it.
    if (m_thread.joinable())
        m_thread.join();
    if (m_context) {
        mpv_render_context_set_update_callback(m_context, nullptr, nullptr);
        mpv_render_context_free(m_context);
    }
}

void MpvVideoRenderer::rearm()
{
    std::lock_guard lock(m_mutex);
    // The next frame drawn counts as the stream's first: it posts onFirstFrame, and until then a
    // size change does not redraw the frame shown.
    m_armed = true;
}

// On one of the core's threads; only wakes the render thread.
void MpvVideoRenderer::onUpdate(void* context)
{
    auto* self = static_cast<MpvVideoRenderer*>(context);
    {
        std::lock_guard lock(self->m_mutex);
        self->m_updatePending = true;
    }
    self->m_wake.notify_one();
}

void MpvVideoRenderer::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        // The flags merge wake-ups: several updates or size changes that come while a frame is
        // drawn lead to a single pass.
        m_wake.wait(lock, [this] { return m_stopping || m_updatePending || m_sizeChanged; });
        if (m_stopping)
            return;
        const bool update = std::exchange(m_updatePending, false);
        // Until the stream's first frame, no frame of it is shown to draw again.
        const bool redraw = std::exchange(m_sizeChanged, false) && !m_armed;
        // The lock is released while drawing, so the core and the slot can raise flags without
        // waiting for a frame.
        lock.unlock();
        // Asks the core what changed; a frame is drawn only when it reports a new one, and that
        // frame already has the new size, so the redraw branch is skipped.
        if (update && (mpv_render_context_update(m_context) & MPV_RENDER_UPDATE_FRAME))
            renderFrame();
        else if (redraw && shownFrameIsStale())
            renderFrame(); // the core's current frame again
        lock.lock();
    }
}

std::pair<int, int> MpvVideoRenderer::frameSize() const
{
    const auto target = m_slot->renderSize();
    // Each side is at least 2, so a view of 0x0 still gets a frame that can be drawn.
    int width = std::max(target.width, 2);
    int height = std::max(target.height, 2);
    // The product is taken in long. Example: 7680x4320 is four times kMaxPixels, so shrink =
    // sqrt(0.25) = 0.5, which gives 3840x2160.
    if (static_cast<long>(width) * height > kMaxPixels) {
        const double shrink = std::sqrt(static_cast<double>(kMaxPixels) / (static_cast<double>(width) * height));
        width = std::max(2, static_cast<int>(width * shrink));
        height = std::max(2, static_cast<int>(height * shrink));
    }
    return { width, height };
}

bool MpvVideoRenderer::shownFrameIsStale() const
{
    const auto shown = m_slot->frame();
    // With no frame shown, there is nothing stale to draw again.
    return shown && std::pair(shown->pixelWidth(), shown->pixelHeight()) != frameSize();
}

void MpvVideoRenderer::renderFrame()
{
    const auto [width, height] = frameSize();
    // Rows aligned to 64 bytes, as the software renderer works fastest on.
    std::size_t stride = (static_cast<std::size_t>(width) * 4 + 63) & ~std::size_t { 63 };
    // aligned_alloc needs a size that is a multiple of the alignment; the stride being a multiple
    // of 64 makes the total one.
    void* pixels = std::aligned_alloc(64, stride * static_cast<std::size_t>(height));
    if (!pixels)
        return;
    int size[2] = { width, height };
    // At most two tries: first in Cairo's own order with alpha; once that is refused, the padded
    // order is used for this frame and every later one, as m_format and m_opaqueFill stay changed.
    for (;;) {
        mpv_render_param params[] = {
            { MPV_RENDER_PARAM_SW_SIZE, size },
            { MPV_RENDER_PARAM_SW_FORMAT, m_format.data() },
            { MPV_RENDER_PARAM_SW_STRIDE, &stride },
            { MPV_RENDER_PARAM_SW_POINTER, pixels },
            { MPV_RENDER_PARAM_INVALID, nullptr },
        };
        const int status = mpv_render_context_render(m_context, params);
        if (status >= 0)
            break;
        if (!m_opaqueFill) {
            SK_LOG_INFO("video frames as %s refused (%s); padding made opaque instead", m_format.c_str(),
                        mpv_error_string(status));
            m_format = kPaddedOrder;
            m_opaqueFill = true;
            continue;
        }
        SK_LOG_WARN("video frame not drawn: %s", mpv_error_string(status));
        std::free(pixels);
        return;
    }
    // In the padded order, the byte that Cairo reads as alpha is padding; ORing 0xff000000 into
    // each native 32-bit word sets it, and only the width words of each row are touched.
    if (m_opaqueFill) {
        for (int y = 0; y < height; ++y) {
            // stride / 4 is the row length in 32-bit words, which is exact because the stride is a
            // multiple of 64.
            auto* row = static_cast<std::uint32_t*>(pixels) + y * (stride / 4);
            for (int x = 0; x < width; ++x)
                row[x] |= 0xff000000u;
        }
    }
    cairo_surface_t* surface = cairo_image_surface_create_for_data(static_cast<unsigned char*>(pixels),
                                                                   CAIRO_FORMAT_ARGB32, width, height,
                                                                   static_cast<int>(stride));
    // The surface does not own data it is given; attaching the buffer with std::free as its
    // destroy function frees it when the surface goes. If attaching fails, both are released here.
    if (cairo_surface_set_user_data(surface, &g_pixelsKey, pixels, std::free) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        std::free(pixels);
        return;
    }
    // Published even if the slot was cleared meanwhile; the slot then drops it.
    m_slot->publish(ui::Image::adoptSurface(surface, m_slot->scale()));

    bool first = false;
    {
        std::lock_guard lock(m_mutex);
        // Taken only after publishing, so a frame that failed to draw does not count as the first;
        // m_armed goes false, and onFirstFrame is posted once per rearm().
        first = std::exchange(m_armed, false);
    }
    if (first && m_onFirstFrame)
        core::MainLoop::main().post(m_onFirstFrame);
}

} // namespace media
