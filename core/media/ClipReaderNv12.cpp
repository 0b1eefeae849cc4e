#include "media/ClipReader.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace ornik {

// The NV12 read path for the GPU compositor: the RGBA path's decoder, decode policy, decode size and
// frame tolerance, with its own cache sized by the read-ahead window. Frames are BT.709 limited range
// whatever the stream's colour, so the GPU converts one form.

namespace {

constexpr int kMinNv12CacheEntries = 16;
constexpr int kMaxNv12ReadAheadFrames = 300;
constexpr qsizetype kNv12CacheBytes = 128 * 1024 * 1024;
// Added to the distance of frames at or before the anchor, so that they go before any frame ahead.
constexpr TimeUs kPassedFramePenalty = std::numeric_limits<int>::max();

// The frame's planes as one buffer without row padding, taken from `buffers`; an empty frame when
// memory runs out.
Nv12Frame packNv12(const AVFrame* frame, int width, int height, FrameBufferPool& buffers)
{
    FrameBufferPool::Buffer buffer = buffers.acquire(Nv12Frame::byteCountFor(width, height));
    if (!buffer.data)
        return {};
    Nv12Frame packed;
    char* target = buffer.data;
    for (int y = 0; y < height; ++y, target += width)
        std::memcpy(target, frame->data[0] + qsizetype(y) * frame->linesize[0], size_t(width));
    for (int y = 0; y < height / 2; ++y, target += width)
        std::memcpy(target, frame->data[1] + qsizetype(y) * frame->linesize[1], size_t(width));
    packed.data = std::move(buffer.bytes);
    packed.width = width;
    packed.height = height;
    return packed;
}

} // namespace

bool ClipReader::lookupCachedNv12(TimeUs t, Nv12Frame& out) const
{
    const CachedNv12* best = nullptr;
    for (const CachedNv12& entry : nv12Cache) {
        if (t >= entry.fromUs && t < entry.untilUs && entry.frame.isValid()
            && (!best || std::abs(entry.ptsUs - t) < std::abs(best->ptsUs - t)))
            best = &entry;
    }
    if (!best)
        return false;
    out = best->frame;
    return true;
}

void ClipReader::storeCachedNv12(const FrameSpan& span, const Nv12Frame& frame)
{
    if (!frame.isValid())
        return;
    for (qsizetype i = 0; i < nv12Cache.size(); ++i) {
        CachedNv12& entry = nv12Cache[i];
        if (entry.ptsUs == span.ptsUs) {
            entry.fromUs = std::min(entry.fromUs, span.fromUs);
            entry.untilUs = std::max(entry.untilUs, span.untilUs);
            nv12Cache.move(i, 0);
            return;
        }
    }
    nv12Cache.prepend(CachedNv12{span.ptsUs, frame, span.fromUs, span.untilUs});
    trimNv12Cache();
}

int ClipReader::nv12CacheCapacityFor(TimeUs readAheadUs, TimeUs frameDurationUs, qsizetype entryBytes)
{
    if (readAheadUs <= 0 || frameDurationUs <= 0)
        return kMinNv12CacheEntries;
    const TimeUs frames = std::clamp<TimeUs>(readAheadUs / frameDurationUs, 0, kMaxNv12ReadAheadFrames);
    const int wanted = int(frames) + kMinNv12CacheEntries;
    if (entryBytes <= 0)
        return wanted;
    const qsizetype bound = kNv12CacheBytes / entryBytes;
    if (bound <= kMinNv12CacheEntries)
        return kMinNv12CacheEntries;
    return int(std::min<qsizetype>(wanted, bound));
}

int ClipReader::nv12CacheCapacity() const
{
    const qsizetype entryBytes = nv12Cache.isEmpty() ? 0 : nv12Cache.first().frame.data.size();
    return nv12CacheCapacityFor(readAheadUs, frameDurationUs, entryBytes);
}

void ClipReader::trimNv12Cache() { trimNv12CacheTo(nv12CacheCapacity()); }

void ClipReader::trimNv12CacheTo(int capacity)
{
    // Frames already passed go first, the farthest behind first; then the farthest ahead.
    while (nv12Cache.size() > std::max(0, capacity)) {
        qsizetype worst = 0;
        TimeUs worstScore = std::numeric_limits<TimeUs>::min();
        for (qsizetype i = 0; i < nv12Cache.size(); ++i) {
            const TimeUs pts = nv12Cache.at(i).ptsUs;
            const TimeUs score = pts > readAheadAnchorUs ? pts - readAheadAnchorUs
                                                         : readAheadAnchorUs - pts + kPassedFramePenalty;
            if (score > worstScore) {
                worst = i;
                worstScore = score;
            }
        }
        nv12Cache.removeAt(worst);
    }
}

bool ClipReader::wantsMoreNv12ReadAhead() const
{
    return readAheadUs > 0 && videoPositioned && frameDurationUs > 0 && nv12Cache.size() < nv12CacheCapacity()
        && lastVideoPtsUs - readAheadAnchorUs < readAheadUs;
}

bool ClipReader::decodeVideoFrameAtOnceNv12(TimeUs t, Nv12Frame& out, int maxWidth, int maxHeight, bool& hwFailure)
{
    hwFailure = false;
    if (!ensureVideoDecoder())
        return false;
    applyDecodeSize(decodeSizeFor(maxWidth, maxHeight));
    if (lookupCachedNv12(t, out))
        return true;

    DecodedFrame best = decodeNearestFrame(t, hwFailure);
    if (hwFailure || !best.frame)
        return false;

    Nv12Frame frame;
    if (!convertFrameNv12(best.frame.get(), frame, decodeSize.width(), decodeSize.height())) {
        if (hwActive && isHardwareFrame(best.frame.get()))
            hwFailure = true;
        videoPositioned = false;
        return false;
    }
    storeCachedNv12(best.span, frame);
    out = frame;
    return true;
}

bool ClipReader::readVideoFrameAtNv12(TimeUs t, Nv12Frame& out, int maxWidth, int maxHeight)
{
    if (!inNv12Prefetch)
        readAheadAnchorUs = t;
    bool hwFailure = false;
    if (decodeVideoFrameAtOnceNv12(t, out, maxWidth, maxHeight, hwFailure))
        return true;
    if (hwFailure && fallbackFromHardwareDecoder())
        return decodeVideoFrameAtOnceNv12(t, out, maxWidth, maxHeight, hwFailure);
    return false;
}

bool ClipReader::prefetchNextVideoFrameNv12(int maxWidth, int maxHeight, TimeUs readAhead)
{
    readAheadUs = std::max<TimeUs>(0, readAhead);
    trimNv12Cache();
    if (!videoPositioned || frameDurationUs < 1)
        return false;

    TimeUs next = lastVideoPtsUs + frameDurationUs;
    Nv12Frame scratch;
    while (next - readAheadAnchorUs < readAheadUs && lookupCachedNv12(next, scratch))
        next += frameDurationUs;
    // With a zero window the frame after the last one is still decoded.
    if (next - readAheadAnchorUs >= readAheadUs && readAheadUs > 0)
        return false;

    inNv12Prefetch = true;
    const bool read = readVideoFrameAtNv12(next, scratch, maxWidth, maxHeight);
    inNv12Prefetch = false;
    return read && wantsMoreNv12ReadAhead();
}

bool ClipReader::convertFrameNv12(const AVFrame* frame, Nv12Frame& out, int width, int height)
{
    if (!frame)
        return false;
    // Read before the copy to system memory, which carries no colour tags.
    const VideoColour colour = VideoColour::ofFrame(frame);
    const AVFrame* source = frame;
    if (isHardwareFrame(frame)) {
        source = hwFrameToSoftware(frame, width, height);
        if (!source)
            return false;
    }
    if (width < 1 || height < 1 || isHardwareFrame(source))
        return false;
    width &= ~1;
    height &= ~1;
    if (width < 1 || height < 1 || source->width <= 0 || source->height <= 0)
        return false;

    constexpr VideoColour kNv12Colour = VideoColour::bt709Limited();
    if (source->format == AV_PIX_FMT_NV12 && source->width == width && source->height == height
        && colour == kNv12Colour) {
        out = packNv12(source, width, height, nv12Buffers);
        return out.isValid();
    }

    SwsContext* scaler = nv12Scaler.prepare({source->width, source->height, AVPixelFormat(source->format), colour},
                                            {width, height, AV_PIX_FMT_NV12, kNv12Colour});
    if (!scaler)
        return false;
    if (!nv12ScaledFrame || nv12ScaledFrame->width != width || nv12ScaledFrame->height != height) {
        nv12ScaledFrame.reset(av_frame_alloc());
        if (!nv12ScaledFrame)
            return false;
        nv12ScaledFrame->format = AV_PIX_FMT_NV12;
        nv12ScaledFrame->width = width;
        nv12ScaledFrame->height = height;
        if (av_frame_get_buffer(nv12ScaledFrame.get(), 0) < 0) {
            nv12ScaledFrame.reset();
            return false;
        }
    }
    if (sws_scale(scaler, source->data, source->linesize, 0, source->height, nv12ScaledFrame->data,
                  nv12ScaledFrame->linesize)
        != height)
        return false;
    out = packNv12(nv12ScaledFrame.get(), width, height, nv12Buffers);
    return out.isValid();
}

} // namespace ornik
