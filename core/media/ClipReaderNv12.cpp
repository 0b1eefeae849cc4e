/*
 * Answers a time with an upright NV12 or yuv420p frame, from the cache if a stored span covers it,
 * otherwise by decoding, converting, turning and storing one. Direct reads move the read-ahead
 * anchor, and prefetchNextVideoFrameNv12 uses the same read path without moving it, filling the
 * cache ahead until the window or the capacity is reached. The anchor also decides which frames
 * are evicted first. When the hardware decoder fails, the read is repeated once after the switch
 * to software decoding.
 */
#include "media/ClipReader.h"

#include "media/DisplayRotation.h"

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

// This minimum also holds against the byte limit below, so very large frames can take the cache
// beyond kNv12CacheBytes.
constexpr int kMinNv12CacheEntries = 16;
constexpr int kMaxNv12ReadAheadFrames = 300;
constexpr qsizetype kNv12CacheBytes = 128 * 1024 * 1024;
// Added to the distance of frames at or before the anchor, so that they go before any frame ahead.
constexpr TimeUs kPassedFramePenalty = std::numeric_limits<int>::max();

// Copies `rows` rows of `width` bytes from a plane with `stride` to `target`; answers the end.
char* packPlane(char* target, const uint8_t* plane, int stride, int width, int rows)
{
    // The stride may be larger than the width because of row padding. Widening y first keeps the
    // offset from overflowing int.
    for (int y = 0; y < rows; ++y, target += width)
        std::memcpy(target, plane + qsizetype(y) * stride, size_t(width));
    return target;
}

// The frame's planes (NV12 or yuv420p, as `layout` says) as one buffer without row padding, taken
// from `buffers`; an empty frame when memory runs out.
Nv12Frame packFrame(const AVFrame* frame, int width, int height, Nv12Frame::Layout layout, FrameBufferPool& buffers)
{
    // Both layouts fill the same number of bytes: 1280x720 takes 921600 for luma and 460800 for
    // chroma, either as one interleaved plane or as two of 230400.
    FrameBufferPool::Buffer buffer = buffers.acquire(Nv12Frame::byteCountFor(width, height));
    if (!buffer.data)
        return {};
    char* target = packPlane(buffer.data, frame->data[0], frame->linesize[0], width, height);
    if (layout == Nv12Frame::Layout::Planar) {
        target = packPlane(target, frame->data[1], frame->linesize[1], width / 2, height / 2);
        packPlane(target, frame->data[2], frame->linesize[2], width / 2, height / 2);
    } else {
        // A chroma row has width / 2 pairs of two bytes, so it is as long as a luma row.
        packPlane(target, frame->data[1], frame->linesize[1], width, height / 2);
    }
    Nv12Frame packed;
    packed.data = std::move(buffer.bytes);
    packed.width = width;
    packed.height = height;
    packed.layout = layout;
    return packed;
}

AVPixelFormat pixelFormatOf(Nv12Frame::Layout layout)
{
    return layout == Nv12Frame::Layout::Planar ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_NV12;
}

} // namespace

bool ClipReader::lookupCachedNv12(TimeUs t, Nv12Frame& out, Nv12Frame::Layout layout) const
{
    // Spans include their start but not their end. Where several cover t, the entry with the
    // closest timestamp wins: for t = 50000, a frame at 40000 beats one at 80000. On a tie the
    // entry nearer the front stays.
    const CachedNv12* best = nullptr;
    for (const CachedNv12& entry : nv12Cache) {
        if (t >= entry.fromUs && t < entry.untilUs && entry.frame.isValid() && entry.frame.layout == layout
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
        if (entry.ptsUs == span.ptsUs && entry.frame.layout == frame.layout) {
            // The same picture reached again only widens its span, so 0 to 40000 joined with 20000
            // to 60000 becomes 0 to 60000. The stored pixels are kept and the new ones dropped.
            entry.fromUs = std::min(entry.fromUs, span.fromUs);
            entry.untilUs = std::max(entry.untilUs, span.untilUs);
            nv12Cache.move(i, 0);
            return;
        }
    }
    // Goes to the front because nv12CacheCapacity measures the entry size there. Trimming may
    // remove this very frame if it lies worst for the anchor.
    nv12Cache.prepend(CachedNv12{span.ptsUs, frame, span.fromUs, span.untilUs});
    trimNv12Cache();
}

// A window of 2000000 us at 40000 us per frame wants 50 + 16 = 66 entries. At 1382400 bytes each
// the limit is 97, so 66 stands; at 3110400 it is 43, which wins; at 12441600 it would be 10, and
// the minimum of 16 applies.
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
    // An empty cache gives 0, which leaves out the byte limit until a first frame shows the real
    // size.
    const qsizetype entryBytes = nv12Cache.isEmpty() ? 0 : nv12Cache.first().frame.data.size();
    return nv12CacheCapacityFor(readAheadUs, frameDurationUs, entryBytes);
}

void ClipReader::trimNv12Cache() { trimNv12CacheTo(nv12CacheCapacity()); }

void ClipReader::trimNv12CacheTo(int capacity)
{
    // Frames already passed go first, the farthest behind first; then the farthest ahead.
    while (nv12Cache.size() > std::max(0, capacity)) {
        qsizetype worst = 0;
        // Starting from the lowest value makes sure the first entry is taken as a candidate. With
        // the anchor at 1000000, a frame at 960000 scores 40000 plus the penalty and goes before
        // one at 1400000, which scores 400000.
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
    // Both limits must leave room: the number of cached entries, and the time from the anchor to
    // the last decoded frame.
    return readAheadUs > 0 && videoPositioned && frameDurationUs > 0 && nv12Cache.size() < nv12CacheCapacity()
        && lastVideoPtsUs - readAheadAnchorUs < readAheadUs;
}

bool ClipReader::decodeVideoFrameAtOnceNv12(TimeUs t, Nv12Frame& out, int maxWidth, int maxHeight,
                                            Nv12Frame::Layout layout, bool& hwFailure)
{
    // Tells the caller whether a software retry makes sense. It is cleared on entry because the
    // retry passes the same variable again.
    hwFailure = false;
    if (!ensureVideoDecoder())
        return false;
    // Comes before the lookup, which compares time and layout but not the frame size.
    applyDecodeSize(decodeSizeFor(maxWidth, maxHeight));
    if (lookupCachedNv12(t, out, layout))
        return true;

    DecodedFrame best = decodeNearestFrame(t, hwFailure);
    if (hwFailure || !best.frame)
        return false;

    Nv12Frame frame;
    const QSize converted = conversionSize();
    if (!convertFrameNv12(best.frame.get(), frame, converted.width(), converted.height(), layout)) {
        // Only a surface that cannot be converted is blamed on the hardware; a failure with a
        // software frame would just repeat after the switch.
        if (hwActive && isHardwareFrame(best.frame.get()))
            hwFailure = true;
        // Prefetching stops at its own check of this flag until the decoder has been positioned
        // again.
        videoPositioned = false;
        return false;
    }
    if (!turnUpright(frame)) {
        videoPositioned = false;
        return false;
    }
    // Stored after turning, so a cache hit needs no further work.
    storeCachedNv12(best.span, frame);
    out = frame;
    return true;
}

bool ClipReader::readVideoFrameAtNv12(TimeUs t, Nv12Frame& out, int maxWidth, int maxHeight, Nv12Frame::Layout layout)
{
    return readFileVideoFrameAtNv12(fileTimeOf(t), out, maxWidth, maxHeight, layout);
}

bool ClipReader::readFileVideoFrameAtNv12(TimeUs t, Nv12Frame& out, int maxWidth, int maxHeight,
                                          Nv12Frame::Layout layout)
{
    // If prefetched reads moved the anchor, the window would run ahead with them, and frames not
    // yet shown would count as passed and be evicted first.
    if (!inNv12Prefetch)
        readAheadAnchorUs = t;
    bool hwFailure = false;
    if (decodeVideoFrameAtOnceNv12(t, out, maxWidth, maxHeight, layout, hwFailure))
        return true;
    if (hwFailure && fallbackFromHardwareDecoder())
        return decodeVideoFrameAtOnceNv12(t, out, maxWidth, maxHeight, layout, hwFailure);
    return false;
}

bool ClipReader::prefetchNextVideoFrameNv12(int maxWidth, int maxHeight, TimeUs readAhead, Nv12Frame::Layout layout)
{
    // The window is set before trimming, since the capacity is derived from it; a smaller window
    // drops entries right away.
    readAheadUs = std::max<TimeUs>(0, readAhead);
    trimNv12Cache();
    if (!videoPositioned || frameDurationUs < 1)
        return false;

    // Skips frames already cached. After a last frame at 1000000 with 40000 us each, the search
    // starts at 1040000; with the anchor at 1000000 and a window of 200000 it ends at 1200000.
    TimeUs next = lastVideoPtsUs + frameDurationUs;
    Nv12Frame scratch;
    while (next - readAheadAnchorUs < readAheadUs && lookupCachedNv12(next, scratch, layout))
        next += frameDurationUs;
    // With a zero window the frame after the last one is still decoded.
    if (next - readAheadAnchorUs >= readAheadUs && readAheadUs > 0)
        return false;

    inNv12Prefetch = true;
    const bool read = readFileVideoFrameAtNv12(next, scratch, maxWidth, maxHeight, layout);
    inNv12Prefetch = false;
    // True means another call is worthwhile. False covers a failed read as well as a full cache or
    // window, and is the only answer with a zero window.
    return read && wantsMoreNv12ReadAhead();
}

bool ClipReader::convertFrameNv12(const AVFrame* frame, Nv12Frame& out, int width, int height, Nv12Frame::Layout layout)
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
    // Chroma has half the resolution both ways, so odd sizes are rounded down, 1279 to 1278. A
    // size of 1 becomes 0, hence the second check.
    width &= ~1;
    height &= ~1;
    if (width < 1 || height < 1 || source->width <= 0 || source->height <= 0)
        return false;

    // A decoded picture already in the wanted form is copied as it is.
    constexpr VideoColour kNv12Colour = VideoColour::bt709Limited();
    const AVPixelFormat format = pixelFormatOf(layout);
    // Size, pixel format and colour must all match; a frame that differs only in colour still
    // needs the scaler to convert its values.
    if (source->format == format && source->width == width && source->height == height && colour == kNv12Colour) {
        out = packFrame(source, width, height, layout, nv12Buffers);
        return out.isValid();
    }

    SwsContext* scaler = nv12Scaler.prepare({source->width, source->height, AVPixelFormat(source->format), colour},
                                            {width, height, format, kNv12Colour});
    if (!scaler)
        return false;
    // The target frame is reused between calls and rebuilt only when the size or layout changes.
    if (!nv12ScaledFrame || nv12ScaledFrame->width != width || nv12ScaledFrame->height != height
        || nv12ScaledFrame->format != format) {
        nv12ScaledFrame.reset(av_frame_alloc());
        if (!nv12ScaledFrame)
            return false;
        nv12ScaledFrame->format = format;
        nv12ScaledFrame->width = width;
        nv12ScaledFrame->height = height;
        if (av_frame_get_buffer(nv12ScaledFrame.get(), 0) < 0) {
            // Without this reset the next call would find matching dimensions and scale into a
            // frame that has no buffers.
            nv12ScaledFrame.reset();
            return false;
        }
    }
    if (sws_scale(scaler, source->data, source->linesize, 0, source->height, nv12ScaledFrame->data,
                  nv12ScaledFrame->linesize)
        != height)
        return false;
    // The packed copy leaves nv12ScaledFrame free to be overwritten by the next conversion.
    out = packFrame(nv12ScaledFrame.get(), width, height, layout, nv12Buffers);
    return out.isValid();
}

bool ClipReader::turnUpright(Nv12Frame& frame)
{
    if (displayTurns == 0)
        return true;
    const int width = frame.width;
    const int height = frame.height;
    const QSize shown = turnedSize(QSize(width, height), displayTurns);
    // Turning moves pixels without changing their number, so the unturned size gives the right
    // byte count: 1280x720 and 720x1280 both need 1382400. If no buffer is available, the frame is
    // left as it was.
    FrameBufferPool::Buffer buffer = turnedNv12Buffers.acquire(Nv12Frame::byteCountFor(width, height));
    if (!buffer.data)
        return false;
    const auto* source = reinterpret_cast<const uchar*>(frame.data.constData());
    auto* target = reinterpret_cast<uchar*>(buffer.data);
    const qsizetype lumaBytes = qsizetype(width) * height;
    turnPlane(source, width, width, height, 1, target, shown.width(), displayTurns);
    source += lumaBytes;
    target += lumaBytes;
    if (frame.layout == Nv12Frame::Layout::Planar) {
        // The V plane follows the U plane directly in both buffers, so one offset serves source
        // and target.
        const qsizetype planeBytes = qsizetype(width / 2) * (height / 2);
        turnPlane(source, width / 2, width / 2, height / 2, 1, target, shown.width() / 2, displayTurns);
        turnPlane(source + planeBytes, width / 2, width / 2, height / 2, 1, target + planeBytes, shown.width() / 2,
                  displayTurns);
    } else {
        // Interleaved U, V pairs move as one two-byte pixel.
        turnPlane(source, width, width / 2, height / 2, 2, target, shown.width(), displayTurns);
    }
    // Must come after the last turnPlane call, because source points into the old data that is
    // replaced here.
    frame.data = std::move(buffer.bytes);
    frame.width = shown.width();
    frame.height = shown.height();
    return true;
}

} // namespace ornik
