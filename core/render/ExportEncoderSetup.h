#pragma once

extern "C" {
#include <libavutil/samplefmt.h>
}

#include <QSize>

struct AVCodec;
struct AVCodecContext;

namespace ornik {

struct AudioCodecDef;
struct ExportSettings;
struct VideoCodecDef;

// Configures the export's encoder contexts before they are opened.
class ExportEncoderSetup
{
public:
    // Time base 1/fps, size, the row's pixel format, BT.709 limited-range colour tags (primaries,
    // transfer, matrix, range), a group of pictures of 2 x fps frames, at most two B-frames, then the
    // rate control and preset the settings ask for (as private options of the encoder when it has any).
    static void configureVideo(AVCodecContext* context, const VideoCodecDef& row, const ExportSettings& settings,
                               int fps, QSize size, bool globalHeader);

    // Sample format by sampleFormatFor, stereo, time base 1/sampleRate, the bit rate unless lossless.
    static void configureAudio(AVCodecContext* context, const AudioCodecDef& row, const ExportSettings& settings,
                               int sampleRate, bool globalHeader);

    // Float planar when the encoder offers it, else 16-bit planar when offered, else its first format;
    // float planar when it lists none.
    static AVSampleFormat sampleFormatFor(const AVCodec* codec);
};

} // namespace ornik
