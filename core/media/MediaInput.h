#pragma once

#include "media/FfmpegPtr.h"
#include "model/TimeUs.h"

#include <QString>

#include <atomic>
#include <cstdint>

struct AVIOInterruptCB;

namespace ornik {

class JobToken;

// The text for a media path that names something other than a regular file, and the error code the
// opener gives for it (an FFmpeg-style tag no FFmpeg call returns).
inline constexpr char kNotMediaFileText[] = "not a media file";
inline constexpr int kNotMediaFileError = -int('N' | ('M' << 8) | ('F' << 16) | ('!' << 24));

// Whether `path` names a regular file (links followed). FIFOs, devices, sockets and folders are not media
// files: opening or reading them can block for ever, so nothing opens them as media.
bool isRegularMediaFile(const QString& path);

// What stops a blocking FFmpeg call on one demuxer: the cancel of a job token and a time limit per call.
// FFmpeg asks it between reads and while it waits; a yes makes the call fail with AVERROR_EXIT.
//
// Threads: arm() and disarm() on the thread that makes the FFmpeg calls; the token may be cancelled from
// any thread. It must outlive the format context it is installed in.
class MediaInterrupt
{
public:
    // Time limits: opening and probing a file, and one read or decoding step.
    static constexpr int kOpenLimitMs = 10000;
    static constexpr int kReadLimitMs = 10000;

    // `token` (may be null: a time limit only) is not owned and must outlive this object.
    explicit MediaInterrupt(const JobToken* token = nullptr) : token_(token) {}
    MediaInterrupt(const MediaInterrupt&) = delete;
    MediaInterrupt& operator=(const MediaInterrupt&) = delete;

    // The next calls must end within `limitMs` from now.
    void arm(int limitMs);
    // No time limit (the token still stops calls).
    void disarm();
    // The token is cancelled or the time limit has passed.
    bool stopRequested() const;

    // The callback for AVFormatContext::interrupt_callback, pointing at this object.
    AVIOInterruptCB callback();

    // Armed for one blocking step (a read, a seek) while it lives, disarmed after.
    class Step
    {
    public:
        explicit Step(MediaInterrupt& interrupt, int limitMs = kReadLimitMs) : interrupt_(interrupt)
        {
            interrupt_.arm(limitMs);
        }
        ~Step() { interrupt_.disarm(); }
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        MediaInterrupt& interrupt_;
    };

private:
    const JobToken* const token_;
    std::atomic<std::int64_t> deadlineNs_{INT64_MAX}; // steady clock
};

// Opens `path` for demuxing: only a regular file, read through FFmpeg's file protocol alone (no other
// protocol, also not for files a playlist or reference names, which must be regular files too), with
// `interrupt` installed and armed for the open. On success `out` owns the context; otherwise it is empty
// and the result is the error (the system's for a path that names nothing, kNotMediaFileError for
// one that is no regular file, AVERROR_EXIT when stopped). `interrupt` must outlive the context.
int openMediaInput(FfmpegPtr<AVFormatContext>* out, const QString& path, MediaInterrupt* interrupt);

// The text of an error of openMediaInput: kNotMediaFileText for kNotMediaFileError, else FFmpeg's.
QString mediaInputErrorText(int errorCode);

// openMediaInput followed by avformat_find_stream_info under the open's time limit. On success the
// interrupt is left disarmed: later reads arm it for each step (MediaInterrupt::Step).
int openMediaInputWithStreams(FfmpegPtr<AVFormatContext>* out, const QString& path, MediaInterrupt* interrupt);

// File time in microseconds of a file's source time 0, its first presentable moment: the container's
// start time (the earliest of its streams), as the ffmpeg tool counts; 0 when the container has none
// or one beyond a year.
ornik::TimeUs mediaStartUs(const AVFormatContext* format);

// Index of the picture stream that plays: the first video stream that is not a cover picture, else
// the first cover (a sound file's picture); -1 when the file has no video stream.
int playedVideoStreamIndex(const AVFormatContext* format);

} // namespace ornik
