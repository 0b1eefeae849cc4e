#pragma once

#include "model/TimeUs.h"

struct AVCodecParameters;

namespace ornik {

// How far before a wanted time an audio seek must land for the decoder's output at that time to be
// right: the codec's own pre-roll and encoder delay, and at least 100 ms for the transform codecs
// (AAC, MP3, Vorbis, AC-3), whose first frame after a seek lacks its overlap or bit reservoir, and
// 300 ms for Opus.
// 0 for PCM and FLAC.
ornik::TimeUs audioSeekPrerollUs(const AVCodecParameters* parameters);

} // namespace ornik
