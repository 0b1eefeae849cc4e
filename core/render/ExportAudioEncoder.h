#pragma once

#include "media/FfmpegPtr.h"
#include "render/ExportSource.h"
#include "thread/WorkerThread.h"

extern "C" {
#include <libavutil/samplefmt.h>
}

#include <QString>

#include <mutex>
#include <vector>

namespace ornik {

// Mixes and encodes an export's sound on a thread of its own ("OrnikExportAudio"), so that the export
// thread, which feeds the video encoder, spends no time on it. The export thread takes the encoded
// packets back and writes them into the muxer, which only it touches.
//
// Threads: every public function on the export thread. The source's mixAudio() and the audio encoder
// run on the audio thread, in timeline order; when that thread cannot take the work, on the calling
// thread. The encoder context belongs to this object from construction until waitFinished() has
// returned or the object is destroyed; the destructor drops the work not yet begun and waits for the
// running one, so the source and the encoder must outlive this object.
class ExportAudioEncoder
{
public:
    using Packets = std::vector<FfmpegPtr<AVPacket>>;

    // `encoder` is open, stereo, in a sample format ExportAudioFrame writes; its frame size (1,024 when
    // it has none) goes into each of its input frames but the last.
    ExportAudioEncoder(ExportSource& source, AVCodecContext* encoder);
    ~ExportAudioEncoder();
    ExportAudioEncoder(const ExportAudioEncoder&) = delete;
    ExportAudioEncoder& operator=(const ExportAudioEncoder&) = delete;

    // Mixes the sound from where the last call ended up to `targetFrames` (at the sample rate) and
    // encodes every whole input frame of it. Returns at once.
    void mixUpTo(qint64 targetFrames);
    // Encodes what is left as a last, shorter frame and flushes the encoder. Returns at once; nothing
    // may be mixed after it.
    void finish();

    // Appends the packets encoded so far (timed in the encoder's time base) to `out`, in order. False
    // with `error` once mixing or encoding failed; nothing is encoded after a failure.
    bool takePackets(Packets* out, QString* error);
    // Waits until finish() has run, then takes the rest as takePackets() does.
    bool waitFinished(Packets* out, QString* error);

private:
    void run(WorkerThread::Task task);
    // Audio thread only, like the fields under it.
    bool ensureBuffers();
    void mixOnThread(qint64 targetFrames);
    void finishOnThread();
    bool encodeFrames(int frames);
    bool sendAndCollect(const AVFrame* frame);
    void fail(const char* message);

    // Set at construction, read-only after.
    ExportSource& source_;
    AVCodecContext* encoder_;
    AVSampleFormat format_;
    int frameSize_;
    int sampleRate_;

    // Audio thread only.
    FfmpegPtr<AVFrame> frame_;
    FfmpegPtr<AVPacket> packet_;
    std::vector<float> pending_; // interleaved stereo frames mixed but not yet encoded
    qint64 mixed_ = 0;
    qint64 pts_ = 0;
    bool failed_ = false;

    // Guarded by mutex_.
    std::mutex mutex_;
    Packets ready_;
    QString error_;

    WorkerThread thread_; // last: stopped before the fields above go
};

} // namespace ornik
