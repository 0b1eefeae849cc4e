/*
 * Holds the fixed tables of video and audio codecs offered for export and looks up their rows by
 * id. Rows point to null-terminated lists of encoder names and presets, which several rows may
 * share. All of it is constant data with static storage, so the pointers in the rows and those the
 * lookups return stay valid while the program runs.
 */
#include "render/ExportCodecs.h"

namespace ornik {

namespace {

// The closing nullptr marks the end, since a plain pointer to the list carries no length. The
// H.265 rows use this list too, so a change here reaches both codecs.
constexpr const char* kX264Presets[] = {"ultrafast", "superfast", "veryfast", "faster", "fast", "medium",
                                        "slow",      "slower",    "veryslow", nullptr};
constexpr const char* kSvtPresets[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", nullptr};
// Shared by the VP8 and VP9 rows.
constexpr const char* kVp9CpuUsed[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", nullptr};

constexpr const char* kSvtEncoders[] = {"libsvtav1", nullptr};
constexpr const char* kFfv1Encoders[] = {"ffv1", nullptr};
constexpr const char* kX264Encoders[] = {"libx264", "h264", nullptr};
constexpr const char* kX265Encoders[] = {"libx265", "hevc", nullptr};
constexpr const char* kMpeg4Encoders[] = {"mpeg4", nullptr};
constexpr const char* kMpeg2Encoders[] = {"mpeg2video", nullptr};
constexpr const char* kVp8Encoders[] = {"libvpx", nullptr};
constexpr const char* kVp9Encoders[] = {"libvpx-vp9", nullptr};
constexpr const char* kDnxhdEncoders[] = {"dnxhd", nullptr};
constexpr const char* kProresEncoders[] = {"prores_ks", "prores", nullptr};
constexpr const char* kTheoraEncoders[] = {"libtheora", nullptr};

constexpr const char* kAacEncoders[] = {"aac", nullptr};
constexpr const char* kOpusEncoders[] = {"libopus", "opus", nullptr};
constexpr const char* kMp3Encoders[] = {"libmp3lame", "mp3", nullptr};
constexpr const char* kAc3Encoders[] = {"ac3", nullptr};
constexpr const char* kFlacEncoders[] = {"flac", nullptr};

} // namespace

// Values are matched to fields by position, so their order must follow the struct. The rows
// without a preset list have a null default preset and 0 after it; in the others the default
// preset is an entry of their list, such as "medium" or "6". Bit-depth variants share an encoder
// list and differ in pixel format, as h264 and h264_10 do. Only theora sets the trailing number.
// The array size must be raised with each new row: too many rows do not compile, while too few
// leave entries without values.
const std::array<VideoCodecDef, 17> kVideoCodecs = {{
    {"av1_svt", "AV1 (SVT)", kSvtEncoders, AV_PIX_FMT_YUV420P, 0, true, kSvtPresets, "6", 35, "mp4"},
    {"av1_svt_10", "AV1 10-bit (SVT)", kSvtEncoders, AV_PIX_FMT_YUV420P10LE, 0, true, kSvtPresets, "6", 35, "mkv"},
    {"ffv1", "FFV1", kFfv1Encoders, AV_PIX_FMT_YUV420P, 2, false, nullptr, nullptr, 0, "mkv"},
    {"h264", "H.264 (x264)", kX264Encoders, AV_PIX_FMT_YUV420P, 0, true, kX264Presets, "medium", 23, "mp4"},
    {"h264_10", "H.264 10-bit (x264)", kX264Encoders, AV_PIX_FMT_YUV420P10LE, 0, true, kX264Presets, "medium", 23,
     "mkv"},
    {"h265", "H.265 (x265)", kX265Encoders, AV_PIX_FMT_YUV420P, 0, true, kX264Presets, "medium", 28, "mp4"},
    {"h265_10", "H.265 10-bit (x265)", kX265Encoders, AV_PIX_FMT_YUV420P10LE, 0, true, kX264Presets, "medium", 28,
     "mkv"},
    {"h265_12", "H.265 12-bit (x265)", kX265Encoders, AV_PIX_FMT_YUV420P12LE, 0, true, kX264Presets, "medium", 28,
     "mkv"},
    {"mpeg4", "MPEG-4", kMpeg4Encoders, AV_PIX_FMT_YUV420P, 1, false, nullptr, nullptr, 0, "mp4"},
    {"mpeg2", "MPEG-2", kMpeg2Encoders, AV_PIX_FMT_YUV420P, 1, false, nullptr, nullptr, 0, "mkv"},
    {"vp8", "VP8", kVp8Encoders, AV_PIX_FMT_YUV420P, 0, true, kVp9CpuUsed, "4", 10, "webm"},
    {"vp9", "VP9", kVp9Encoders, AV_PIX_FMT_YUV420P, 0, true, kVp9CpuUsed, "4", 32, "webm"},
    {"vp9_10", "VP9 10-bit", kVp9Encoders, AV_PIX_FMT_YUV420P10LE, 0, true, kVp9CpuUsed, "4", 32, "webm"},
    {"dnxhr", "DNxHR", kDnxhdEncoders, AV_PIX_FMT_YUV422P, 1, false, nullptr, nullptr, 0, "mkv"},
    {"dnxhr_10", "DNxHR 10-bit", kDnxhdEncoders, AV_PIX_FMT_YUV422P10LE, 1, false, nullptr, nullptr, 0, "mkv"},
    {"prores", "ProRes", kProresEncoders, AV_PIX_FMT_YUV422P10LE, 2, false, nullptr, nullptr, 0, "mkv"},
    {"theora", "Theora", kTheoraEncoders, AV_PIX_FMT_YUV420P, 1, false, nullptr, nullptr, 0, "mkv", 18},
}};

// Positional like the video table, and its size must match the rows as well. FLAC is the only row
// whose flag is true.
const std::array<AudioCodecDef, 5> kAudioCodecs = {{
    {"aac", "AAC", kAacEncoders, false, "mp4"},
    {"opus", "Opus", kOpusEncoders, false, "webm"},
    {"mp3", "MP3", kMp3Encoders, false, "mp4"},
    {"ac3", "AC3", kAc3Encoders, false, "mp4"},
    {"flac", "FLAC", kFlacEncoders, true, "mkv"},
}};

// Compares ids exactly, case included: "h264" finds its row, "H264" gives null. The first match
// wins, so a second row with the same id would never be found. Callers must handle null for an
// unknown id.
const VideoCodecDef* findVideoCodecDef(const QString& id)
{
    for (const VideoCodecDef& def : kVideoCodecs) {
        if (id == QLatin1String(def.id))
            return &def;
    }
    return nullptr;
}

// Searches the audio table alone, so a video id such as "vp9" gives null here. The result points
// into the table and must not be freed.
const AudioCodecDef* findAudioCodecDef(const QString& id)
{
    for (const AudioCodecDef& def : kAudioCodecs) {
        if (id == QLatin1String(def.id))
            return &def;
    }
    return nullptr;
}

} // namespace ornik
