#include "media/MediaThumbnail.h"

#include "media/ColourScaler.h"
#include "media/DisplayRotation.h"
#include "media/FfmpegPtr.h"
#include "media/MediaFileStamp.h"
#include "media/MediaInput.h"
#include "media/StillImage.h"
#include "media/VideoColour.h"

#include "fs/AppFolders.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QTransform>

#include <algorithm>
#include <climits>
#include <limits>
#include <cmath>
#include <cstring>

namespace ornik {

namespace {

// Part of every cached picture's name; raised when the pictures of the same file change (4: times count
// from the file's start time).
constexpr int kFormatVersion = 4;
constexpr qint64 kDamagedFileBytes = 128;
constexpr int kJpegQuality = 85;
constexpr int kPosterBox = 320;
constexpr int kStripFrames = 8;
constexpr int kTileWidth = 120;
constexpr int kTileHeight = 68;
constexpr int kFrameAtTimeWidth = 320;
constexpr int kFrameAtTimeHeight = 180;
constexpr int kPosterAttempts = 400;

// Located once per process (the function-local static is thread-safe); made by saveJpeg whenever it is
// missing, so a folder deleted while the program runs comes back.
const QString& cacheFolder()
{
    static const QString folder = fs::appFolderPath(fs::AppFolder::Thumbnails);
    return folder;
}

// Absolute path of an existing regular file, or "" when the path is empty or names nothing else (a FIFO,
// a device or a folder would block or mislead the readers).
QString existingAbsolutePath(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (absolute.isEmpty() || !isRegularMediaFile(absolute))
        return {};
    return absolute;
}

// The path's hash and the hash of the file's size and modification time: a file replaced or rewritten
// under the same name has pictures of its own, under names of their own.
QString cacheKey(const QString& absolutePath)
{
    const MediaFileStamp stamp = MediaFileStamp::of(absolutePath);
    const size_t version = qHashMulti(size_t(0), stamp.size, stamp.modifiedNs);
    return QString::number(qHash(QStringView(absolutePath), size_t(0))) + QLatin1Char('_') + QString::number(version)
           + QStringLiteral("_v") + QString::number(kFormatVersion);
}

QString cacheFile(const QString& absolutePath, const QString& suffix)
{
    return cacheFolder() + QLatin1Char('/') + cacheKey(absolutePath) + suffix;
}

bool isPresent(const QString& file)
{
    const QFileInfo info(file);
    return info.isFile() && info.size() > kDamagedFileBytes;
}

// Written under a temporary name and renamed over `file`, so a reader never sees a half-written picture,
// and two writers of one picture leave one whole file.
bool saveJpeg(const QImage& image, const QString& file)
{
    if (image.isNull() || !QDir().mkpath(cacheFolder()))
        return false;
    QSaveFile saved(file);
    if (!saved.open(QIODevice::WriteOnly) || !image.save(&saved, "JPG", kJpegQuality))
        return false;
    return saved.commit();
}

// One open video stream of a media file with its decoder. Each producer opens its own; everything
// opened is released with the object. The open and every decoding step stop at a cancel of the token
// given (may be null) or at their time limit.
class ThumbnailVideo
{
public:
    explicit ThumbnailVideo(const JobToken* cancel = nullptr) : interrupt_(cancel) {}

    // Opens the file's picture stream that plays (a cover only when there is no other) with its default
    // decoder.
    bool open(const QString& absolutePath)
    {
        if (openMediaInputWithStreams(&format_, absolutePath, &interrupt_) < 0)
            return false;
        const int index = playedVideoStreamIndex(format_.get());
        if (index < 0)
            return false;
        stream_ = format_->streams[index];
        fileStartUs_ = mediaStartUs(format_.get());
        turns_ = displayQuarterTurns(displayRotationDegrees(stream_));
        const AVCodec* codec = avcodec_find_decoder(stream_->codecpar->codec_id);
        if (!codec)
            return false;
        decoder_.reset(avcodec_alloc_context3(codec));
        packet_.reset(av_packet_alloc());
        frame_.reset(av_frame_alloc());
        if (!decoder_ || !packet_ || !frame_)
            return false;
        if (avcodec_parameters_to_context(decoder_.get(), stream_->codecpar) < 0)
            return false;
        return avcodec_open2(decoder_.get(), codec, nullptr) >= 0;
    }

    const AVCodecParameters* parameters() const { return stream_->codecpar; }
    // Clockwise quarter turns that show the stream's pictures upright.
    int quarterTurns() const { return turns_; }

    // Container duration in microseconds; 0 when unknown.
    qint64 durationUs() const { return format_->duration != AV_NOPTS_VALUE ? std::max<qint64>(format_->duration, 0) : 0; }

    void flush() { avcodec_flush_buffers(decoder_.get()); }

    // Positions at the key frame at or before source time `timeUs` (0 is the file's start) and decodes
    // the first frame delivered there.
    QImage decodeAt(qint64 timeUs, int width, int height)
    {
        interrupt_.arm(MediaInterrupt::kReadLimitMs);
        if (!receiveFirstFrameAt(fileTimeOf(timeUs)))
            return {};
        QImage image = toImage(frame_.get(), width, height);
        av_frame_unref(frame_.get());
        return image;
    }

    // The frame shown at source time `sourceUs`: decoded forward from the key frame at or before it,
    // the last frame whose time is not after it (the last frame of the stream past its end).
    QImage decodeShownAt(qint64 sourceUs, int width, int height)
    {
        interrupt_.arm(MediaInterrupt::kReadLimitMs);
        const qint64 timeUs = fileTimeOf(sourceUs);
        FfmpegPtr<AVFrame> shown(av_frame_alloc());
        if (!shown || !receiveFirstFrameAt(timeUs))
            return {};
        av_frame_move_ref(shown.get(), frame_.get());
        while (receiveFrame()) {
            const qint64 frameUs = frameTimeUs();
            if (frameUs == AV_NOPTS_VALUE || frameUs > timeUs + kFrameSlackUs) {
                av_frame_unref(frame_.get());
                break;
            }
            av_frame_unref(shown.get());
            av_frame_move_ref(shown.get(), frame_.get());
        }
        return toImage(shown.get(), width, height);
    }

    // The next decoded frame scaled to exactly width x height, or a null image when none comes.
    QImage decodeNext(int width, int height)
    {
        interrupt_.arm(MediaInterrupt::kReadLimitMs);
        if (!receiveFrame())
            return {};
        QImage image = toImage(frame_.get(), width, height);
        av_frame_unref(frame_.get());
        return image;
    }

private:
    static constexpr qint64 kReseekFirstStepUs = 1000000;
    static constexpr int kMaxReseeks = 4;
    static constexpr qint64 kFrameSlackUs = 1000;

    qint64 fileTimeOf(qint64 sourceUs) const
    {
        qint64 fileUs = 0;
        if (__builtin_add_overflow(sourceUs, fileStartUs_, &fileUs))
            return fileStartUs_ < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        return fileUs;
    }

    qint64 startUs() const
    {
        return stream_->start_time != AV_NOPTS_VALUE
            ? av_rescale_q(stream_->start_time, stream_->time_base, AVRational{1, AV_TIME_BASE})
            : 0;
    }

    qint64 frameTimeUs() const
    {
        const int64_t stamp = frame_->pts != AV_NOPTS_VALUE ? frame_->pts : frame_->best_effort_timestamp;
        return stamp == AV_NOPTS_VALUE ? stamp : av_rescale_q(stamp, stream_->time_base, AVRational{1, AV_TIME_BASE});
    }

    // Leaves in frame_ the first frame decoded from the key frame at or before `timeUs`. When the seek
    // lands after the time (MPEG-TS, open groups of pictures) or inside a last group of pictures that
    // yields nothing, seeks again further back, and at last decodes from the start.
    bool receiveFirstFrameAt(qint64 timeUs)
    {
        qint64 targetUs = timeUs;
        qint64 stepUs = kReseekFirstStepUs;
        for (int attempt = 0;; ++attempt) {
            const bool fromStart = attempt == kMaxReseeks || targetUs <= startUs();
            seek(fromStart ? startUs() : targetUs, fromStart);
            if (receiveFrame()) {
                const qint64 frameUs = frameTimeUs();
                if (fromStart || frameUs == AV_NOPTS_VALUE || frameUs <= timeUs + kFrameSlackUs)
                    return true;
                av_frame_unref(frame_.get());
            } else if (fromStart) {
                return false;
            }
            targetUs = std::max(startUs(), timeUs - stepUs);
            stepUs *= 2;
        }
    }

    void seek(qint64 timeUs, bool fromStart)
    {
        const qint64 timestamp = av_rescale_q(timeUs, AVRational{1, AV_TIME_BASE}, stream_->time_base);
        // A stream without timestamps (a raw elementary stream) cannot seek by time, and the failed
        // attempt leaves the demuxer at the end: go back to the first frame instead. Transport
        // streams start surely only at their first byte.
        const bool transport = (format_->iformat->flags & AVFMT_TS_DISCONT) != 0;
        if ((fromStart && transport) || av_seek_frame(format_.get(), stream_->index, timestamp, AVSEEK_FLAG_BACKWARD) < 0)
            av_seek_frame(format_.get(), -1, 0, AVSEEK_FLAG_BYTE);
        flush();
    }

    // Reads until the decoder gives a frame. Packets of other streams and packets the decoder
    // refuses are dropped; at the end of the file the decoder is drained once, so a clip shorter
    // than the decoder's delay still yields its frames.
    bool receiveFrame()
    {
        for (;;) {
            const int read = av_read_frame(format_.get(), packet_.get());
            if (read < 0) {
                if (read != AVERROR_EOF)
                    return false;
                avcodec_send_packet(decoder_.get(), nullptr);
                return avcodec_receive_frame(decoder_.get(), frame_.get()) >= 0;
            }
            const bool ours = packet_->stream_index == stream_->index;
            const bool accepted = ours && avcodec_send_packet(decoder_.get(), packet_.get()) >= 0;
            av_packet_unref(packet_.get());
            if (!accepted)
                continue;
            const int received = avcodec_receive_frame(decoder_.get(), frame_.get());
            if (received >= 0)
                return true;
            if (received != AVERROR(EAGAIN) && received != AVERROR_EOF)
                return false;
        }
    }

    // The frame in full-range RGB by its own matrix and range, turned upright, as the clip reader shows
    // it; at its own (turned) size when width or height is 0.
    QImage toImage(const AVFrame* frame, int width, int height)
    {
        const QSize shown = width == 0 || height == 0 ? turnedSize(QSize(frame->width, frame->height), turns_)
                                                      : QSize(width, height);
        QImage image = toUnturnedImage(frame, turnedSize(shown, turns_));
        if (turns_ == 0 || image.isNull())
            return image;
        return image.transformed(QTransform().rotate(90.0 * turns_));
    }

    QImage toUnturnedImage(const AVFrame* frame, QSize size)
    {
        int width = size.width();
        int height = size.height();
        if (frame->width < 1 || frame->height < 1 || width < 1 || height < 1)
            return {};
        const VideoColour colour = VideoColour::ofFrame(frame);
        SwsContext* scaler = scaler_.prepare({frame->width, frame->height, AVPixelFormat(frame->format), colour},
                                             {width, height, AV_PIX_FMT_RGB24, VideoColour{colour.matrix, true}});
        if (!scaler)
            return {};
        // swscale may write past the end of a row; it gets a padded frame of its own.
        FfmpegPtr<AVFrame> rgb(av_frame_alloc());
        if (!rgb)
            return {};
        rgb->format = AV_PIX_FMT_RGB24;
        rgb->width = width;
        rgb->height = height;
        if (av_frame_get_buffer(rgb.get(), 0) < 0)
            return {};
        if (sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, rgb->data, rgb->linesize) != height)
            return {};
        QImage image(width, height, QImage::Format_RGB888);
        if (image.isNull())
            return {};
        for (int y = 0; y < height; ++y)
            std::memcpy(image.scanLine(y), rgb->data[0] + qsizetype(y) * rgb->linesize[0], size_t(width) * 3);
        return image;
    }

    MediaInterrupt interrupt_; // outlives format_, which calls it
    FfmpegPtr<AVFormatContext> format_;
    FfmpegPtr<AVCodecContext> decoder_;
    FfmpegPtr<AVPacket> packet_;
    FfmpegPtr<AVFrame> frame_;
    AVStream* stream_ = nullptr;
    qint64 fileStartUs_ = 0; // file time of source time 0
    int turns_ = 0;
    ColourScaler scaler_;
};

// Poster size of a video: its display size, turned upright, fitted into 320 x 320, never enlarged, at
// least 2 x 2.
QSize posterSize(const AVCodecParameters* parameters, int quarterTurns)
{
    const int w = parameters->width;
    const int h = parameters->height;
    if (w < 1 || h < 1)
        return turnedSize({kPosterBox, 180}, quarterTurns);
    const AVRational aspect = parameters->sample_aspect_ratio;
    const double displayWidth = aspect.num > 0 && aspect.den > 0 ? w * (double(aspect.num) / aspect.den) : double(w);
    const double scale = std::min({1.0, kPosterBox / displayWidth, kPosterBox / double(h)});
    return turnedSize({std::max(2, int(std::lround(displayWidth * scale))), std::max(2, int(std::lround(h * scale)))},
                      quarterTurns);
}

QString imagePoster(const QString& absolutePath, const QString& target)
{
    QImage image = StillImage::read(absolutePath, QSize(kPosterBox, kPosterBox));
    if (image.isNull())
        return {};
    if (image.width() > kPosterBox || image.height() > kPosterBox)
        image = image.scaled(kPosterBox, kPosterBox, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return saveJpeg(image, target) ? target : QString();
}

QString videoPoster(const QString& absolutePath, const QString& target, const JobToken* cancel)
{
    ThumbnailVideo video(cancel);
    if (!video.open(absolutePath))
        return {};
    const QSize size = posterSize(video.parameters(), video.quarterTurns());
    video.flush();
    for (int attempt = 0; attempt < kPosterAttempts; ++attempt) {
        const QImage image = video.decodeNext(size.width(), size.height());
        if (image.isNull())
            return {};
        if (saveJpeg(image, target))
            return target;
    }
    return {};
}

// 320 x 180 still at `seconds`, named "<key><prefix><milliseconds>.jpg": the key frame at or before the
// time, or with `shownFrame` the frame shown at it.
QString stillAtTime(const QString& path, double seconds, const QString& namePrefix, bool shownFrame)
{
    // Times outside what a file name and a microsecond count can hold name no frame.
    if (!std::isfinite(seconds) || std::fabs(seconds * 1000.0) >= double(INT_MAX))
        return {};
    const QString absolute = existingAbsolutePath(path);
    if (absolute.isEmpty())
        return {};
    const int milliseconds = int(seconds * 1000.0);
    const QString target = cacheFile(absolute, namePrefix + QString::number(milliseconds) + QStringLiteral(".jpg"));
    if (isPresent(target))
        return target;

    ThumbnailVideo video;
    if (!video.open(absolute))
        return {};
    const qint64 timeUs = qint64(seconds * 1000000.0);
    const QImage frame = shownFrame ? video.decodeShownAt(timeUs, kFrameAtTimeWidth, kFrameAtTimeHeight)
                                    : video.decodeAt(timeUs, kFrameAtTimeWidth, kFrameAtTimeHeight);
    return saveJpeg(frame, target) ? target : QString();
}

} // namespace

QString MediaThumbnail::generate(const QString& path, const QString& kind, const JobToken* cancel)
{
    const bool isImage = kind == QLatin1String("image");
    if (!isImage && kind != QLatin1String("video"))
        return {};
    const QString absolute = existingAbsolutePath(path);
    if (absolute.isEmpty())
        return {};
    const QString target = posterPath(absolute);
    if (isPresent(target))
        return target;
    return isImage ? imagePoster(absolute, target) : videoPoster(absolute, target, cancel);
}

QString MediaThumbnail::generateFilmstrip(const QString& path, const QString& kind, const JobToken* cancel)
{
    if (kind == QLatin1String("image"))
        return generate(path, kind, cancel);
    if (kind != QLatin1String("video"))
        return {};
    const QString absolute = existingAbsolutePath(path);
    if (absolute.isEmpty())
        return {};
    const QString target = stripPath(absolute);
    if (isPresent(target))
        return target;

    ThumbnailVideo video(cancel);
    if (!video.open(absolute))
        return {};
    const qint64 durationUs = video.durationUs();

    QImage strip(kStripFrames * kTileWidth, kTileHeight, QImage::Format_RGB888);
    strip.fill(Qt::black);
    bool painted = false;
    {
        QPainter painter(&strip);
        for (int k = 0; k < kStripFrames; ++k) {
            const qint64 timeUs = durationUs > 0 ? k * durationUs / kStripFrames : 0;
            const QImage frame = video.decodeAt(timeUs, kTileWidth, kTileHeight);
            if (frame.isNull())
                continue;
            painter.drawImage(k * kTileWidth, 0, frame);
            painted = true;
        }
    }
    return painted && saveJpeg(strip, target) ? target : QString();
}

QString MediaThumbnail::generateAtTime(const QString& path, double seconds)
{
    return stillAtTime(path, seconds, QStringLiteral("_"), false);
}

QString MediaThumbnail::generateShownFrameAtTime(const QString& path, double seconds)
{
    return stillAtTime(path, seconds, QStringLiteral("_shown"), true);
}

QImage MediaThumbnail::shownFrameImage(const QString& path, double seconds)
{
    if (!std::isfinite(seconds) || std::fabs(seconds * 1000.0) >= double(INT_MAX))
        return {};
    const QString absolute = existingAbsolutePath(path);
    ThumbnailVideo video;
    if (absolute.isEmpty() || !video.open(absolute))
        return {};
    return video.decodeShownAt(qint64(seconds * 1000000.0), 0, 0);
}

bool MediaThumbnail::opensVideo(const QString& path)
{
    const QString absolute = existingAbsolutePath(path);
    ThumbnailVideo video;
    return !absolute.isEmpty() && video.open(absolute);
}

QString MediaThumbnail::posterPath(const QString& path)
{
    return path.isEmpty() ? QString() : cacheFile(QFileInfo(path).absoluteFilePath(), QStringLiteral(".jpg"));
}

QString MediaThumbnail::stripPath(const QString& path)
{
    return path.isEmpty() ? QString() : cacheFile(QFileInfo(path).absoluteFilePath(), QStringLiteral("_strip.jpg"));
}

QString MediaThumbnail::tilePath(const QString& path, int level, qint64 index)
{
    if (path.isEmpty())
        return {};
    return cacheFile(QFileInfo(path).absoluteFilePath(), QStringLiteral("_t%1_%2.jpg").arg(level).arg(index));
}

QList<qint64> MediaThumbnail::generateTiles(const QString& path, int level, const QList<qint64>& indices)
{
    if (indices.isEmpty())
        return {};
    const QString absolute = existingAbsolutePath(path);
    if (absolute.isEmpty())
        return {};

    QList<qint64> present;
    QList<qint64> missing;
    for (qint64 index : indices) {
        if (isPresent(tilePath(absolute, level, index)))
            present.append(index);
        else
            missing.append(index);
    }
    if (missing.isEmpty())
        return present;

    ThumbnailVideo video;
    if (!video.open(absolute))
        return present;
    std::sort(missing.begin(), missing.end());
    const double levelSeconds = std::pow(2.0, level);
    for (qint64 index : missing) {
        const double timeUs = double(index) * levelSeconds * 1000000.0;
        // A time beyond the microsecond range has no frame.
        if (!std::isfinite(timeUs) || std::fabs(timeUs) >= 9.2e18)
            continue;
        const QImage frame = video.decodeAt(qint64(timeUs), kTileWidth, kTileHeight);
        if (saveJpeg(frame, tilePath(absolute, level, index)))
            present.append(index);
    }
    return present;
}

void MediaThumbnail::pruneTileCache(qint64 maxBytes)
{
    QDir folder(cacheFolder());
    const QFileInfoList tiles = folder.entryInfoList({QStringLiteral("*_v%1_t*.jpg").arg(kFormatVersion)},
                                                     QDir::Files, QDir::Time | QDir::Reversed);
    qint64 totalBytes = 0;
    for (const QFileInfo& tile : tiles)
        totalBytes += tile.size();
    for (const QFileInfo& tile : tiles) {
        if (totalBytes <= maxBytes)
            break;
        if (QFile::remove(tile.absoluteFilePath()))
            totalBytes -= tile.size();
    }
}

} // namespace ornik
