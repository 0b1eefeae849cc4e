#pragma once

#include <QString>

namespace ornik {

// FFmpeg's description of an error code (av_strerror), e.g. "No such file or directory" for ENOENT.
QString ffmpegErrorText(int errorCode);

} // namespace ornik
