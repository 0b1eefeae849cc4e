/*
 * Holds a reference to one ClipReader and passes its counters, positions, caches and decoder state
 * through to a test, along with a few setters that force a state which is hard to reach from
 * outside. Nothing here locks. For a reader that belongs to a pool worker, use this object inside
 * ClipReaderPoolTestAccess::withReader(), which runs on the worker's thread and holds its mutex.
 */
#pragma once

#include "media/ClipReader.h"

// Read access to a ClipReader's state and internal steps for the media tests.
class ClipReaderTestAccess
{
public:
    // Keeps a reference only, so the reader must outlive this object.
    explicit ClipReaderTestAccess(ornik::ClipReader& reader) : reader_(reader) {}

    int seekCount() const { return reader_.videoSeekCount; }
    int framesDecoded() const { return reader_.videoFramesDecoded; }
    ornik::TimeUs frameDurationUs() const { return reader_.frameDurationUs; }
    ornik::TimeUs frameToleranceUs() const { return reader_.frameToleranceUs(); }
    ornik::TimeUs lastVideoPtsUs() const { return reader_.lastVideoPtsUs; }
    bool videoPositioned() const { return reader_.videoPositioned; }
    QSize decodeSize() const { return reader_.decodeSize; }
    int videoStreamIndex() const { return reader_.videoStreamIndex; }
    int audioStreamIndex() const { return reader_.audioStreamIndex; }
    bool hasVideoDecoder() const { return bool(reader_.videoCodecContext); }
    // Both cache getters return references to the reader's own lists, so a later store or trim
    // shows through them. Copy the list to compare the state before and after a step.
    const QList<ornik::ClipReader::CachedFrame>& rgbaCache() const { return reader_.rgbaCache; }
    const QList<ornik::ClipReader::CachedNv12>& nv12Cache() const { return reader_.nv12Cache; }
    ornik::TimeUs readAheadAnchorUs() const { return reader_.readAheadAnchorUs; }
    ornik::TimeUs readAheadUs() const { return reader_.readAheadUs; }
    int nv12CacheCapacity() const { return reader_.nv12CacheCapacity(); }
    bool wantsMoreNv12ReadAhead() const { return reader_.wantsMoreNv12ReadAhead(); }
    // Picture buffers allocated since the reader was made, by path.
    quint64 rgbaBufferAllocations() const { return reader_.rgbaBuffers.allocationCount(); }
    quint64 nv12BufferAllocations() const { return reader_.nv12Buffers.allocationCount(); }

    // Audio.
    int audioSeekCount() const { return reader_.audioSeekCount; }
    int resamplerBuilds() const { return reader_.resamplerBuilds; }
    ornik::TimeUs audioPositionUs() const { return reader_.audioPositionUs; }
    bool audioPositionValid() const { return reader_.audioPositionValid; }
    bool hasAudioDecoder() const { return bool(reader_.audioCodecContext); }

    // Hardware path.
    bool hwActive() const { return reader_.hwActive; }
    bool hwDisabled() const { return reader_.hwDisabled; }
    int hwDeviceCreateAttempts() const { return reader_.hwDeviceCreateAttempts; }
    QSize hwScalerSize() const { return reader_.hwScalerSize; }
    bool hardwareDecodeIsWorthIt() const { return reader_.hardwareDecodeIsWorthIt(); }
    // Makes the open (software) decoder count as the VAAPI one, as a GPU decoder would be.
    void markDecoderHardware() { reader_.hwActive = true; }
    // One decoder error when the open decoder is given its `atPacket`-th packet: on that send, or on
    // the receive after it.
    void injectDecodeError(int atPacket, bool onReceive)
    {
        // The whole record is replaced, so a second call discards the earlier request and the last
        // flag starts as false again.
        reader_.injectedDecodeError = ornik::ClipReader::InjectedDecodeError{atPacket, onReceive, false};
    }

    void storeCachedFrame(ornik::TimeUs ptsUs, const QImage& image) { reader_.storeCachedFrame(ptsUs, image); }
    bool lookupCachedFrame(ornik::TimeUs t, QImage& out) const { return reader_.lookupCachedFrame(t, out); }
    void storeCachedNv12(ornik::TimeUs ptsUs, const ornik::Nv12Frame& frame) { reader_.storeCachedNv12(ptsUs, frame); }
    // Moves the anchor alone; readAheadUs and the cached frames stay as they were, so a test can
    // set up an anchor that does not match the cache.
    void setReadAheadAnchorUs(ornik::TimeUs us) { reader_.readAheadAnchorUs = us; }
    void trimNv12CacheTo(int capacity) { reader_.trimNv12CacheTo(capacity); }
    // Calls the reader's own conversion directly, with a frame and an output size chosen by the
    // test, so no file position or cache lookup is involved on the way in.
    bool convertFrameNv12(const AVFrame* frame, ornik::Nv12Frame& out, int width, int height,
                          ornik::Nv12Frame::Layout layout = ornik::Nv12Frame::Layout::Nv12)
    {
        return reader_.convertFrameNv12(frame, out, width, height, layout);
    }

private:
    ornik::ClipReader& reader_;
};
