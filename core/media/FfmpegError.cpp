/*
 * Turns an FFmpeg error code into text through a 64-byte buffer, cutting longer descriptions
 * short.
 */
#include "media/FfmpegError.h"

extern "C" {
#include <libavutil/error.h>
}

#include <cstring>

namespace ornik {

QString ffmpegErrorText(int errorCode)
{
    char buffer[64] = {};
    av_strerror(errorCode, buffer, sizeof buffer);
    return QString::fromUtf8(buffer, qsizetype(strnlen(buffer, sizeof buffer)));
}

} // namespace ornik
