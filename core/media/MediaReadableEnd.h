#pragma once

#include "model/TimeUs.h"

struct AVFormatContext;

namespace ornik {

// A file cut short (a copy or download that stopped, a recording whose writer died) may keep a header
// or an index that promises more than it holds: its packets then end before the length it states.

// The time, in microseconds on the container's time line (stream timestamps, start time not removed),
// at which the packets `format` can read end, when that is short of the end the container promises;
// -1 when nothing shows the file cut short. Index entries that lie past the end of the file settle it
// at once; otherwise, for containers whose packets carry their own times (Matroska, WebM, FLAC, Ogg,
// FLV, ASF, MPEG), the packets of the file's last few megabytes are read, and for those whose header
// states the length and whose packets are timed by counting (MP3, AIFF), every packet is read when
// the bytes at the stream's bit rate fall well short of it (both move the demuxer's position).
TimeUs readableEndUs(AVFormatContext* format);

} // namespace ornik
