#include "render/Exporter.h"

#include "fs/FileLock.h"
#include "fs/PartPath.h"
#include "media/ColourScaler.h"
#include "media/FfmpegPtr.h"
#include "model/Project.h"
#include "render/ExportAudioEncoder.h"
#include "render/ExportAudioFrame.h"
#include "render/ExportCodecs.h"
#include "render/ExportEncoderSetup.h"
#include "render/ExportFrameAhead.h"
#include "render/ExportRunPlan.h"
#include "render/ExportSource.h"
#include "render/TimelineExportSource.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace ornik {

namespace {

// Rescales an encoded packet from the encoder's time base to the stream's and hands it to the muxer.
bool writePacket(AVFormatContext* format, AVRational encoderTimeBase, AVStream* stream, AVPacket* packet,
                 QString* error)
{
    av_packet_rescale_ts(packet, encoderTimeBase, stream->time_base);
    packet->stream_index = stream->index;
    const int written = av_interleaved_write_frame(format, packet);
    av_packet_unref(packet);
    if (written < 0) {
        *error = QStringLiteral("Failed to write a packet");
        return false;
    }
    return true;
}

// Sends `frame` (null flushes), then writes every packet the encoder has, rescaled from the encoder's
// time base to the stream's. True when the encoder needs more input or has finished.
bool encodeWriteFrame(AVFormatContext* format, AVCodecContext* encoder, AVStream* stream, const AVFrame* frame,
                      AVPacket* packet, QString* error)
{
    if (avcodec_send_frame(encoder, frame) < 0) {
        *error = QStringLiteral("Encoder rejected a frame");
        return false;
    }
    for (;;) {
        const int received = avcodec_receive_packet(encoder, packet);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return true;
        if (received < 0) {
            *error = QStringLiteral("Failed to read an encoded packet");
            return false;
        }
        // Encoders with a delay leave video durations unset; without them the muxer under-counts the
        // last frame (MP4 then reports a frame rate below the project's).
        if (packet->duration <= 0 && encoder->codec_type == AVMEDIA_TYPE_VIDEO && encoder->framerate.num > 0)
            packet->duration = av_rescale_q(1, av_inv_q(encoder->framerate), encoder->time_base);
        if (!writePacket(format, encoder->time_base, stream, packet, error))
            return false;
    }
}

// SVT-AV1 freed before it has been sent a picture waits forever for its threads, and so does its flush
// without one: an encoder opened for an export that then fails (the file cannot be opened, the muxer
// refuses the header) is sent one blank picture and its end, and drained, first.
void endUnfedEncoder(AVCodecContext* encoder)
{
    FfmpegPtr<AVFrame> blank(av_frame_alloc());
    FfmpegPtr<AVPacket> drained(av_packet_alloc());
    if (!blank || !drained)
        return;
    blank->format = encoder->pix_fmt;
    blank->width = encoder->width;
    blank->height = encoder->height;
    if (av_frame_get_buffer(blank.get(), 32) < 0)
        return;
    for (int plane = 0; plane < AV_NUM_DATA_POINTERS && blank->buf[plane]; ++plane)
        std::fill_n(blank->buf[plane]->data, blank->buf[plane]->size, uint8_t(0));
    blank->pts = 0;
    if (avcodec_send_frame(encoder, blank.get()) < 0 || avcodec_send_frame(encoder, nullptr) < 0)
        return;
    while (avcodec_receive_packet(encoder, drained.get()) >= 0)
        av_packet_unref(drained.get());
}

QString sizeRefusal(const VideoCodecDef& row, QSize size)
{
    return QStringLiteral("%1 cannot encode %2 \u00d7 %3 pixels: choose another size or codec")
        .arg(QLatin1String(row.label))
        .arg(size.width())
        .arg(size.height());
}

// Whether the encoder that did not open at the export's size opens with the same settings at 320 x 240
// (a size every encoder of the table takes): then the size is what it refuses.
bool opensAtPlainSize(const VideoCodecDef& row, const AVCodec* codec, const ExportSettings& settings, int fps,
                      bool globalHeader)
{
    FfmpegPtr<AVCodecContext> probe(avcodec_alloc_context3(codec));
    if (!probe)
        return false;
    ExportEncoderSetup::configureVideo(probe.get(), row, settings, fps, QSize(320, 240), globalHeader);
    if (avcodec_open2(probe.get(), codec, nullptr) < 0)
        return false;
    endUnfedEncoder(probe.get());
    return true;
}

// Everything one export holds open. Members are released in reverse order; the muxer last, which
// closes the part file.
struct ExportRun
{
    FfmpegOutputContext muxer;
    bool headerWritten = false;
    FfmpegPtr<AVCodecContext> video;
    FfmpegPtr<AVCodecContext> audio;
    ColourScaler scaler;     // composed RGBA to the encoder's BT.709 limited-range YUV
    ColourScaler nv12Scaler; // decoded 4:2:0 pictures (BT.709 limited) to the encoder's format
    FfmpegPtr<AVPacket> packet;
    FfmpegPtr<AVFrame> videoFrame;
    FfmpegPtr<AVFrame> lentFrame; // a decoded picture handed to the encoder as it is
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVRational audioTimeBase{1, 1};
    ExportAudioEncoder::Packets audioPackets; // taken from the audio thread, not yet written
    bool videoFed = false; // the video encoder has been sent a frame or its flush

    // Frames, packet and encoders first, the muxer (closing the part file) last.
    void release()
    {
        audioPackets.clear();
        lentFrame.reset();
        videoFrame.reset();
        packet.reset();
        nv12Scaler.reset();
        scaler.reset();
        audio.reset();
        if (video && avcodec_is_open(video.get()) && !videoFed)
            endUnfedEncoder(video.get());
        video.reset();
        muxer.reset();
        videoStream = nullptr;
        audioStream = nullptr;
    }

    // Writes the audio packets `sound` has encoded so far; with `last`, once it has finished.
    bool writeAudioPackets(ExportAudioEncoder& sound, bool last, QString* error)
    {
        const bool taken = last ? sound.waitFinished(&audioPackets, error) : sound.takePackets(&audioPackets, error);
        if (!taken)
            return false;
        for (FfmpegPtr<AVPacket>& packet : audioPackets) {
            if (!writePacket(muxer.get(), audioTimeBase, audioStream, packet.get(), error))
                return false;
        }
        audioPackets.clear();
        return true;
    }
};

bool failWith(QString* error, const char* message)
{
    *error = QString::fromLatin1(message);
    return false;
}

// Slices the colour conversion runs in, on swscale's own threads: never on the compose thread.
int conversionThreadCount()
{
    return int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

// Frames composed ahead of the encoder: as many as fit 64 MiB of project-size RGBA pictures, 2 to 8.
// At 1080p that covers a clip's first picture after its decoder opens (about 30 ms) and the slower
// frames of a transition, during which the encoder would otherwise wait.
qint64 framesAheadFor(const ornik::Project& project)
{
    constexpr qint64 kBudgetBytes = qint64(64) << 20;
    const qint64 frameBytes = std::max<qint64>(1, qint64(project.width) * project.height * 4);
    return std::clamp<qint64>(kBudgetBytes / frameBytes, 2, 8);
}

void keepBuffer(void*, uint8_t*) {}

void releaseBytes(void* bytes, uint8_t*)
{
    delete static_cast<QByteArray*>(bytes);
}

// Points `target` at the planes of a planar picture of the encoder's size and format, holding a
// reference to its bytes for as long as the encoder keeps the frame; no pixel is copied.
bool lendPlanarPicture(const Nv12Frame& picture, const AVFrame* encoderFrame, AVFrame* target)
{
    auto* bytes = new QByteArray(picture.data);
    uint8_t* luma = reinterpret_cast<uint8_t*>(const_cast<char*>(bytes->constData()));
    target->buf[0] = av_buffer_create(luma, size_t(bytes->size()), releaseBytes, bytes, AV_BUFFER_FLAG_READONLY);
    if (!target->buf[0]) {
        delete bytes;
        return false;
    }
    const qsizetype lumaBytes = qsizetype(picture.width) * picture.height;
    target->data[0] = luma;
    target->data[1] = luma + lumaBytes;
    target->data[2] = luma + lumaBytes + lumaBytes / 4;
    target->linesize[0] = picture.width;
    target->linesize[1] = picture.width / 2;
    target->linesize[2] = picture.width / 2;
    target->format = encoderFrame->format;
    target->width = picture.width;
    target->height = picture.height;
    av_frame_copy_props(target, encoderFrame);
    return true;
}

// Converts a picture whose planes stay alive meanwhile into `target` through `scaler`, sliced over
// the scaler's threads. The planes are lent to swscale, not copied.
bool convertPicture(SwsContext* scaler, AVPixelFormat format, int width, int height, uint8_t* const planes[3],
                    const int strides[3], int bytes, AVFrame* target)
{
    FfmpegPtr<AVFrame> source(av_frame_alloc());
    if (!source)
        return false;
    source->format = format;
    source->width = width;
    source->height = height;
    for (int i = 0; i < 3; ++i) {
        source->data[i] = planes[i];
        source->linesize[i] = strides[i];
    }
    source->buf[0] = av_buffer_create(planes[0], size_t(bytes), keepBuffer, nullptr, AV_BUFFER_FLAG_READONLY);
    if (!source->buf[0])
        return false;
    return sws_scale_frame(scaler, target, source.get()) >= 0;
}

// Set-up, frame loop and end of one export into `run.muxer`; false with `error` on failure or
// cancellation (`cancelled` set).
bool exportInto(ExportRun& run, const ornik::Project& project, const ExportSettings& settings,
                const VideoCodecDef& videoRow, const AVCodec* videoCodec, const AudioCodecDef& audioRow,
                const AVCodec* audioCodec, const ExportRunPlan& plan, const QString& partPath,
                const std::function<bool(double)>& progress, ExportSource& source, QString* error, bool* cancelled)
{
    // The first pictures are composed while the encoders open and the file header is written.
    // Pictures composed in 4:2:0 on the CPU suit a yuv420p encoder only; others get composed RGBA.
    source.setPlanarComposition(videoRow.pixelFormat == AV_PIX_FMT_YUV420P);
    ExportFrameAhead ahead(source);
    if (progress && !progress(plan.progressBefore(0))) {
        *cancelled = true;
        return failWith(error, "Export cancelled");
    }
    const qint64 depth = framesAheadFor(project);
    for (qint64 f = 0; f < std::min(plan.frameCount, depth); ++f)
        ahead.request(plan.frameTimeUs(f));
    source.startUp();

    AVFormatContext* format = run.muxer.get();
    const bool globalHeader = format->oformat->flags & AVFMT_GLOBALHEADER;

    run.videoStream = avformat_new_stream(format, nullptr);
    run.audioStream = run.videoStream ? avformat_new_stream(format, nullptr) : nullptr;
    if (!run.videoStream || !run.audioStream)
        return failWith(error, "Could not create output streams");
    run.video.reset(avcodec_alloc_context3(videoCodec));
    run.audio.reset(avcodec_alloc_context3(audioCodec));
    if (!run.video || !run.audio)
        return failWith(error, "Could not allocate encoders");

    ExportEncoderSetup::configureVideo(run.video.get(), videoRow, settings, plan.fps, plan.outputSize, globalHeader);
    ExportEncoderSetup::configureAudio(run.audio.get(), audioRow, settings, plan.sampleRate, globalHeader);

    if (avcodec_open2(run.video.get(), videoCodec, nullptr) < 0) {
        if (opensAtPlainSize(videoRow, videoCodec, settings, plan.fps, globalHeader)) {
            *error = sizeRefusal(videoRow, plan.outputSize);
            return false;
        }
        return failWith(error, "Could not open the video encoder");
    }
    // Formats the frame writer cannot produce are refused like an encoder that does not open.
    if (!ExportAudioFrame::supports(run.audio->sample_fmt) || avcodec_open2(run.audio.get(), audioCodec, nullptr) < 0)
        return failWith(error, "Could not open the audio encoder");
    if (avcodec_parameters_from_context(run.videoStream->codecpar, run.video.get()) < 0
        || avcodec_parameters_from_context(run.audioStream->codecpar, run.audio.get()) < 0)
        return failWith(error, "Could not create output streams");
    run.videoStream->time_base = run.video->time_base;
    run.audioStream->time_base = run.audio->time_base;
    run.audioTimeBase = run.audio->time_base;

    // Always as a file: a name such as "pipe:1.mp4" is no protocol.
    const QByteArray partUrl = "file:" + QFile::encodeName(QFileInfo(partPath).absoluteFilePath());
    if (avio_open(&format->pb, partUrl.constData(), AVIO_FLAG_WRITE) < 0)
        return failWith(error, "Could not open the output file");
    // FLAC in MP4, which the save dialog offers beside Matroska, is still marked experimental in this
    // FFmpeg; its players read it.
    if (run.audio->codec_id == AV_CODEC_ID_FLAC)
        format->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
    if (avformat_write_header(format, nullptr) < 0)
        return failWith(error, "Could not write the file header");
    run.headerWritten = true;

    const int outWidth = plan.outputSize.width();
    const int outHeight = plan.outputSize.height();
    constexpr VideoColour kOutputColour = VideoColour::bt709Limited();
    SwsContext* scaler = run.scaler.prepare(
        {project.width, project.height, AV_PIX_FMT_RGBA, VideoColour{kOutputColour.matrix, true}},
        {outWidth, outHeight, run.video->pix_fmt, kOutputColour}, conversionThreadCount());
    if (!scaler)
        return failWith(error, "Could not create the scaler");

    run.packet.reset(av_packet_alloc());
    run.videoFrame.reset(av_frame_alloc());
    run.lentFrame.reset(av_frame_alloc());
    if (!run.packet || !run.videoFrame || !run.lentFrame)
        return failWith(error, "Out of memory");
    run.videoFrame->format = run.video->pix_fmt;
    run.videoFrame->width = outWidth;
    run.videoFrame->height = outHeight;
    run.videoFrame->color_primaries = run.video->color_primaries;
    run.videoFrame->color_trc = run.video->color_trc;
    run.videoFrame->colorspace = run.video->colorspace;
    run.videoFrame->color_range = run.video->color_range;
    if (av_frame_get_buffer(run.videoFrame.get(), 32) < 0)
        return failWith(error, "Could not allocate the video frame");

    // The sound is mixed and encoded on its own thread; the audio encoder is its own from here on.
    ExportAudioEncoder sound(source, run.audio.get());

    const QSize projectSize(project.width, project.height);

    const int threads = conversionThreadCount();
    constexpr VideoColour kNv12Colour = VideoColour::bt709Limited();
    const ColourScaler::Picture encoderPicture{outWidth, outHeight, run.video->pix_fmt, kOutputColour};
    for (qint64 i = 0; i < plan.frameCount; ++i) {
        ExportFrame frame = ahead.take();
        if (i + 1 < plan.frameCount && progress && !progress(plan.progressBefore(i + 1))) {
            *cancelled = true;
            return failWith(error, "Export cancelled");
        }
        // The frames after this one are composed while it is converted and encoded.
        if (i + depth < plan.frameCount)
            ahead.request(plan.frameTimeUs(i + depth));
        sound.mixUpTo(plan.audioTargetAfter(i));

        // A planar picture of the encoder's own size and format goes to the encoder as it is.
        const Nv12Frame& decoded = frame.nv12;
        AVFrame* encoded = run.videoFrame.get();
        if (decoded.isValid() && decoded.layout == Nv12Frame::Layout::Planar && decoded.width == outWidth
            && decoded.height == outHeight && run.video->pix_fmt == AV_PIX_FMT_YUV420P) {
            av_frame_unref(run.lentFrame.get());
            if (!lendPlanarPicture(decoded, run.videoFrame.get(), run.lentFrame.get()))
                return failWith(error, "Out of memory");
            encoded = run.lentFrame.get();
        } else if (av_frame_make_writable(run.videoFrame.get()) < 0) {
            return failWith(error, "Video frame not writable");
        } else if (decoded.isValid()) {
            const bool planar = decoded.layout == Nv12Frame::Layout::Planar;
            const AVPixelFormat format = planar ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_NV12;
            SwsContext* nv12Scaler
                = run.nv12Scaler.prepare({decoded.width, decoded.height, format, kNv12Colour}, encoderPicture, threads);
            if (!nv12Scaler)
                return failWith(error, "Could not create the scaler");
            uint8_t* luma = reinterpret_cast<uint8_t*>(const_cast<char*>(decoded.data.constData()));
            const qsizetype lumaBytes = qsizetype(decoded.width) * decoded.height;
            uint8_t* const planes[3] = {luma, luma + lumaBytes, planar ? luma + lumaBytes + lumaBytes / 4 : nullptr};
            const int strides[3] = {decoded.width, planar ? decoded.width / 2 : decoded.width,
                                    planar ? decoded.width / 2 : 0};
            if (!convertPicture(nv12Scaler, format, decoded.width, decoded.height, planes, strides,
                                int(decoded.data.size()), run.videoFrame.get()))
                return false;
        } else {
            QImage image = std::move(frame.image);
            if (image.isNull()) {
                image = QImage(projectSize, QImage::Format_RGBA8888);
                image.fill(Qt::black);
            }
            if (image.format() != QImage::Format_RGBA8888)
                image.convertTo(QImage::Format_RGBA8888);
            if (image.size() != projectSize)
                image = image.scaled(projectSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            scaler = run.scaler.prepare(
                {project.width, project.height, AV_PIX_FMT_RGBA, VideoColour{kOutputColour.matrix, true}},
                encoderPicture, threads);
            uint8_t* const planes[3] = {const_cast<uint8_t*>(image.constBits()), nullptr, nullptr};
            const int strides[3] = {int(image.bytesPerLine()), 0, 0};
            if (!scaler)
                return failWith(error, "Could not create the scaler");
            if (!convertPicture(scaler, AV_PIX_FMT_RGBA, project.width, project.height, planes, strides,
                                int(image.sizeInBytes()), run.videoFrame.get()))
                return false;
        }
        encoded->pts = i;
        run.videoFed = true;
        if (!encodeWriteFrame(format, run.video.get(), run.videoStream, encoded, run.packet.get(), error))
            return false;
        if (encoded == run.lentFrame.get())
            av_frame_unref(encoded);
        if (!run.writeAudioPackets(sound, false, error))
            return false;
    }

    // The sound's last block and flush run while the video encoder flushes.
    sound.finish();
    if (!encodeWriteFrame(format, run.video.get(), run.videoStream, nullptr, run.packet.get(), error)
        || !run.writeAudioPackets(sound, true, error))
        return false;
    run.headerWritten = false;
    if (av_write_trailer(format) < 0)
        return failWith(error, "Could not finalize the file");
    return true;
}

// FFmpeg's log stops at warnings, so the encoders' closing statistics (x264's frame and bitrate
// summary, the AAC encoder's quantiser average, all at the information level) stay out of the
// console while warnings and errors still reach it. A process that asked for a quieter log keeps it.
void quietEncoderStatistics()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (av_log_get_level() > AV_LOG_WARNING)
            av_log_set_level(AV_LOG_WARNING);
    });
}

} // namespace

bool Exporter::run(const ornik::Project& project, const ExportSettings& settings, const QString& outputPath,
                   QString* error, const std::function<bool(double)>& progress)
{
    TimelineExportSource source(project);
    return run(project, settings, outputPath, error, progress, source);
}

bool Exporter::run(const ornik::Project& project, const ExportSettings& settings, const QString& outputPath,
                   QString* error, const std::function<bool(double)>& progress, ExportSource& source)
{
    QString message;
    const auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };

    if (project.width < 1 || project.height < 1)
        return fail(QStringLiteral("Invalid project resolution"));
    quietEncoderStatistics();
    const VideoCodecDef* videoRow = findVideoCodecDef(settings.videoCodecId);
    const AudioCodecDef* audioRow = findAudioCodecDef(settings.audioCodecId);
    if (!videoRow || !audioRow)
        return fail(QStringLiteral("Unknown codec selection"));
    const AVCodec* videoCodec = findEncoder(videoRow->encoders);
    const AVCodec* audioCodec = findEncoder(audioRow->encoders);
    if (!videoCodec || !audioCodec)
        return fail(QStringLiteral("Selected encoder is not available"));
    const ExportRunPlan plan = ExportRunPlan::make(project, settings.targetHeight);
    if (plan.durationUs < 1)
        return fail(QStringLiteral("Timeline is empty"));
    if (plan.outputSize.width() < videoRow->minWidth)
        return fail(sizeRefusal(*videoRow, plan.outputSize));

    // The muxer follows the output name; it is chosen before anything is written.
    ExportRun run;
    {
        AVFormatContext* format = nullptr;
        if (avformat_alloc_output_context2(&format, nullptr, nullptr, QFile::encodeName(outputPath).constData()) < 0
            || !format)
            return fail(QStringLiteral("Could not determine output format"));
        run.muxer.reset(format);
        // Muxers that open their own files (image sequences, playlists of segments) would write
        // beside the part file, onto the output name or files numbered after it.
        if (format->oformat->flags & AVFMT_NOFILE)
            return fail(QStringLiteral("Could not determine output format"));
    }

    // Found out only by the rename at the end otherwise.
    if (!fs::nameFits(outputPath))
        return fail(QStringLiteral("The file name is longer than its folder allows"));

    // The part file stays locked until it is renamed into place or removed: another export to the same
    // output (from another window) is refused instead of writing into it.
    const QString partPath = fs::partPathFor(outputPath);
    fs::FileLock partLock;
    const fs::FileLock::Outcome locked = partLock.lock(partPath, fs::FileLock::Mode::Exclusive, false);
    if (locked == fs::FileLock::Outcome::Busy)
        return fail(QStringLiteral("Another export is writing to that file"));
    if (locked != fs::FileLock::Outcome::Locked)
        QFile::remove(partPath);

    bool cancelled = false;
    const bool complete = exportInto(run, project, settings, *videoRow, videoCodec, *audioRow, audioCodec, plan,
                                     partPath, progress, source, &message, &cancelled);

    // A started file gets its trailer even when it is then thrown away, so the muxer ends cleanly.
    if (run.headerWritten)
        av_write_trailer(run.muxer.get());
    run.release();

    if (!complete) {
        QFile::remove(partPath);
        if (cancelled)
            return fail(QStringLiteral("Export cancelled"));
        return fail(message.isEmpty() ? QStringLiteral("Export failed") : message);
    }

    // rename(2) replaces an existing output in one step; on failure the old file stays.
    if (std::rename(QFile::encodeName(partPath).constData(), QFile::encodeName(outputPath).constData()) != 0) {
        QFile::remove(partPath);
        return fail(QStringLiteral("Could not finalize the output file"));
    }
    return true;
}

} // namespace ornik
