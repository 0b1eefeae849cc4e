#pragma once

#include "media/FfmpegPtr.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

struct AVCodec;
struct AVStream;

namespace ornik {

// One encoder muxed into a file that is written as "<path>.part" and renamed over the path by
// `finish` (rename(2): the previous file stays until the new one replaces it), so the path only ever
// holds a complete file. The owner configures the encoder between `begin` and `start`, fills `frame()`
// and sends it. Failures return false with the owner's text for that step. One thread at a time.
class EncodedFileSink
{
public:
    // The owner's error texts, one per failing step.
    struct Texts
    {
        const char* container; // no muxer context
        const char* encoderMissing; // no encoder given
        const char* stream; // stream not created, or its parameters not set
        const char* encoderAlloc; // no encoder context
        const char* encoderOpen; // avcodec_open2 failed
        const char* fileOpen; // the part file did not open
        const char* header;
        const char* buffers; // packet or frame not allocated
        const char* notOpen; // send or finish on a closed sink
        const char* rejected; // the encoder refused a frame
        const char* readPacket;
        const char* writePacket;
        const char* flush; // the encoder refused the flush
        const char* trailer;
        const char* rename; // the part file could not be moved over the target
    };

    explicit EncodedFileSink(const Texts& texts);
    // Aborts an unfinished file.
    ~EncodedFileSink();
    EncodedFileSink(const EncodedFileSink&) = delete;
    EncodedFileSink& operator=(const EncodedFileSink&) = delete;

    // Aborts an unfinished file and forgets a finished one: closed, not finished.
    void reset();
    // Resets, remembers the paths, deletes a stale part file, then creates the muxer
    // `formatName` for the part file, its stream and a context for `codec`. A failure tears down.
    bool begin(const QString& path, const char* formatName, const AVCodec* codec, QString* error);
    // Between `begin` and `start`: the encoder to configure, and whether the muxer wants global headers.
    AVCodecContext* encoder() const { return encoder_.get(); }
    AVStream* stream() const { return stream_; }
    bool wantsGlobalHeader() const;
    // Opens the encoder, copies its parameters and time base to the stream, opens the part file,
    // writes the header and allocates the packet and an empty frame. A failure tears down.
    bool start(QString* error);
    // The reusable frame (its buffers are the owner's to allocate).
    AVFrame* frame() const { return frame_.get(); }
    bool isOpen() const { return encoder_ && frame_; }
    bool isFinished() const { return finished_; }

    // Sends `input` (null flushes), then writes every packet the encoder has, rescaled from the encoder's
    // time base to the stream's (the muxer may change the latter in avformat_write_header). A packet
    // without a duration gets `defaultDuration` (in the encoder's time base) when that is above 0.
    bool send(const AVFrame* input, QString* error, int64_t defaultDuration = 0);
    // Flushes, writes the trailer, closes the file and renames it over the target. True again once finished.
    bool finish(QString* error, int64_t defaultDuration = 0);
    // Frees everything and deletes the part file; does nothing once finished.
    void abort();
    // Frees everything, leaving the files as they are.
    void teardown();
    // Tears down and fails with `text`.
    bool failAndTeardown(QString* error, const char* text);

private:
    Texts texts_;
    FfmpegOutputContext muxer_; // closes the part file when released
    FfmpegPtr<AVCodecContext> encoder_;
    AVStream* stream_ = nullptr; // owned by muxer_
    FfmpegPtr<AVFrame> frame_;
    FfmpegPtr<AVPacket> packet_;
    const AVCodec* codec_ = nullptr;
    QByteArray url_; // the part file, as a "file:" URL
    QString targetPath_;
    QString partPath_; // targetPath_ + ".part"; empty after abort
    bool finished_ = false;
};

} // namespace ornik
