#pragma once

#include "audio/AudioTempoStream.h"

#include <QString>
#include <QtGlobal>

#include <vector>

namespace ornik {

// The running tempo stretch of one clip, kept by its owner from block to block (the mixer keeps one per
// clip; a clip preview player keeps its own) so that consecutive blocks of a clip at a speed other than 1
// join without seams. A block continues the stream while it starts within 2,000 us of the previous
// block's end and the path, direction and rate are unchanged; otherwise the stream starts over at the
// block's source position. At speed 1 no stream runs; a block that starts where the last one ended reads
// on from the frame after it. Not thread-safe: one thread at a time.
struct ClipStretchState
{
    AudioTempoStream stream;
    qint64 lastTimelineEndUs = -1; // timeline end of the clip's last block; -1: start over
    qint64 nextSourceFrame = 0;    // source frame (at the output rate) the next feed or block reads from
    int rate = 0;                  // output rate of the last block read at speed 1
    bool reverse = false;          // feeding runs backwards from nextSourceFrame
    double settledLead = 0.0;      // source held ahead of the stream's position once settled, over 1 + tempo
    bool leadKnown = false;        // settledLead is measured (from the first block after a start)
    QString path;                  // media the stream was fed from
    std::vector<float> chunk;      // source read buffer; grows only

    // Closes the stream; the next block starts over.
    void reset()
    {
        stream.close();
        lastTimelineEndUs = -1;
    }
};

} // namespace ornik
