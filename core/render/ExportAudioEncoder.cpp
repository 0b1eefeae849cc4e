/*
 * Turns an export's sound into encoded packets through a worker thread. mixUpTo() and finish()
 * post tasks that mix into pending_, cut it into encoder-sized frames and queue the resulting
 * packets in ready_, from where takePackets() moves them to the caller. Only ready_ and error_
 * cross between the threads, under mutex_. The calls belong in the order mixUpTo() as often as
 * needed, finish(), waitFinished().
 */
#include "render/ExportAudioEncoder.h"

#include "model/TimeUs.h"
#include "render/ExportAudioFrame.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

namespace ornik {

ExportAudioEncoder::ExportAudioEncoder(ExportSource& source, AVCodecContext* encoder)
    : source_(source),
      encoder_(encoder),
      format_(encoder->sample_fmt),
      frameSize_(encoder->frame_size > 0 ? encoder->frame_size : 1024),
      sampleRate_(encoder->sample_rate),
      thread_(QStringLiteral("OrnikExportAudio"))
{
    // Each video frame's sound is about sampleRate / 30 frames: room for a few blocks.
    pending_.reserve(size_t(4 * frameSize_));
}

ExportAudioEncoder::~ExportAudioEncoder()
{
    thread_.stop();
}

void ExportAudioEncoder::mixUpTo(qint64 targetFrames)
{
    run([this, targetFrames] { mixOnThread(targetFrames); });
}

void ExportAudioEncoder::finish()
{
    run([this] { finishOnThread(); });
}

bool ExportAudioEncoder::takePackets(Packets* out, QString* error)
{
    std::lock_guard lock(mutex_);
    // The error comes first: once something has failed, packets still waiting in ready_ are no
    // longer handed out.
    if (!error_.isEmpty()) {
        *error = error_;
        return false;
    }
    for (FfmpegPtr<AVPacket>& packet : ready_)
        out->push_back(std::move(packet));
    ready_.clear();
    return true;
}

bool ExportAudioEncoder::waitFinished(Packets* out, QString* error)
{
    // Tasks run in order, so once this one has run, finish()'s has too.
    thread_.call([] {});
    return takePackets(out, error);
}

void ExportAudioEncoder::run(WorkerThread::Task task)
{
    // The task is not moved into post(), because it is still needed here when the thread refuses
    // it.
    if (!thread_.post(task))
        task();
}

bool ExportAudioEncoder::ensureBuffers()
{
    // frame_ doubles as the mark that everything is allocated, which is why each failure below
    // resets it.
    if (frame_)
        return true;
    frame_.reset(av_frame_alloc());
    packet_.reset(av_packet_alloc());
    if (!frame_ || !packet_) {
        frame_.reset();
        fail("Out of memory");
        return false;
    }
    frame_->format = format_;
    frame_->nb_samples = frameSize_;
    frame_->sample_rate = sampleRate_;
    av_channel_layout_default(&frame_->ch_layout, 2);
    if (av_frame_get_buffer(frame_.get(), 0) < 0) {
        frame_.reset();
        fail("Could not allocate the audio frame");
        return false;
    }
    return true;
}

void ExportAudioEncoder::mixOnThread(qint64 targetFrames)
{
    // A target already reached does nothing, so repeating one is harmless and mixed_ never runs
    // backwards.
    if (failed_ || targetFrames <= mixed_ || !ensureBuffers())
        return;
    // Mixed straight onto the end of what waits to be encoded, zero-filled first.
    const int frames = int(targetFrames - mixed_);
    // Counted in floats, two per stereo frame. From 0 to target 1,600 with a frame size of 1,024,
    // 3,200 floats are added, one block is encoded and 576 frames wait for the next call.
    const size_t at = pending_.size();
    pending_.resize(at + size_t(2 * frames), 0.0f);
    // The start time is derived from the total mixed so far, so rounding to whole time units does
    // not add up over calls.
    source_.mixAudio(mixed_ * ornik::kUsPerSecond / sampleRate_, frames, sampleRate_, pending_.data() + at);
    mixed_ = targetFrames;
    while (!failed_ && qsizetype(pending_.size()) >= 2 * qsizetype(frameSize_))
        encodeFrames(frameSize_);
}

void ExportAudioEncoder::finishOnThread()
{
    // The buffers are needed even if nothing was mixed, since flushing receives into packet_.
    if (failed_ || !ensureBuffers())
        return;
    if (!pending_.empty() && !encodeFrames(int(pending_.size() / 2)))
        return;
    // A null frame tells the encoder that the input has ended; it then gives out what it still
    // holds.
    sendAndCollect(nullptr);
}

bool ExportAudioEncoder::encodeFrames(int frames)
{
    // The encoder may still hold a reference to the last frame's data; in that case this gives the
    // frame a buffer of its own before it is overwritten.
    if (av_frame_make_writable(frame_.get()) < 0) {
        fail("Audio frame not writable");
        return false;
    }
    frame_->nb_samples = frames;
    ExportAudioFrame::fill(frame_.get(), format_, pending_.data(), frames);
    frame_->pts = pts_;
    // Advanced before sending, because sendAndCollect() takes pts_ as the end of the sound when it
    // shortens a packet.
    pts_ += frames;
    if (!sendAndCollect(frame_.get()))
        return false;
    pending_.erase(pending_.begin(), pending_.begin() + 2 * qsizetype(frames));
    return true;
}

bool ExportAudioEncoder::sendAndCollect(const AVFrame* frame)
{
    if (avcodec_send_frame(encoder_, frame) < 0) {
        fail("Encoder rejected a frame");
        return false;
    }
    for (;;) {
        const int received = avcodec_receive_packet(encoder_, packet_.get());
        // Both are normal ends: EAGAIN means the encoder wants more input, EOF that it is fully
        // flushed.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return true;
        if (received < 0) {
            fail("Failed to read an encoded packet");
            return false;
        }
        FfmpegPtr<AVPacket> taken(av_packet_alloc());
        if (!taken) {
            av_packet_unref(packet_.get());
            fail("Out of memory");
            return false;
        }
        // An encoder that fills its last frame out with silence (AC-3) still ends the sound where the
        // mixed samples end; containers with edit lists (MP4) then keep exactly the timeline's length.
        if (packet_->pts != AV_NOPTS_VALUE && packet_->duration > 0 && packet_->pts + packet_->duration > pts_)
            packet_->duration = std::max<int64_t>(1, pts_ - packet_->pts);
        // Moving the reference leaves packet_ blank for the next receive. The lock covers only the
        // hand-over, so encoding does not hold up takePackets().
        av_packet_move_ref(taken.get(), packet_.get());
        std::lock_guard lock(mutex_);
        ready_.push_back(std::move(taken));
    }
}

void ExportAudioEncoder::fail(const char* message)
{
    failed_ = true;
    std::lock_guard lock(mutex_);
    if (error_.isEmpty())
        error_ = QString::fromLatin1(message);
}

} // namespace ornik
