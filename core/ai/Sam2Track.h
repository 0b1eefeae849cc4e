#pragma once

#include "ai/Sam2Segmenter.h"

#include <memory>

namespace ornik {

// One subject tracked through a clip: seeded on the first frame with the user's points, then stepped
// once per following frame, each step conditioned on the seed frame's memory, the six most recent
// frames' memories and up to sixteen object pointers. The stored state stays that size whatever the
// clip's length. Made by Sam2Segmenter::newTrack, owned by the caller, used by one thread at a time.
class Sam2Segmenter::Track
{
public:
    struct State;

    ~Track();
    Track(const Track&) = delete;
    Track& operator=(const Track&) = delete;

    // The mask of the first frame; on success the frame becomes the conditioning memory and the track
    // starts over (also when it was seeded before). A failure leaves the track as it was.
    Sam2MaskResult seed(const Sam2Embedding& embedding, const Sam2Prompt& prompt);
    // The mask of the next frame, from the memory alone; on success the frame's memory and object
    // pointer join the track.
    Sam2MaskResult step(const Sam2Embedding& embedding);
    bool isSeeded() const;

private:
    friend class Sam2Segmenter;
    friend class ::Sam2SegmenterTestAccess;

    explicit Track(Sam2Segmenter::Impl* engine);

    std::unique_ptr<State> state_;
};

} // namespace ornik
