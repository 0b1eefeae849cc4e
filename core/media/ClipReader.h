#pragma once

#include "media/FfmpegPtr.h"
#include "model/TimeUs.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

struct AVFilterContext;

class ClipReaderTestAccess;

// One opened media file answering which picture lies at source time t, fitted into a box. It keeps
// one demuxer and one video decoder, decodes forward when t lies a little ahead of the decoder and
// seeks otherwise, and caches converted frames. Times are microseconds in the file's own timeline
// (stream timestamps converted, no start-time offset removed).
//
// Not thread-safe: a reader lives on one decoder thread and every call is made there.
class ClipReader
{
public:
    // A converted frame; `ptsUs` is the decoded frame's timestamp, not the time that was asked for.
    struct CachedFrame
    {
        ornik::TimeUs ptsUs = 0;
        QImage image; // RGBA8888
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

    // RGBA8888 picture of the frame nearest to `t`, fitted into the box (never enlarged; a box with
    // a side <= 0 keeps the coded size). `out` is untouched on failure.
    bool readVideoFrameAt(ornik::TimeUs t, QImage& out, int maxWidth, int maxHeight);
    // Decodes the frame after the last decoded one into the RGBA cache; does nothing while the
    // decoder's position or the frame rate is unknown.
    void prefetchNextVideoFrame(int maxWidth, int maxHeight);

    // Size every frame is converted to for a stream of `codedSize` asked into the box: the scale
    // rounded up to the next eighth, even sides, never enlarged. In coded orientation.
    static QSize decodeSizeFor(QSize codedSize, int maxWidth, int maxHeight);
    // Software decoder threads for a machine with `idealThreadCount` hardware threads (at most 4).
    static int softwareDecoderThreadCount(int idealThreadCount);

private:
    friend class ClipReaderTestAccess;

    // The frame chosen by a decode, with its timestamp.
    struct DecodedFrame
    {
        FfmpegPtr<AVFrame> frame;
        ornik::TimeUs ptsUs = 0;
    };

    bool ensureVideoDecoder();
    bool openSoftwareVideoDecoder();
    bool seekVideoStream(ornik::TimeUs t);
    QSize decodeSizeFor(int maxWidth, int maxHeight) const;
    void applyDecodeSize(QSize size);
    void clearFrameCaches();
    ornik::TimeUs frameToleranceUs() const;
    bool lookupCachedFrame(ornik::TimeUs t, QImage& out) const;
    void storeCachedFrame(ornik::TimeUs ptsUs, const QImage& image);
    bool decodeVideoFrameAtOnce(ornik::TimeUs t, QImage& out, int maxWidth, int maxHeight, bool& hwFailure);
    // Decodes forward or seeks, and answers the decoded frame nearest to `t`; shared by every
    // read path. Leaves the decoder positioned unless the file's end was drained or a hardware
    // failure occurred.
    DecodedFrame decodeNearestFrame(ornik::TimeUs t, bool& hwFailure);
    ornik::TimeUs frameTimestampUs(const AVFrame* frame, bool hasPrevious, ornik::TimeUs previousUs) const;
    bool isHardwareFrame(const AVFrame* frame) const;
    bool convertFrame(const AVFrame* frame, QImage& out, int width, int height);
    void teardownVideoDecoder();

    // Hardware decoding.
    bool tryOpenHardwareDecoder();
    bool transferHwFrameToImage(const AVFrame* frame, QImage& out, int width, int height);
    void teardownHwScaler();
    bool fallbackFromHardwareDecoder();

    QString path;
    FfmpegPtr<AVFormatContext> formatContext;
    FfmpegPtr<AVCodecContext> videoCodecContext;
    FfmpegPtr<AVCodecContext> audioCodecContext;
    FfmpegPtr<AVBufferRef> hwDeviceContext;
    FfmpegPtr<SwsContext> rgbaScaler;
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
    ornik::TimeUs lastVideoPtsUs = 0;
    QSize decodeSize{0, 0};
    ornik::TimeUs frameDurationUs = 0;
    QList<CachedFrame> rgbaCache; // most recently stored first
    bool audioPositionValid = false;
    ornik::TimeUs audioPositionUs = 0;
    QList<float> pendingAudio;

    // Work counters, for tests and benchmarks.
    int videoSeekCount = 0;
    int videoFramesDecoded = 0;
};
