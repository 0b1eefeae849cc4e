#pragma once

#include <QStringList>

#include <cstdint>
#include <memory>

struct AVFrame;

namespace ornik {

// A pitch-preserving tempo stretch kept from block to block: one atempo filter graph (the chain of
// `AudioAtempo::chainText`) for one continuous run of source, so consecutive blocks join without seams.
// Source frames go in with `push`, stretched frames collect in a queue and come out with `pull`.
//
// Starting at a source position: `start`, then `pushLeadIn` with the `leadInFrames` source frames just
// before that position (the filter's ramp-up is spent on them and their output is dropped), then `push`
// source from that position on until `available` holds the block (the filter holds back about one
// window of input per stage). `endOfInput` flushes what is held back at the end of the source.
//
// Interleaved stereo 32-bit float. One thread at a time. A started stream allocates one FFmpeg frame
// per push (FFmpeg's own frames come from its pools) and its queue only when it must grow.
class AudioTempoStream
{
public:
    AudioTempoStream();
    ~AudioTempoStream();
    // A moved-from stream may only be destroyed or assigned to.
    AudioTempoStream(AudioTempoStream&&) noexcept;
    AudioTempoStream& operator=(AudioTempoStream&&) noexcept;
    AudioTempoStream(const AudioTempoStream&) = delete;
    AudioTempoStream& operator=(const AudioTempoStream&) = delete;

    // Builds a new graph for `tempo` (a tempo <= 0 counts as 1), dropping any previous one and its queue.
    // False when the graph cannot be set up; the stream is then closed.
    bool start(int sampleRate, double tempo);
    // Drops the graph and the queue.
    void close();

    bool isOpen() const;
    // True once `endOfInput` was called (or the graph failed): no more input is taken.
    bool isEnded() const;
    int sampleRate() const;
    double tempo() const;

    // Changes the tempo in place, through each stage's "tempo" command, when `tempo` needs as many stages
    // as the running chain; the output then continues without a seam. False (nothing changed) when the
    // stage count differs or the stream is not open: the caller restarts with `start`. Allocates
    // nothing of its own (a speed curve changes the tempo on every block).
    bool setTempo(double tempo);
    bool needsRestart(double tempo) const;

    // Feeds `frames` source frames. False when the stream is closed or ended, the input is null, or the
    // graph fails (the stream is then ended; its queue can still be pulled).
    bool push(const float* interleaved, int frames);
    // Feeds source that lies before the wanted start and drops the round(frames / tempo) stretched frames
    // it yields. Call right after `start`, before any `push`.
    bool pushLeadIn(const float* interleaved, int frames);
    // Signals the end of the source and moves the held-back tail into the queue.
    bool endOfInput();

    // Stretched frames waiting in the queue.
    int available() const;
    // Moves up to `frames` frames from the queue into `out`; returns how many.
    int pull(float* out, int frames);
    // Source frames still to push so that `frames` stretched frames can be pulled, by the tempo alone
    // (the filter's hold-back comes on top): at least 1 while the queue holds fewer than `frames`.
    int sourceFramesFor(int frames) const;

    // Lead-in worth pushing before a start position: two filter windows per stage at the source rate.
    static int leadInFrames(int sampleRate, double tempo);
    // Copies up to `maxFrames` frames of a packed float frame, starting at `firstFrame`, as stereo pairs
    // into `out` (a single-channel frame fills both channels). Returns the frames copied; 0 for other
    // sample formats.
    static int copyStereo(const AVFrame* frame, int firstFrame, float* out, int maxFrames);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace ornik
