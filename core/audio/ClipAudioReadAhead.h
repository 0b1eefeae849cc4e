#pragma once

#include "model/TimeUs.h"

#include <QString>

#include <memory>

namespace ornik {

// One clip's source audio for the mixer, read ahead in chunks on the path's audio worker. A read that
// continues the previous one (as playback and export do) is copied from a ring of decoded frames with no
// round trip to the worker; the ring is refilled by posted reads, one chunk in flight at a time. Any other
// read (the first, a jump, reverse order, the source's end) goes to the reader pool as before and, when
// it continued the previous read, restarts the ring where it ended. The frames handed out are the ones a
// direct pool read of the same times gives.
//
// Threads: read() from one mixing thread at a time. The ring outlives this object while a fill is in
// flight, so destruction never waits for the worker. A read served from the ring allocates nothing and
// takes no lock; a chunk posted to the worker costs a fixed few allocations.
class ClipAudioReadAhead
{
public:
    ClipAudioReadAhead();
    ~ClipAudioReadAhead();
    ClipAudioReadAhead(const ClipAudioReadAhead&) = delete;
    ClipAudioReadAhead& operator=(const ClipAudioReadAhead&) = delete;

    // As ClipReaderPool::readAudioInterleaved: up to `frames` interleaved stereo frames from
    // `sourceStartUs` into `out` (2 x `frames` floats); returns the number written.
    int read(const QString& path, ornik::TimeUs sourceStartUs, int frames, int sampleRate, float* out);

    // Reads served from the ring and reads sent to the pool, for tests and benchmarks.
    qint64 ringReads() const { return ringReads_; }
    qint64 poolReads() const { return poolReads_; }

private:
    struct Ring;

    // Copies [frame, frame + frames) when the ring holds all of it.
    bool serveFromRing(qint64 frame, int frames, float* out);
    // Restarts the ring at `frame` of `path` at `sampleRate`; waits for a fill in flight first.
    void restartRing(const QString& path, int sampleRate, qint64 frame);
    // Posts the next chunk when there is room and none is in flight.
    void fillAhead();

    std::shared_ptr<Ring> ring; // made with the object; shared with the fill in flight
    bool ringActive = false;
    QString lastPath;
    int lastRate = 0;
    qint64 lastEndFrame = -1; // end of the previous read in source frames; -1 before the first
    qint64 ringReads_ = 0;
    qint64 poolReads_ = 0;
};

} // namespace ornik
