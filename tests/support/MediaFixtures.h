#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// Named media fixtures for the media tests, made with the ffmpeg tool on first use and cached like
// every TestMedia fixture. Each returns the file's path, or an empty string when ffmpeg failed.
namespace MediaFixtures {

// 2 s, 25 fps, 320 x 240 H.264 (B-frames, key frame every 25 frames) whose frame n is a flat grey
// with Y = 5n.
QString lumaVideo();
// The luma video re-encoded with two B-frames into AVI, whose frames carry no pts.
QString lumaVideoAvi();
// 2 s of 1920 x 1080 at 25 fps H.264 (testsrc2, key frame every 25 frames) with stereo AAC at 48 kHz.
QString hdVideoWithAac();
// 1 s of 1080 x 1920 portrait H.264 at 30 fps.
QString portraitVideo();
// 1 s of 720 x 576 H.264 at 25 fps with a 16:15 sample aspect ratio, in Matroska.
QString anamorphicVideo();
// 1 s of 160 x 120 H.264 as a raw elementary stream: neither stream nor container knows its duration.
QString rawH264();
// 2 s of a 320 x 240 screen recording made at 30 fps that holds still for 4/3 s in its middle, stored
// with variable timing (H.264 in MP4): 20 frames, an average of 10 per second.
QString stillStretchRecording();
// 2 s of MP3 at 44.1 kHz with a 64 x 64 PNG cover picture.
QString mp3WithCover();
// 1 s of 16-bit stereo PCM at 44.1 kHz.
QString wavAudio();
// 3 s of stereo 32-bit float PCM at 48 kHz, every sample 0.25.
QString constantFloatWav();
// An FFmpeg metadata text file: a container without streams.
QString ffmetadataText();
// A small H.264 MP4 remuxed with the rotate tag `degrees`; 0 gives the file without a tag.
QString rotatedVideo(int degrees);
// 2 s of 160 x 120 H.264 at 25 fps, black (Y 16) with a white (Y 235) top-left quadrant, remuxed with
// the rotate tag `degrees` (none for 0). ffmpeg 5.1 writes the tag as a display matrix of that many
// degrees counter-clockwise, so the file shows turned clockwise by 360 - `degrees`.
QString cornerMarkedVideo(int degrees);

// The JPEG bytes with a 36-byte EXIF segment right after their start marker that holds only the
// orientation tag (1..8; 6 turns the picture 90 degrees clockwise).
QByteArray withExifOrientation(const QByteArray& jpeg, int orientation);
// A 64 x 32 JPEG, black with a white top-left quadrant, tagged with the EXIF `orientation`.
QString cornerMarkedPhoto(int orientation);

// 4 s, 25 fps, 320 x 240 H.264 (B-frames, key frame every 25 frames) whose frame n shows n in
// binary: eight columns of 40 pixels, column k white (Y 235) where bit k of n is set, else black.
QString bitCodedVideo();
// The number a bit-coded picture shows, read from the middle row of 8-bit luma (full or limited range);
// -1 when a column is neither dark nor light.
int bitCode(const uchar* luma, int width, int height, qsizetype stride);

// A copy of the MP4 `mp4` with a white 320 x 240 JPEG cover picture that the demuxer lists before the
// other streams; empty when ffmpeg failed.
QString withCoverFirst(const QString& mp4);

// 3 s of 320 x 240 bit-coded frames (as bitCodedVideo) in one of the common containers and codecs:
// "mp4" (H.264 with B-frames), "ts" and "m2ts" (MPEG-TS, H.264 -g 25 -bf 2), "h264" and "hevc" (raw
// elementary streams), "hevc-open-gop" (x265 defaults, MP4), "h264-open-gop" (x264, Matroska), "vp9"
// (WebM), "prores" (MOV), "vfr-mkv" and "vfr-mp4" (frames 20 ms apart and farther, about 25 fps on
// average), "truncated-mp4" (an MP4 with its index in front, cut off at 85 % of its bytes),
// "mp4-edit-list" (the "mp4" copied from 0.5 s, whose edit list hides the frames before),
// "ts-from-26h" (as "ts", its times from 95,000 s on, a camera clock of a day and more) and
// "ts-wrapping" (its 33-bit clock wraps to 0 after its first second), "cover-first-mp4" (as "mp4"
// with a white 320 x 240 JPEG cover picture that the demuxer lists before the video stream).
QString codedClip(const QString& kind);
// Source times in microseconds (from the file's start time) and codes of the frames ffmpeg's full
// decode of `path` shows, in display order (frames without a time follow the one before at 25 fps); empty when ffprobe or ffmpeg failed.
struct ShownFrames
{
    QList<qint64> timesUs;
    QList<int> codes;
};
ShownFrames shownFrames(const QString& path);

// 1 s of lavfi colour bars at 25 fps in H.264: `source` "smptehdbars" (1920 x 1080) or "smptebars"
// (720 x 480), `pixelFormat` yuv420p or yuvj420p (full range), tagged with the matrix `tag` (bt709,
// smpte170m) or untagged when it is empty.
QString colourBars(const QString& source, const QString& pixelFormat, const QString& tag);

// ffmpeg's picture of frame `frameIndex` of `path` as packed `pixelFormat` bytes, after the optional
// extra filter text (e.g. "scale=720:404:flags=bilinear").
QByteArray ffmpegFrame(const QString& path, int frameIndex, const QString& pixelFormat,
                       const QString& extraFilter = QString());
// ffmpeg's pictures of every frame of `path` in decoding output order (no frame dropped or repeated),
// as packed `pixelFormat` bytes one after the other.
QByteArray ffmpegFrames(const QString& path, const QString& pixelFormat);
// `ffprobe -v error -show_streams -show_format -of json` of `path`.
QJsonObject ffprobe(const QString& path);

// Peak signal-to-noise ratio in dB of two equally long byte pictures; infinity when identical.
double psnr(const QByteArray& a, const QByteArray& b);

} // namespace MediaFixtures
