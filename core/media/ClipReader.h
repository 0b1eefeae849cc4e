#pragma once

#include "media/ColourScaler.h"
#include "media/FfmpegPtr.h"
#include "media/FrameBufferPool.h"
#include "media/MediaInput.h"
#include "media/Nv12Frame.h"
#include "media/VideoColour.h"
#include "model/TimeUs.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

struct AVFilterContext;

class ClipReaderTestAccess;

namespace ornik {

// One opened media file answering which picture lies at source time t, fitted into a box. It keeps
// one demuxer and one video decoder, decodes forward when t lies a little ahead of the decoder and
// seeks otherwise, and caches converted frames as RGBA images and as packed NV12 buffers. Colours
// follow the stream's matrix and range (VideoColour::ofFrame): RGBA images are full-range RGB,
// NV12 frames BT.709 limited range. Heavy
// streams decode through VAAPI with GPU scaling where a device exists; any failure on that path
// falls back to software decoding for the rest of the open file. Times asked and answered are source
// times in microseconds: 0 is the file's first presentable moment, its container's start time (a
// camera's transport stream starts near 1 s, an edited MP4 where its edit list says), as the ffmpeg
// tool counts them; internally the reader works in the file's own timeline (stream timestamps
// converted).
//
// Not thread-safe: a reader lives on one decoder thread and every call is made there.
class ClipReader
{
public:
    // A converted frame; `ptsUs` is the decoded frame's timestamp in the file's timeline, not the time
    // asked for. It answers the times [fromUs, untilUs), those nearer to it than to the frames around it.
    struct CachedFrame
    {
        ornik::TimeUs ptsUs = 0;
        QImage image; // RGBA8888
        ornik::TimeUs fromUs = 0;
        ornik::TimeUs untilUs = 0;
    };
    struct CachedNv12
    {
        ornik::TimeUs ptsUs = 0;
        Nv12Frame frame;
        ornik::TimeUs fromUs = 0;
        ornik::TimeUs untilUs = 0;
    };

    static constexpr int kRgbaCacheCapacity = 16;
    // A request up to this far after the last decoded frame decodes forward instead of seeking.
    static constexpr ornik::TimeUs kForwardDecodeWindowUs = 2000000;

    ClipReader() = default;
    ~ClipReader();
    ClipReader(const ClipReader&) = delete;
    ClipReader& operator=(const ClipReader&) = delete;

    // Opens `path` (true at once when it is already open). True when the file has a video or an
    // audio stream.
    bool open(const QString& path);
    void close();

    // RGBA8888 picture of the frame nearest to `t` by the stream's own frame times, turned upright by
    // the stream's display rotation and fitted into the box (never enlarged; a box with a side <= 0
    // keeps the shown size). `out` is untouched on failure.
    bool readVideoFrameAt(ornik::TimeUs t, QImage& out, int maxWidth, int maxHeight);
    // Decodes the frame after the last decoded one into the RGBA cache; does nothing while the
    // decoder's position or the frame rate is unknown.
    void prefetchNextVideoFrame(int maxWidth, int maxHeight);

    // The same picture as `readVideoFrameAt`, packed as NV12 (or planar yuv420p, as `layout` says),
    // served from and stored in the NV12 cache, whose entries answer only their own layout. A decoded
    // picture already in that form, size and colour is copied without conversion. A caller's read
    // moves the read-ahead anchor to `t`. `out` is untouched on failure.
    bool readVideoFrameAtNv12(ornik::TimeUs t, Nv12Frame& out, int maxWidth, int maxHeight,
                              Nv12Frame::Layout layout = Nv12Frame::Layout::Nv12);
    // One read-ahead step: decodes the next frame not yet cached in `layout` within `readAheadUs`
    // after the anchor (with a zero window, the frame after the last one) into the NV12 cache. True
    // when more read-ahead is wanted.
    bool prefetchNextVideoFrameNv12(int maxWidth, int maxHeight, ornik::TimeUs readAheadUs,
                                    Nv12Frame::Layout layout = Nv12Frame::Layout::Nv12);

    // Interleaved stereo float frames (left, right) at `outputSampleRate`, beginning at
    // `sourceStartUs` to the nearest output frame; times before the stream's first sample are
    // silence, except an encoder delay the demuxer reports as a late start (a raw MP3's), which is
    // skipped as in the gapless decode. Writes at most `sampleCount` frames and answers how many; the rest of the buffer is
    // untouched. The position after a read is its start plus the frames delivered: reads that
    // continue there, or lie up to 2 s ahead of it, neither seek nor rebuild the resampler; other
    // reads seek, before the start by the codec's pre-roll.
    int readAudioInterleaved(ornik::TimeUs sourceStartUs, int sampleCount, int outputSampleRate,
                             float* interleavedStereoOut);

    // Size every frame is converted to for a stream of `codedSize` asked into the box: the scale
    // rounded up to the next eighth, even sides, never enlarged. In the orientation of `codedSize`
    // (a turned stream asks with its shown size).
    static QSize decodeSizeFor(QSize codedSize, int maxWidth, int maxHeight);
    // Software decoder threads for a machine with `idealThreadCount` hardware threads (at most 4).
    static int softwareDecoderThreadCount(int idealThreadCount);
    // Whether a video stream pays for hardware decoding: at least 3840 x 2160 pixels, at least 250
    // kbit per frame, or bit rate or frame rate unknown. The container's bit rate stands in when
    // the codec's is <= 0.
    static bool hardwareDecodeIsWorthIt(int width, int height, qint64 codecBitRate, qint64 containerBitRate,
                                        int frameRateNum, int frameRateDen);
    // NV12 cache entries for a read-ahead window: 16 plus one per frame of the window (at most
    // 300), bounded by 128 MiB of entries of `entryBytes` (0: unknown), never below 16.
    static int nv12CacheCapacityFor(ornik::TimeUs readAheadUs, ornik::TimeUs frameDurationUs, qsizetype entryBytes);

private:
    friend class ::ClipReaderTestAccess;

    // The times a frame answers, those nearer to it than to its neighbours: from halfway after the
    // frame before it to halfway before the frame after it (a time exactly halfway keeps the earlier
    // frame). The stream's last frame answers every later time, its first every earlier one.
    struct FrameSpan
    {
        ornik::TimeUs ptsUs = 0;
        ornik::TimeUs fromUs = 0;
        ornik::TimeUs untilUs = 0; // exclusive
    };
    // The frame chosen by a decode, with its span.
    struct DecodedFrame
    {
        FfmpegPtr<AVFrame> frame;
        FrameSpan span;
    };

    bool ensureVideoDecoder();
    bool openSoftwareVideoDecoder();
    bool seekVideoStream(ornik::TimeUs t);
    QSize decodeSizeFor(int maxWidth, int maxHeight) const;
    void applyDecodeSize(QSize size);
    void clearFrameCaches();
    ornik::TimeUs frameToleranceUs() const;
    // Span of a frame whose neighbours are unknown: half a frame at the average rate around it.
    FrameSpan guessedSpan(ornik::TimeUs ptsUs) const;
    bool lookupCachedFrame(ornik::TimeUs t, QImage& out) const;
    void storeCachedFrame(const FrameSpan& span, const QImage& image);
    void storeCachedFrame(ornik::TimeUs ptsUs, const QImage& image) { storeCachedFrame(guessedSpan(ptsUs), image); }
    bool decodeVideoFrameAtOnce(ornik::TimeUs t, QImage& out, int maxWidth, int maxHeight, bool& hwFailure);
    // Decodes forward or seeks, and answers the frame nearest to `t` among the stream's own frames
    // (the first one before the stream's start), shared by every read path. The search ends with
    // the frame after it, so its span is known, and keeps that one (lastVideoFrame) as the first
    // frame of the next forward decode. Leaves the decoder positioned unless the file's
    // end was drained or a hardware failure occurred.
    DecodedFrame decodeNearestFrame(ornik::TimeUs t, bool& hwFailure);
    // Seeks so that the first frame decoded starts at or before `t`: when it starts later (MPEG-TS
    // landing after t, open groups of pictures dropping their leading frames) or nothing decodes
    // (the last group of a transport stream), seeks again further back, doubling the step, and at
    // last from the file's start. Answers that first frame in `first`, empty when none came.
    bool seekToFrameAtOrBefore(ornik::TimeUs t, FfmpegPtr<AVFrame>& first, ornik::TimeUs& firstPtsUs,
                               bool& inputEnded, bool& hwFailure);
    // The next frame the decoder gives, reading packets as needed: 0, AVERROR_EOF when the stream is
    // drained, another error on a hardware failure.
    int decodeNextVideoFrame(AVFrame* frame, bool& inputEnded, bool& hwFailure);
    // Back to the file's first byte (else the stream's start time), decoder untouched.
    bool seekVideoToFileStart();
    ornik::TimeUs videoStartUs() const;
    void dropKeptFrame();
    // t + by, saturating at the ends of the range.
    static ornik::TimeUs shiftedTime(ornik::TimeUs t, ornik::TimeUs by);
    // The file's time of video source time `t`.
    ornik::TimeUs fileTimeOf(ornik::TimeUs t) const { return shiftedTime(t, fileStartUs); }
    bool readFileVideoFrameAt(ornik::TimeUs fileT, QImage& out, int maxWidth, int maxHeight);
    bool readFileVideoFrameAtNv12(ornik::TimeUs fileT, Nv12Frame& out, int maxWidth, int maxHeight,
                                  Nv12Frame::Layout layout);
    ornik::TimeUs frameTimestampUs(const AVFrame* frame, bool hasPrevious, ornik::TimeUs previousUs) const;
    bool isHardwareFrame(const AVFrame* frame) const;
    bool convertFrame(const AVFrame* frame, QImage& out, int width, int height);
    bool convertSoftwareFrame(const AVFrame* frame, VideoColour colour, QImage& out, int width, int height);
    // Size pictures are converted at before the display turn: decodeSize in coded orientation.
    QSize conversionSize() const;
    // The converted picture turned upright by the stream's display rotation (as it is without one);
    // false when memory runs out.
    bool turnUpright(QImage& image);
    bool turnUpright(Nv12Frame& frame);
    void teardownVideoDecoder();
    // The decoder calls of the read loop, with the test seam's injected error applied.
    int sendVideoPacket(AVCodecContext* decoder, const AVPacket* packet);
    int receiveVideoFrame(AVCodecContext* decoder, AVFrame* frame);

    // NV12 reads and read-ahead.
    bool lookupCachedNv12(ornik::TimeUs t, Nv12Frame& out, Nv12Frame::Layout layout) const;
    void storeCachedNv12(const FrameSpan& span, const Nv12Frame& frame);
    void storeCachedNv12(ornik::TimeUs ptsUs, const Nv12Frame& frame) { storeCachedNv12(guessedSpan(ptsUs), frame); }
    int nv12CacheCapacity() const;
    bool wantsMoreNv12ReadAhead() const;
    void trimNv12Cache();
    void trimNv12CacheTo(int capacity);
    bool decodeVideoFrameAtOnceNv12(ornik::TimeUs t, Nv12Frame& out, int maxWidth, int maxHeight,
                                    Nv12Frame::Layout layout, bool& hwFailure);
    bool convertFrameNv12(const AVFrame* frame, Nv12Frame& out, int width, int height, Nv12Frame::Layout layout);

    // Audio.
    bool ensureAudioDecoder();
    // Seeks so that decoding reaches `t` after the codec's pre-roll (and `extraBackUs` more).
    bool seekAudioStream(ornik::TimeUs t, ornik::TimeUs extraBackUs = 0);
    ornik::TimeUs audioStartUs() const;
    // Reads the stream's first packet once to find encoder priming that the demuxer declares as a
    // late start (see audioPrimingPts).
    void probeAudioPriming();
    // File time of source time 0 for the sound: the file's start, or the first real sample after
    // priming when that lies later.
    ornik::TimeUs audioZeroUs() const;
    // Output frames at `rate` that the sound's file times are shifted by against source time.
    qint64 audioZeroFrames(int rate) const;
    bool ensureResampler(const AVFrame* frame);
    // Converts a decoded frame and appends it to pendingAudio; false when no resampler can be built.
    bool appendConvertedAudio(const AVFrame* frame);
    void flushResampler();

    // Hardware decoding.
    bool hardwareDecodeIsWorthIt() const;
    bool tryOpenHardwareDecoder();
    bool ensureHwScaler(const AVFrame* frame, int width, int height);
    void teardownHwScaler();
    // A system-memory copy of a hardware frame, scaled to (width, height) on the GPU when the
    // scaler works, else at full size; owned by the reader and valid until the next call.
    AVFrame* hwFrameToSoftware(const AVFrame* frame, int width, int height);
    bool transferHwFrameToImage(const AVFrame* frame, QImage& out, int width, int height);
    bool fallbackFromHardwareDecoder();

    QString path;
    // File time of source time 0: the container's start time, 0 when it has none.
    ornik::TimeUs fileStartUs = 0;
    // Stops an open after its time limit and each video read or seek after its own; declared before the
    // context that calls it.
    MediaInterrupt interrupt;
    FfmpegPtr<AVFormatContext> formatContext;
    FfmpegPtr<AVCodecContext> videoCodecContext;
    FfmpegPtr<AVCodecContext> audioCodecContext;
    FfmpegPtr<AVBufferRef> hwDeviceContext;
    ColourScaler rgbaScaler;
    ColourScaler nv12Scaler;
    FfmpegPtr<SwrContext> resampler;
    int videoStreamIndex = -1;
    int audioStreamIndex = -1;
    int audioOutputRate = 48000;
    bool hwActive = false;
    bool hwDisabled = false;
    int hwPixelFormat = -1;
    FfmpegPtr<AVFilterGraph> hwScalerGraph;
    AVFilterContext* hwScalerSource = nullptr; // owned by hwScalerGraph
    AVFilterContext* hwScalerSink = nullptr;   // owned by hwScalerGraph
    FfmpegPtr<AVBufferRef> hwScalerFramesContext;
    FfmpegPtr<AVFrame> hwScaledFrame;
    FfmpegPtr<AVFrame> hwDownloadFrame;
    QSize hwScalerSize{0, 0};
    bool hwScalerDisabled = false;
    bool videoPositioned = false;
    // The stream's frames carry no timestamps (raw elementary streams): every seek starts at the
    // file's first byte, and frames are timed by their count.
    bool untimedVideo = false;
    // Timestamp of the frame the last decode answered.
    ornik::TimeUs lastVideoPtsUs = 0;
    // While positioned: a reference to the last frame the decoder produced, the one after the
    // answered frame that ended the search, and the first candidate of the next forward decode. It
    // answers from keptVideoFromUs on. A seek, the end of the file or a failure drops it.
    FfmpegPtr<AVFrame> lastVideoFrame;
    ornik::TimeUs keptVideoPtsUs = 0;
    ornik::TimeUs keptVideoFromUs = 0;
    // The frame the last decode answered, with its span: answers again without decoding.
    FfmpegPtr<AVFrame> lastAnsweredFrame;
    FrameSpan lastAnsweredSpan;
    // Size every cached frame has, as shown: after the display turn.
    QSize decodeSize{0, 0};
    // Clockwise quarter turns of the video stream's display rotation (0..3); pictures are answered
    // turned upright.
    int displayTurns = 0;
    ornik::TimeUs frameDurationUs = 0;
    QList<CachedFrame> rgbaCache; // most recently stored first
    QList<CachedNv12> nv12Cache;  // most recently stored first
    ornik::TimeUs readAheadUs = 0;
    ornik::TimeUs readAheadAnchorUs = 0;
    bool inNv12Prefetch = false;
    bool audioPositionValid = false;
    ornik::TimeUs audioPositionUs = 0;
    QList<float> pendingAudio;
    // Output frame index (at audioOutputRate) of the next frame to deliver: the requested start of
    // the last seek plus every frame dropped or delivered since. Silence comes first (the time
    // before the stream's first sample), then pendingAudio.
    qint64 audioPositionFrames = 0;
    qint64 pendingSilenceFrames = 0;
    // Encoder priming declared as a late start of the stream (a raw MP3 whose header asks to skip the
    // encoder delay: its first packet lies at 0 and its first real sample at the stream's start time),
    // in the stream's time base; 0 for every other stream. Source time 0 is the first real sample, so
    // the delay is skipped rather than played as silence. A stream that really starts late in its
    // container keeps its lead of silence.
    qint64 audioPrimingPts = 0;
    bool audioPrimingProbed = false;
    FfmpegPtr<AVPacket> audioPacket; // reused across reads
    FfmpegPtr<AVFrame> audioFrame;

    FfmpegPtr<AVPacket> videoPacket; // reused across reads
    FfmpegPtr<AVFrame> nv12ScaledFrame; // converter output, reused while its size stays
    // Buffers of converted pictures, reused once no cache entry or caller holds them.
    FrameBufferPool rgbaBuffers;
    FrameBufferPool turnedRgbaBuffers; // pictures turned upright
    FrameBufferPool nv12Buffers;
    FrameBufferPool turnedNv12Buffers; // pictures turned upright

    // Work counters, for tests and benchmarks.
    int videoSeekCount = 0;
    int videoFramesDecoded = 0;
    int hwDeviceCreateAttempts = 0;
    int videoPacketsSent = 0; // since the video decoder was opened
    int audioSeekCount = 0;
    int resamplerBuilds = 0;

    // Test seam for the hardware path, which cannot run without a device: one decoder error
    // injected when the open decoder is given its `atPacket`-th packet (on that send, or on the
    // receive after it). 0: nothing injected.
    struct InjectedDecodeError
    {
        int atPacket = 0;
        bool onReceive = false;
        bool receiveArmed = false;
    };
    InjectedDecodeError injectedDecodeError;
};

} // namespace ornik
