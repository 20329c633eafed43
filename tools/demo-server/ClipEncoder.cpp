/*
 * Builds a short test clip entirely in memory with FFmpeg. ClipEncoder::encode checks the format,
 * lowers the library's log level and hands the work to an Encoding object. Encoding opens a
 * Matroska muxer whose output goes through writeBytes and seekBytes into a MemoryFile, and sets up
 * an MPEG-4 video encoder and a mono AAC encoder. It then feeds painted frames and sine samples in
 * time order, flushes both encoders, writes the trailer and returns the buffer. paintFrame turns a
 * FrameLayout's RGB picture into YUV 4:2:0. The Encoding destructor releases every FFmpeg object,
 * whichever step failed.
 */
#include "ClipEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

// The muxer writes into memory; it seeks back to fill in the index and the
// duration, so the file is a growable buffer with a position.
struct MemoryFile {
    // bytes is the file image. position is where the next write lands, which can be before the end
    // after a seek back.
    std::string bytes;
    int64_t position { 0 };
};

#if LIBAVFORMAT_VERSION_MAJOR >= 61
using WriteBuffer = const uint8_t*;
#else
using WriteBuffer = uint8_t*;
#endif

// Writes at the current position and grows the buffer only when the write runs past its end, so a
// write after a seek back overwrites in place. For example, with position 10, size 8 and 12 bytes
// held, the buffer is resized to 18. The full size is always reported as written.
int writeBytes(void* opaque, WriteBuffer data, int size)
{
    auto* file = static_cast<MemoryFile*>(opaque);
    auto end = static_cast<size_t>(file->position) + static_cast<size_t>(size);
    if (end > file->bytes.size())
        file->bytes.resize(end);
    std::memcpy(file->bytes.data() + file->position, data, static_cast<size_t>(size));
    file->position = static_cast<int64_t>(end);
    return size;
}

// AVSEEK_SIZE asks for the length without moving. AVSEEK_FORCE is masked off because a seek in
// memory costs nothing. A target past the end is accepted; the next write's resize fills the gap
// with zero bytes. Only negative targets and unknown modes give EINVAL.
int64_t seekBytes(void* opaque, int64_t offset, int whence)
{
    auto* file = static_cast<MemoryFile*>(opaque);
    const auto size = static_cast<int64_t>(file->bytes.size());
    if (whence & AVSEEK_SIZE)
        return size;
    int64_t target = -1;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: target = offset; break;
    case SEEK_CUR: target = file->position + offset; break;
    case SEEK_END: target = size + offset; break;
    default: return AVERROR(EINVAL);
    }
    if (target < 0)
        return AVERROR(EINVAL);
    file->position = target;
    return target;
}

// Turns an FFmpeg error code into readable text for the error messages.
std::string describe(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

struct Rgb {
    int r, g, b;
};

// Where things lie in frame `index` of `count`: 75% bars over the top two
// thirds, a white square crossing a dark band below them.
struct FrameLayout {
    // At 640 x 360 with 100 frames: barsBottom 240, side 60, top 240 + (360 - 240 - 60) / 2 = 270.
    // left runs from 0 at index 0 to (640 - 60) * 99 / 99 = 580 at index 99, so the square ends
    // flush with the right edge. max(1, count - 1) avoids a division by zero for a one-frame clip.
    FrameLayout(int frameWidth, int frameHeight, int index, int count)
        : width(frameWidth)
        , height(frameHeight)
        , barsBottom(frameHeight * 2 / 3)
        , side(frameHeight / 6)
        , left((frameWidth - side) * index / std::max(1, count - 1))
        , top(barsBottom + (frameHeight - barsBottom - side) / 2)
    {
    }

    // Rows of one kind are alike pixel for pixel: the bars, the band beside
    // the square, and the band through it.
    int rowKind(int y) const
    {
        // 0 is the bars, 1 the band outside the square's rows, and 2 the band rows the square
        // crosses. paintFrame relies on every row of one kind being identical.
        if (y < barsBottom)
            return 0;
        return y >= top && y < top + side ? 2 : 1;
    }

    Rgb colourAt(int x, int y) const
    {
        // 191 is 75% of 255.
        static constexpr Rgb bars[] = {
            { 191, 191, 191 }, { 191, 191, 0 }, { 0, 191, 191 }, { 0, 191, 0 },
            { 191, 0, 191 },   { 191, 0, 0 },   { 0, 0, 191 },
        };
        // x * 7 / width splits the width into seven equal bars; min keeps the index inside the
        // table.
        if (y < barsBottom)
            return bars[std::min(6, x * 7 / width)];
        if (x >= left && x < left + side && y >= top && y < top + side)
            return { 235, 235, 235 };
        // The band brightens from 24 at the left to just under 64 at the right, with blue 16
        // higher.
        const int shade = 24 + 40 * x / width;
        return { shade, shade, shade + 16 };
    }

    int width, height, barsBottom, side, left, top;
};

// BT.601 limited range, chroma from the top-left pixel of each 2 x 2 block.
// Each kind of row is worked out once and copied to the rows alike.
void paintFrame(AVFrame& frame, int index, int count)
{
    const int width = frame.width;
    const int height = frame.height;
    const FrameLayout layout(width, height, index, count);
    std::vector<uint8_t> luma(static_cast<size_t>(width));
    std::vector<uint8_t> u(static_cast<size_t>(width + 1) / 2);
    std::vector<uint8_t> v(u.size());
    // Tracks which row kind the buffers currently hold; -1 forces the first row to be computed.
    // Kinds come in runs (0, then 1, 2, 1), so each run is computed once, at its first row, and
    // copied to the rest.
    int kindMade = -1;
    for (int y = 0; y < height; ++y) {
        const int kind = layout.rowKind(y);
        if (kind != kindMade) {
            for (int x = 0; x < width; ++x) {
                Rgb c = layout.colourAt(x, y);
                // Integer BT.601 luma. For example, grey 191 gives 16 + (220 * 191 + 128) / 256 =
                // 16 + 164 = 180.
                luma[static_cast<size_t>(x)] = static_cast<uint8_t>(16 + (66 * c.r + 129 * c.g + 25 * c.b + 128) / 256);
                // Chroma is taken only at even x. An odd width gets (width + 1) / 2 entries, so
                // the last column still has chroma.
                if (x & 1)
                    continue;
                // For any grey the coefficients cancel (-38 - 74 + 112 = 0, 112 - 94 - 18 = 0), so
                // U and V come out as 128 + 128 / 256 = 128.
                u[static_cast<size_t>(x / 2)] = static_cast<uint8_t>(128 + (-38 * c.r - 74 * c.g + 112 * c.b + 128) / 256);
                v[static_cast<size_t>(x / 2)] = static_cast<uint8_t>(128 + (112 * c.r - 94 * c.g - 18 * c.b + 128) / 256);
            }
            kindMade = kind;
        }
        // Rows are copied at linesize stride, which can be wider than width because
        // av_frame_get_buffer may pad rows.
        std::memcpy(frame.data[0] + static_cast<ptrdiff_t>(y) * frame.linesize[0], luma.data(), luma.size());
        // The chroma planes have half as many rows. Only even rows write one, so chroma comes from
        // the top row of each pair.
        if (y & 1)
            continue;
        std::memcpy(frame.data[1] + static_cast<ptrdiff_t>(y / 2) * frame.linesize[1], u.data(), u.size());
        std::memcpy(frame.data[2] + static_cast<ptrdiff_t>(y / 2) * frame.linesize[2], v.data(), v.size());
    }
}

// Owns everything one encoding needs and frees it on every way out.
class Encoding {
public:
    explicit Encoding(const ClipEncoder::Format& format)
        : m_format(format)
    {
    }
    // The FFmpeg free calls here accept pointers that are still null, so cleanup works after a
    // failure at any step. pb->buffer is freed through the context rather than through the
    // original pointer, since the AVIO layer may replace its buffer. pb is freed before the format
    // context because avformat_free_context does not free a caller-supplied pb.
    ~Encoding()
    {
        avcodec_free_context(&m_video);
        avcodec_free_context(&m_audio);
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
        if (m_output) {
            if (m_output->pb) {
                av_freep(&m_output->pb->buffer);
                avio_context_free(&m_output->pb);
            }
            avformat_free_context(m_output);
        }
    }
    Encoding(const Encoding&) = delete;
    Encoding& operator=(const Encoding&) = delete;

    std::string run(std::string& error)
    {
        if (!open(error))
            return {};
        // With the defaults this is 25 * 4 = 100 frames and 44100 * 4 = 176400 samples.
        const int frames = m_format.framesPerSecond * m_format.seconds;
        const int64_t samples = static_cast<int64_t>(m_format.sampleRate) * m_format.seconds;
        int frame = 0;
        int64_t sample = 0;
        // Feed whichever stream is behind, so the muxer interleaves early.
        while (frame < frames || sample < samples) {
            // av_compare_ts compares frame / fps seconds with sample / sampleRate seconds. Video
            // goes next when it is not later, so ties go to video. Once one stream is finished,
            // the other is fed alone.
            bool videoNext = sample >= samples
                || (frame < frames
                    && av_compare_ts(frame, m_video->time_base, sample, m_audio->time_base) <= 0);
            int status = videoNext ? sendVideo(frame++, frames) : sendAudio(sample, samples);
            if (status < 0)
                return fail(error, "encoding", status);
        }
        // Flushing sends a null frame so the encoders give up the packets they hold back. The
        // trailer comes last, when the muxer has every packet and can seek back to write the index
        // and duration.
        int status = flush(m_video, m_videoStream);
        if (status >= 0)
            status = flush(m_audio, m_audioStream);
        if (status >= 0)
            status = av_write_trailer(m_output);
        if (status < 0)
            return fail(error, "finishing", status);
        // Pushes any bytes still in the AVIO buffer through writeBytes before the bytes are taken.
        avio_flush(m_output->pb);
        // Moves the bytes out, so an Encoding yields its clip once.
        return std::move(m_file.bytes);
    }

private:
    // Builds messages such as "encoding the clip failed: …" and returns the empty string that run
    // gives on failure.
    std::string fail(std::string& error, const char* step, int status)
    {
        error = std::string(step) + " the clip failed: " + describe(status);
        return {};
    }

    bool open(std::string& error)
    {
        // The muxer is chosen by name with no filename, because the output goes to memory rather
        // than to a file.
        int status = avformat_alloc_output_context2(&m_output, nullptr, "matroska", nullptr);
        if (status < 0 || !m_output) {
            error = "no Matroska muxer";
            return false;
        }
        // Bit-exact mode keeps library version strings and similar varying data out of the file,
        // so every run writes the same bytes.
        m_output->flags |= AVFMT_FLAG_BITEXACT;
        constexpr int bufferSize = 64 * 1024;
        auto* buffer = static_cast<unsigned char*>(av_malloc(bufferSize));
        // The context writes (flag 1) into m_file through writeBytes and seeks through seekBytes;
        // it has no read callback. When allocation fails, the buffer is freed here because nothing
        // else owns it yet.
        m_output->pb = avio_alloc_context(buffer, bufferSize, 1, &m_file, nullptr, writeBytes, seekBytes);
        if (!m_output->pb) {
            av_free(buffer);
            error = "out of memory";
            return false;
        }
        m_frame = av_frame_alloc();
        m_packet = av_packet_alloc();
        if (!m_frame || !m_packet) {
            error = "out of memory";
            return false;
        }
        // Video is opened first, so its stream is index 0 and audio is index 1.
        if (!openVideo(error) || !openAudio(error))
            return false;
        // The header can be written only once both streams exist with their parameters.
        status = avformat_write_header(m_output, nullptr);
        if (status < 0) {
            fail(error, "starting", status);
            return false;
        }
        return true;
    }

    // Opens a set-up encoder bit-exact on one thread and gives it a stream.
    bool openEncoder(AVCodecContext& context, const AVCodec* codec, AVStream*& stream, const char* what,
                     std::string& error)
    {
        // Bit-exact mode and a single thread keep the encoded packets the same from run to run. A
        // global header is requested when the container wants codec setup data in the stream
        // parameters.
        context.flags |= AV_CODEC_FLAG_BITEXACT;
        context.thread_count = 1;
        if (m_output->oformat->flags & AVFMT_GLOBALHEADER)
            context.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        int status = avcodec_open2(&context, codec, nullptr);
        if (status < 0 || !(stream = avformat_new_stream(m_output, nullptr))) {
            fail(error, what, status);
            return false;
        }
        // Parameters are copied after opening so that the setup data the encoder made reaches the
        // stream. The muxer may still change the stream time base when it writes the header, which
        // is why encode rescales every packet.
        avcodec_parameters_from_context(stream->codecpar, &context);
        stream->time_base = context.time_base;
        return true;
    }

    bool openVideo(std::string& error)
    {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
        if (!codec || !(m_video = avcodec_alloc_context3(codec))) {
            error = "no MPEG-4 encoder";
            return false;
        }
        m_video->width = m_format.width;
        m_video->height = m_format.height;
        m_video->time_base = { 1, m_format.framesPerSecond };
        m_video->framerate = { m_format.framesPerSecond, 1 };
        m_video->pix_fmt = AV_PIX_FMT_YUV420P;
        m_video->gop_size = m_format.framesPerSecond; // a key frame every second, where seeks land
        // Without B-frames, packets come out in presentation order.
        m_video->max_b_frames = 0;
        m_video->bit_rate = 800'000;
        return openEncoder(*m_video, codec, m_videoStream, "opening the video encoder for", error);
    }

    bool openAudio(std::string& error)
    {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!codec || !(m_audio = avcodec_alloc_context3(codec))) {
            error = "no AAC encoder";
            return false;
        }
        m_audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
        m_audio->sample_rate = m_format.sampleRate;
        // One channel: mono.
        av_channel_layout_default(&m_audio->ch_layout, 1);
        m_audio->bit_rate = 64'000;
        // One tick per sample, so an audio pts is a sample count.
        m_audio->time_base = { 1, m_format.sampleRate };
        return openEncoder(*m_audio, codec, m_audioStream, "opening the audio encoder for", error);
    }

    int sendVideo(int index, int count)
    {
        // Unreferencing drops the previous buffer, so each frame gets a fresh one; the encoder may
        // still hold a reference to the old one.
        av_frame_unref(m_frame);
        m_frame->format = AV_PIX_FMT_YUV420P;
        m_frame->width = m_format.width;
        m_frame->height = m_format.height;
        int status = av_frame_get_buffer(m_frame, 0);
        if (status < 0)
            return status;
        paintFrame(*m_frame, index, count);
        // The pts counts frames, because the time base is 1 / fps.
        m_frame->pts = index;
        return encode(m_video, m_videoStream, m_frame);
    }

    // One encoder frame of the tone, faded in and out over 0.1 s.
    int sendAudio(int64_t& sample, int64_t total)
    {
        av_frame_unref(m_frame);
        // AAC takes frame_size samples per frame (1024). The last frame is shorter: 176400 = 172 *
        // 1024 + 272, so it holds 272 samples.
        const int length = static_cast<int>(std::min<int64_t>(m_audio->frame_size, total - sample));
        m_frame->format = AV_SAMPLE_FMT_FLTP;
        m_frame->nb_samples = length;
        m_frame->sample_rate = m_format.sampleRate;
        int status = av_channel_layout_copy(&m_frame->ch_layout, &m_audio->ch_layout);
        if (status >= 0)
            status = av_frame_get_buffer(m_frame, 0);
        if (status < 0)
            return status;
        // Planar float mono has a single plane, data[0].
        auto* out = reinterpret_cast<float*>(m_frame->data[0]);
        const double seconds = static_cast<double>(m_format.seconds);
        for (int i = 0; i < length; ++i) {
            double t = static_cast<double>(sample + i) / m_format.sampleRate;
            // The fade rises from 0 to 1 over the first 0.1 s and falls back to 0 over the last
            // 0.1 s; at t = 0.05 it is 0.5.
            double fade = std::min({ 1.0, t * 10.0, (seconds - t) * 10.0 });
            // The tone is at 0.3 of full scale.
            out[i] = static_cast<float>(0.3 * fade * std::sin(2.0 * std::numbers::pi * m_format.toneHz * t));
        }
        // sample is advanced through the reference, so run's loop sees the progress.
        m_frame->pts = sample;
        sample += length;
        return encode(m_audio, m_audioStream, m_frame);
    }

    int flush(AVCodecContext* context, AVStream* stream) { return encode(context, stream, nullptr); }

    // Sends one frame, or null to drain, then takes every packet that is ready. EAGAIN (more input
    // needed) and EOF (fully drained) both end normally with 0. Each packet is rescaled from the
    // codec to the stream time base, tagged with its stream and handed to the interleaving writer.
    int encode(AVCodecContext* context, AVStream* stream, AVFrame* frame)
    {
        int status = avcodec_send_frame(context, frame);
        while (status >= 0) {
            status = avcodec_receive_packet(context, m_packet);
            if (status == AVERROR(EAGAIN) || status == AVERROR_EOF)
                return 0;
            if (status < 0)
                return status;
            av_packet_rescale_ts(m_packet, context->time_base, stream->time_base);
            m_packet->stream_index = stream->index;
            status = av_interleaved_write_frame(m_output, m_packet);
        }
        return status;
    }

    ClipEncoder::Format m_format;
    // The AVIO context's opaque pointer points here, and this member lives as long as the context.
    MemoryFile m_file;
    AVFormatContext* m_output { nullptr };
    AVCodecContext* m_video { nullptr };
    AVCodecContext* m_audio { nullptr };
    AVStream* m_videoStream { nullptr };
    AVStream* m_audioStream { nullptr };
    AVFrame* m_frame { nullptr };
    AVPacket* m_packet { nullptr };
};

} // namespace

std::string ClipEncoder::encode(const Format& format, std::string& error)
{
    // Width and height must be even because 4:2:0 chroma halves them. A clip needs at least one
    // frame per second, one second, and a sample rate of 8000 or more.
    if (format.width < 16 || format.height < 16 || format.width % 2 || format.height % 2 || format.framesPerSecond < 1
        || format.seconds < 1 || format.sampleRate < 8000) {
        error = "unusable clip format";
        return {};
    }
    // The encoders' statistics are not for the server's output.
    av_log_set_level(AV_LOG_ERROR);
    Encoding encoding(format);
    return encoding.run(error);
}
