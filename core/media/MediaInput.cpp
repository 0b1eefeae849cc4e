#include "media/MediaInput.h"

#include "media/FfmpegError.h"
#include "thread/JobToken.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace ornik {

namespace {

std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int interruptRequested(void* opaque)
{
    return static_cast<const MediaInterrupt*>(opaque)->stopRequested() ? 1 : 0;
}

// 0 for a regular file, else the error to give for it.
int regularFileError(const char* localPath)
{
    struct stat status {};
    if (::stat(localPath, &status) != 0)
        return AVERROR(errno);
    return S_ISREG(status.st_mode) ? 0 : kNotMediaFileError;
}

// FFmpeg's own opener, kept for the files that pass the check below. Set once, read-only after.
int (*g_defaultIoOpen)(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) = nullptr;

// Every file a demuxer opens (the media file itself, and what a playlist or a reference names) must be a
// regular file; the protocol list of the context refuses everything that is not a file.
int regularFilesOnly(AVFormatContext* context, AVIOContext** pb, const char* url, int flags, AVDictionary** options)
{
    const char* local = url;
    if (std::strncmp(local, "file:", 5) == 0)
        local += 5;
    if (const int error = regularFileError(local))
        return error;
    return g_defaultIoOpen(context, pb, url, flags, options);
}

} // namespace

bool isRegularMediaFile(const QString& path)
{
    return !path.isEmpty() && regularFileError(QFile::encodeName(path).constData()) == 0;
}

QString mediaInputErrorText(int errorCode)
{
    return errorCode == kNotMediaFileError ? QString::fromLatin1(kNotMediaFileText) : ffmpegErrorText(errorCode);
}

void MediaInterrupt::arm(int limitMs)
{
    deadlineNs_.store(nowNs() + std::int64_t(limitMs) * 1000000, std::memory_order_relaxed);
}

void MediaInterrupt::disarm()
{
    deadlineNs_.store(INT64_MAX, std::memory_order_relaxed);
}

bool MediaInterrupt::stopRequested() const
{
    if (token_ && token_->isCancelled())
        return true;
    const std::int64_t deadline = deadlineNs_.load(std::memory_order_relaxed);
    return deadline != INT64_MAX && nowNs() > deadline;
}

AVIOInterruptCB MediaInterrupt::callback()
{
    return AVIOInterruptCB{&interruptRequested, this};
}

int openMediaInput(FfmpegPtr<AVFormatContext>* out, const QString& path, MediaInterrupt* interrupt)
{
    out->reset();
    if (path.isEmpty())
        return AVERROR(ENOENT);
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (const int error = regularFileError(QFile::encodeName(absolute).constData()))
        return error;
    interrupt->arm(MediaInterrupt::kOpenLimitMs);
    if (interrupt->stopRequested())
        return AVERROR_EXIT;

    AVFormatContext* context = avformat_alloc_context();
    if (!context)
        return AVERROR(ENOMEM);
    context->interrupt_callback = interrupt->callback();
    static const bool hooked = [context] {
        g_defaultIoOpen = context->io_open;
        return true;
    }();
    Q_UNUSED(hooked)
    context->io_open = regularFilesOnly;

    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    // A picture named "frame_%03d.png" is that one file, not the numbered files beside it.
    av_dict_set(&options, "pattern_type", "none", 0);
    const QByteArray url = QByteArrayLiteral("file:") + QFile::encodeName(absolute);
    // On failure FFmpeg frees the context itself.
    const int result = avformat_open_input(&context, url.constData(), nullptr, &options);
    av_dict_free(&options);
    if (result < 0)
        return result;
    out->reset(context);
    return 0;
}

int openMediaInputWithStreams(FfmpegPtr<AVFormatContext>* out, const QString& path, MediaInterrupt* interrupt)
{
    const int opened = openMediaInput(out, path, interrupt);
    if (opened < 0)
        return opened;
    const int found = avformat_find_stream_info(out->get(), nullptr);
    if (found < 0) {
        out->reset();
        return found;
    }
    interrupt->disarm();
    return 0;
}

TimeUs mediaStartUs(const AVFormatContext* format)
{
    // MPEG clocks run to 26.5 hours before they wrap and a live stream's recording may start days in;
    // a start beyond a year is a broken number.
    constexpr TimeUs kMaxStartUs = 365LL * 86400 * 1000000;
    if (!format || format->start_time == AV_NOPTS_VALUE || format->start_time < -kMaxStartUs
        || format->start_time > kMaxStartUs)
        return 0;
    return format->start_time;
}

int playedVideoStreamIndex(const AVFormatContext* format)
{
    int cover = -1;
    for (unsigned i = 0; format && i < format->nb_streams; ++i) {
        const AVStream* stream = format->streams[i];
        if (stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
            continue;
        if (!(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return int(i);
        if (cover < 0)
            cover = int(i);
    }
    return cover;
}

} // namespace ornik
