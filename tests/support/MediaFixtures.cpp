/*
 * Makes the media tests' files with ffmpeg, and reads files back through ffmpeg and ffprobe to
 * give reference values to compare against. A fixture function returns the path of its file, or an
 * empty string when a step fails, and functions that build on another fixture pass that empty
 * string on. Files that need their bytes edited are written through QSaveFile into
 * TestMedia::folder() and reused when already there, so a changed recipe for one of them needs a
 * new file name. bitCodedVideo() and codedClip() paint the frame number into the picture;
 * bitCode() reads it back, and shownFrames() pairs it with the frame's time.
 */
#include "MediaFixtures.h"

#include "TestMedia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QtEndian>

#include <cmath>
#include <limits>

namespace MediaFixtures {

namespace {
// Input arguments for a generated source. Each call adds one ffmpeg input, so the order of calls
// sets the input numbers that -map refers to.
QStringList lavfi(const QString& graph) { return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), graph}; }
} // namespace

QString lumaVideo()
{
    // Frame n is a flat grey of luma 5n: frame 10 has 50, and the last of the 50 frames, 49, has
    // 245, which still fits in a byte. A longer clip would pass 255 and lose the one-to-one link
    // between grey and frame. The low crf keeps neighbouring greys apart after encoding.
    return TestMedia::make(QStringLiteral("luma-320x240-25fps.mp4"),
                           lavfi(QStringLiteral("color=black:s=320x240:r=25:d=2,format=yuv420p,"
                                                "geq=lum='N*5':cb=128:cr=128"))
                               + QStringList{"-c:v", "libx264", "-crf", "4", "-g", "25", "-pix_fmt", "yuv420p"});
}

QString lumaVideoAvi()
{
    const QString source = lumaVideo();
    if (source.isEmpty())
        return {};
    // AVI stores no presentation times, so with B-frames the display order has to come from the
    // decoder.
    return TestMedia::make(QStringLiteral("luma-320x240-25fps-bframes.avi"),
                           {"-i", source, "-c:v", "libx264", "-crf", "4", "-g", "25", "-bf", "2"});
}

QString hdVideoWithAac()
{
    // The sine source is mono; -ac 2 makes the AAC track stereo.
    return TestMedia::make(QStringLiteral("hd-1920x1080-25fps-aac.mp4"),
                           lavfi(QStringLiteral("testsrc2=s=1920x1080:r=25:d=2"))
                               + lavfi(QStringLiteral("sine=frequency=440:sample_rate=48000:duration=2"))
                               + QStringList{"-c:v", "libx264", "-preset", "veryfast", "-g", "25", "-pix_fmt",
                                             "yuv420p", "-c:a", "aac", "-ac", "2", "-shortest"});
}

QString portraitVideo()
{
    return TestMedia::make(QStringLiteral("portrait-1080x1920-30fps.mp4"),
                           lavfi(QStringLiteral("testsrc2=s=1080x1920:r=30:d=1"))
                               + QStringList{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
}

QString anamorphicVideo()
{
    // Pixels are wider than high: 720 x 16/15 = 768, so the 720x576 picture is meant to be shown
    // at 768x576.
    return TestMedia::make(QStringLiteral("pal-720x576-sar16-15.mkv"),
                           lavfi(QStringLiteral("testsrc2=s=720x576:r=25:d=1,setsar=16/15"))
                               + QStringList{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
}

QString rawH264()
{
    // A bare elementary stream: with no container there are no stored frame times and no duration.
    return TestMedia::make(QStringLiteral("small-160x120.h264"),
                           lavfi(QStringLiteral("testsrc2=s=160x120:r=25:d=1"))
                               + QStringList{"-c:v", "libx264", "-preset", "ultrafast"});
}

QString stillStretchRecording()
{
    // Frames 0 to 9 lie 1/30 s apart, then 40 frame steps are added: frame 9 is at 0.3 s, frame 10
    // at 50/30 = 1.67 s and the last, 19, at 59/30 = 1.97 s. -fps_mode vfr keeps that gap instead
    // of filling it with repeated frames.
    return TestMedia::make(QStringLiteral("vfr-30fps-still-stretch.mp4"),
                           lavfi(QStringLiteral("testsrc2=s=320x240:r=30,trim=end_frame=20"))
                               + QStringList{"-vf", "setpts='(N+if(gte(N,10),40,0))/30/TB'", "-fps_mode", "vfr",
                                             "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
}

QString mp3WithCover()
{
    // The colour source never ends by itself; -frames:v 1 stops it after one picture.
    const QString cover = TestMedia::make(QStringLiteral("cover-64x64.png"),
                                          lavfi(QStringLiteral("color=red:s=64x64")) + QStringList{"-frames:v", "1"});
    if (cover.isEmpty())
        return {};
    // The tone is input 0 and the cover input 1, as the two -map options expect. The attached_pic
    // disposition marks the picture as a cover, so the file has a video stream but no video to
    // play.
    return TestMedia::make(QStringLiteral("tone-with-cover.mp3"),
                           lavfi(QStringLiteral("sine=frequency=440:sample_rate=44100:duration=2"))
                               + QStringList{"-i", cover, "-map", "0:a", "-map", "1:v", "-c:a", "libmp3lame",
                                             "-c:v", "png", "-disposition:v", "attached_pic", "-id3v2_version", "3"});
}

QString wavAudio()
{
    return TestMedia::make(QStringLiteral("tone-44100-stereo.wav"),
                           lavfi(QStringLiteral("sine=frequency=1000:sample_rate=44100:duration=1"))
                               + QStringList{"-ac", "2", "-c:a", "pcm_s16le"});
}

QString constantFloatWav()
{
    // Every sample of both channels is 0.25, a value that float holds exactly, so a different
    // value after reading comes from the processing and not from the file.
    return TestMedia::make(QStringLiteral("dc025-48000-stereo-f32.wav"),
                           lavfi(QStringLiteral("aevalsrc=0.25|0.25:s=48000:d=3")) + QStringList{"-c:a", "pcm_f32le"});
}

QString ffmetadataText()
{
    const QString target = QDir(TestMedia::folder()).filePath(QStringLiteral("no-streams.ffmeta"));
    if (QFile::exists(target))
        return target;
    // Tests run in parallel: the file appears complete or not at all.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(";FFMETADATA1\ntitle=No streams\n");
    // A failed commit still counts when another test process has put the same file in place
    // meanwhile.
    return file.commit() || QFile::exists(target) ? target : QString();
}

QString rotatedVideo(int degrees)
{
    const QString plain = TestMedia::make(QStringLiteral("small-160x120.mp4"),
                                          lavfi(QStringLiteral("testsrc2=s=160x120:r=25:d=1"))
                                              + QStringList{"-c:v", "libx264", "-preset", "ultrafast"});
    // Zero degrees is the plain file itself, without the copy step or a rotation in it.
    if (plain.isEmpty() || degrees == 0)
        return plain;
    // ffmpeg drops a rotate tag given while encoding; a stream copy keeps it as a display matrix.
    return TestMedia::make(QStringLiteral("small-160x120-rotate%1.mp4").arg(degrees),
                           {"-i", plain, "-c", "copy", "-metadata:s:v:0", QStringLiteral("rotate=%1").arg(degrees)});
}

QString cornerMarkedVideo(int degrees)
{
    // Multiplying the two lt() results acts as a logical and: luma is 235 where X < 80 and Y < 60,
    // and 16 elsewhere. Only the top left quarter is bright, so the corner where it shows up tells
    // which rotation was applied. The backslashes keep the filter parser from splitting the
    // expression at its commas.
    const QString plain = TestMedia::make(QStringLiteral("corner-160x120.mp4"),
                                          lavfi(QStringLiteral("color=black:s=160x120:r=25:d=2,format=yuv420p,"
                                                               "geq=lum='if(lt(X\\,W/2)*lt(Y\\,H/2)\\,235\\,16)':"
                                                               "cb=128:cr=128"))
                                              + QStringList{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt",
                                                            "yuv420p"});
    if (plain.isEmpty() || degrees == 0)
        return plain;
    return TestMedia::make(QStringLiteral("corner-160x120-rotate%1.mp4").arg(degrees),
                           {"-i", plain, "-c", "copy", "-metadata:s:v:0", QStringLiteral("rotate=%1").arg(degrees)});
}

// Puts an EXIF segment straight after the JPEG's two-byte start marker, ahead of all other
// segments. The input must begin with that marker, and the orientation must fit in one byte, since
// the higher bytes of the value are fixed at zero.
QByteArray withExifOrientation(const QByteArray& jpeg, int orientation)
{
    const unsigned char exif[] = {
        0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0,        // APP1, length 34, "Exif\0\0"
        'I', 'I', 0x2A, 0x00, 0x08, 0x00, 0x00, 0x00,            // little-endian TIFF, IFD at 8
        0x01, 0x00,                                              // one entry
        0x12, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00,          // orientation, SHORT, 1
        static_cast<unsigned char>(orientation), 0x00, 0x00, 0x00, // its value
        0x00, 0x00, 0x00, 0x00,                                  // no next IFD
    };
    // The segment's length field counts itself and what follows but not the two marker bytes: 34 +
    // 2 = 36. Adding an entry means changing both numbers.
    static_assert(sizeof(exif) == 36);
    return jpeg.left(2) + QByteArray(reinterpret_cast<const char*>(exif), sizeof(exif)) + jpeg.mid(2);
}

QString cornerMarkedPhoto(int orientation)
{
    const QString target
        = QDir(TestMedia::folder()).filePath(QStringLiteral("corner-64x32-orientation%1.jpg").arg(orientation));
    if (QFile::exists(target))
        return target;
    // One unrotated photo serves all orientations. yuvj420p is full range, hence 255 and 0 here
    // where the video uses 235 and 16.
    const QString plain = TestMedia::make(QStringLiteral("corner-64x32.jpg"),
                                          lavfi(QStringLiteral("color=black:s=64x32,format=yuvj420p,"
                                                               "geq=lum='if(lt(X\\,W/2)*lt(Y\\,H/2)\\,255\\,0)':"
                                                               "cb=128:cr=128"))
                                              + QStringList{"-frames:v", "1", "-q:v", "2"});
    QFile in(plain);
    if (plain.isEmpty() || !in.open(QIODevice::ReadOnly))
        return {};
    QSaveFile file(target);
    const QByteArray bytes = withExifOrientation(in.readAll(), orientation);
    // Leaving before the commit makes QSaveFile drop its temporary file, so a short write never
    // appears under the target name.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return {};
    return target;
}

QString bitCodedVideo()
{
    // The picture is eight stripes, each 40 pixels wide, one per bit of the frame number with the
    // lowest bit on the left. A set bit has luma 16 + 219 = 235, a clear one 16. Frame 5 is binary
    // 101, so stripes 0 and 2 are bright. The 100 frames stay below the 256 that eight bits can
    // tell apart.
    return TestMedia::make(QStringLiteral("bitcoded-320x240-25fps.mp4"),
                           lavfi(QStringLiteral("color=black:s=320x240:r=25:d=4,format=yuv420p,"
                                                "geq=lum='16+219*mod(floor(N/pow(2\\,floor(X/40)))\\,2)':cb=128:cr=128"))
                               + QStringList{"-c:v", "libx264", "-crf", "10", "-g", "25", "-pix_fmt", "yuv420p"});
}

// Returns a copy of `mp4` in which the cover picture is the first stream and the real video comes
// after it. The names of the files made here use only the base name of `mp4`, so different sources
// need different base names.
QString withCoverFirst(const QString& mp4)
{
    const QString target = QDir(TestMedia::folder()).filePath(QFileInfo(mp4).completeBaseName() + QStringLiteral("-cover-first.mp4"));
    if (QFile::exists(target))
        return target;
    const QString cover = TestMedia::make(QStringLiteral("white-320x240.jpg"),
                                          lavfi(QStringLiteral("color=white:s=320x240")) + QStringList{"-frames:v", "1"});
    // The cover is input 0 but is mapped last, which makes it the second video stream, the one
    // -c:v:1 and -disposition:v:1 address. That holds only when `mp4` has exactly one video
    // stream. The source's streams are copied, so its frames and times stay as they were.
    const QString covered = cover.isEmpty() ? QString()
                                            : TestMedia::make(QFileInfo(mp4).completeBaseName() + QStringLiteral("-cover-last.mp4"),
                                                              {"-i", cover, "-i", mp4, "-map", "1", "-map", "0", "-c", "copy",
                                                               "-c:v:1", "mjpeg", "-disposition:v:1", "attached_pic"});
    QFile source(covered);
    if (covered.isEmpty() || !source.open(QIODevice::ReadOnly))
        return {};
    // The cover is kept in the movie's user data, after its tracks; the demuxer makes streams in box
    // order, so the user data moved in front of the tracks lists the cover first. Moving boxes inside
    // the movie box at the file's end changes no offset into the media data.
    const QByteArray bytes = source.readAll();
    // A box starts with its size, four bytes big-endian, then its four-byte type. The result is 0
    // when fewer than 8 bytes are left. Sizes below 8 end the walks below, which includes 1, the
    // mark for a 64-bit size, and keeps the loops from standing still.
    const auto boxSize = [&](qsizetype at) {
        return at + 8 <= bytes.size() ? qsizetype(qFromBigEndian<quint32>(bytes.constData() + at)) : 0;
    };
    qsizetype moov = 0;
    // Steps over whole top-level boxes until the movie box. Reading past the end gives an empty
    // type, so the check after the loop also covers a file without one.
    while (moov < bytes.size() && bytes.mid(moov + 4, 4) != "moov" && boxSize(moov) >= 8)
        moov += boxSize(moov);
    if (bytes.mid(moov + 4, 4) != "moov")
        return {};
    QByteArray front;
    QByteArray back;
    // Visits the boxes inside the movie box, past its 8-byte header. Order within each half is
    // kept: mvhd, trak, trak, udta becomes mvhd, udta, trak, trak.
    for (qsizetype at = moov + 8; at < moov + boxSize(moov) && boxSize(at) >= 8; at += boxSize(at)) {
        const QByteArray type = bytes.mid(at + 4, 4);
        (type == "mvhd" || type == "udta" ? front : back).append(bytes.mid(at, boxSize(at)));
    }
    // Both halves and the header must add up to the whole movie box. Otherwise the walk stopped at
    // a box it could not read, and writing the halves would lose bytes and make the stored size
    // wrong.
    if (front.size() + back.size() + 8 != boxSize(moov))
        return {};
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    // The movie box's header is reused as it is, because reordering its contents leaves its size
    // the same.
    file.write(bytes.left(moov + 8) + front + back + bytes.mid(moov + boxSize(moov)));
    return file.commit() || QFile::exists(target) ? target : QString();
}

// Makes the clip for one `kind`: the same 75 numbered frames, 0 to 74, in different codecs,
// containers and timings, so shownFrames() can check any of them the same way. An unknown kind
// gives an empty string, as a failed tool run does.
QString codedClip(const QString& kind)
{
    // Frame n shows n in binary, as in bitCodedVideo; the VFR clips place frame n by their own steps.
    const QString coded = QStringLiteral("color=black:s=320x240:r=25:d=3,format=yuv420p,"
                                         "geq=lum='16+219*mod(floor(N/pow(2\\,floor(X/40)))\\,2)':cb=128:cr=128");
    // Two B-frames in a row make the decode order differ from the display order, and a keyframe
    // comes at least every 25 frames, once a second at the base rate.
    const QStringList x264{"-c:v", "libx264", "-preset", "veryfast", "-crf", "16", "-g", "25", "-bf", "2"};
    const QStringList x265{"-c:v", "libx265", "-preset", "veryfast", "-crf", "16", "-x265-params", "keyint=25:log-level=error"};
    const auto make = [&](const QString& fileName, const QString& filter, const QStringList& encoder) {
        return TestMedia::make(QStringLiteral("coded-%1").arg(fileName), lavfi(filter) + encoder);
    };
    if (kind == QLatin1String("mp4"))
        return make(QStringLiteral("h264.mp4"), coded, x264);
    if (kind == QLatin1String("ts"))
        return make(QStringLiteral("h264.ts"), coded, x264 + QStringList{"-f", "mpegts"});
    // This mode writes 192-byte packets, the usual 188 with a 4-byte prefix.
    if (kind == QLatin1String("m2ts"))
        return make(QStringLiteral("h264.m2ts"), coded, x264 + QStringList{"-f", "mpegts", "-mpegts_m2ts_mode", "1"});
    // The raw kinds carry no frame times; shownFrames() fills them in.
    if (kind == QLatin1String("h264"))
        return make(QStringLiteral("raw.h264"), coded, x264 + QStringList{"-f", "h264"});
    if (kind == QLatin1String("hevc"))
        return make(QStringLiteral("raw.hevc"), coded, x265 + QStringList{"-f", "hevc"});
    // x265 uses open groups of pictures by default, so no option asks for them here.
    if (kind == QLatin1String("hevc-open-gop"))
        return make(QStringLiteral("hevc-open-gop.mp4"), coded, x265 + QStringList{"-tag:v", "hvc1"});
    // x264 closes its groups unless told otherwise. In an open group, frames shown just before a
    // keyframe may refer to the group before it, so they cannot be decoded properly after a jump
    // to that keyframe.
    if (kind == QLatin1String("h264-open-gop"))
        return make(QStringLiteral("h264-open-gop.mkv"), coded, x264 + QStringList{"-x264-params", "open_gop=1"});
    if (kind == QLatin1String("vp9"))
        return make(QStringLiteral("vp9.webm"), coded,
                    {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-crf", "20", "-b:v", "0", "-g", "25"});
    // ProRes codes each frame on its own, so every frame is a keyframe.
    if (kind == QLatin1String("prores"))
        return make(QStringLiteral("prores.mov"), coded, {"-c:v", "prores_ks", "-profile:v", "0"});
    // Frames 0 to 3 lie at 0, 20, 80 and 100 ms: the average is still 25 fps, but no single step
    // is 40 ms. The millisecond time bases hold these times without rounding.
    if (kind == QLatin1String("vfr-mkv")) // steps of 20 and 60 ms
        return make(QStringLiteral("vfr2.mkv"), coded + QStringLiteral(",settb=1/1000,setpts='(floor(N/2)*0.08+mod(N\\,2)*0.02)/TB'"),
                    x264 + QStringList{"-fps_mode", "vfr", "-enc_time_base", "1/1000"});
    // Frames 0 to 5 lie at 0, 20, 40, 120, 140 and 160 ms. The track timescale of 1000 keeps whole
    // milliseconds in the MP4 as well.
    if (kind == QLatin1String("vfr-mp4")) // steps of 20, 20 and 80 ms
        return make(QStringLiteral("vfr2.mp4"), coded + QStringLiteral(",settb=1/1000,setpts='(floor(N/3)*0.12+mod(N\\,3)*0.02)/TB'"),
                    x264 + QStringList{"-fps_mode", "vfr", "-enc_time_base", "1/1000", "-video_track_timescale", "1000"});
    if (kind == QLatin1String("mp4-edit-list")) {
        // Copied from 0.5 s, inside a group of pictures: an edit list hides the frames before it.
        const QString whole = codedClip(QStringLiteral("mp4"));
        return whole.isEmpty() ? QString()
                               : TestMedia::make(QStringLiteral("coded-h264-from-0.5s.mp4"),
                                                 {"-ss", "0.5", "-i", whole, "-c", "copy"});
    }
    // MPEG-TS times are 33-bit counts of a 90 kHz clock, which wraps after 2^33 / 90000, about
    // 95443.7 s. Starting at 95000 s, this clip has large times but ends before the wrap.
    if (kind == QLatin1String("ts-from-26h"))
        return make(QStringLiteral("h264-from-26h.ts"), coded, x264 + QStringList{"-output_ts_offset", "95000", "-f", "mpegts"});
    // Starting at 95441 s, the clip's three seconds run across the wrap near 95443.7 s, so the
    // stored times fall back to near zero partway through.
    if (kind == QLatin1String("ts-wrapping"))
        return make(QStringLiteral("h264-wrapping.ts"), coded, x264 + QStringList{"-output_ts_offset", "95441", "-f", "mpegts"});
    if (kind == QLatin1String("cover-first-mp4")) {
        const QString whole = codedClip(QStringLiteral("mp4"));
        return whole.isEmpty() ? QString() : withCoverFirst(whole);
    }
    if (kind == QLatin1String("truncated-mp4")) {
        // faststart puts the index ahead of the media data. Cutting the end then removes frames
        // but leaves an index that still lists them; with the index at the end, the cut file could
        // not be opened at all.
        const QString whole = make(QStringLiteral("h264-faststart.mp4"), coded, x264 + QStringList{"-movflags", "+faststart"});
        if (whole.isEmpty())
            return {};
        const QString target = QDir(TestMedia::folder()).filePath(QStringLiteral("coded-h264-truncated.mp4"));
        if (QFile::exists(target))
            return target;
        QFile source(whole);
        if (!source.open(QIODevice::ReadOnly))
            return {};
        QSaveFile cut(target);
        if (!cut.open(QIODevice::WriteOnly))
            return {};
        // Keeps the first 85 percent: of 1000000 bytes, 850000 remain. Multiplying before dividing
        // keeps the integer result from becoming zero.
        cut.write(source.read(source.size() * 85 / 100));
        return cut.commit() || QFile::exists(target) ? target : QString();
    }
    return {};
}

// Lists the time and the painted number of each frame in display order. Times come from ffprobe
// and pictures from ffmpeg, in separate runs joined by position, so the result is empty unless
// both give the same number of frames. Works for 320x240 clips that carry the bit stripes.
ShownFrames shownFrames(const QString& path)
{
    bool ok = false;
    // The capital V selects video streams that are not cover pictures, so a cover listed first is
    // passed over. ffmpegFrames() selects the same way, which keeps the two lists on one stream.
    const QByteArray listed = TestMedia::run(QStringLiteral("ffprobe"),
                                             {"-v", "error", "-select_streams", "V:0", "-show_entries",
                                              "frame=best_effort_timestamp_time", "-of", "csv=p=0", path},
                                             &ok);
    if (!ok)
        return {};
    // Source times count from the file's start time, as the ffmpeg tool's do.
    const QByteArray startText = TestMedia::run(QStringLiteral("ffprobe"),
                                                {"-v", "error", "-show_entries", "format=start_time", "-of", "csv=p=0", path},
                                                &ok);
    if (!ok)
        return {};
    const double startSeconds = startText.trimmed().toDouble(); // "N/A" gives 0
    ShownFrames shown;
    // Frames without a time (raw elementary streams) follow the previous one at the fixtures' 25 fps.
    for (const QByteArray& line : listed.split('\n')) {
        const QByteArray text = line.trimmed().split(',').first(); // side data may add an empty column
        if (text.isEmpty())
            continue;
        bool timed = false;
        const double seconds = text.toDouble(&timed) - startSeconds;
        // With a file start of 1.4 s, a frame at 1.44 s is stored as 40000. A first frame without
        // a time gets 0, the next 40000, then 80000.
        shown.timesUs.append(timed ? std::llround(seconds * 1e6) : shown.timesUs.isEmpty() ? 0 : shown.timesUs.last() + 40000);
    }
    const QByteArray frames = ffmpegFrames(path, QStringLiteral("gray"));
    constexpr qsizetype kFrameBytes = 320 * 240;
    // Gray has one byte per pixel, 76800 per frame, so 75 frames must give 5760000 bytes. A
    // missing or extra picture, or another picture size, would pair codes with the wrong times.
    if (shown.timesUs.isEmpty() || frames.size() != kFrameBytes * shown.timesUs.size())
        return {};
    // A picture that cannot be read adds -1, so codes and times keep equal lengths.
    for (qsizetype i = 0; i < shown.timesUs.size(); ++i)
        shown.codes.append(bitCode(reinterpret_cast<const uchar*>(frames.constData()) + i * kFrameBytes, 320, 240, 320));
    return shown;
}

// Reads the frame number from the eight stripes of one luma plane, `stride` bytes per row, at any
// size of at least 8 pixels across. Returns -1 when the size is too small or a stripe is neither
// clearly dark nor clearly bright.
int bitCode(const uchar* luma, int width, int height, qsizetype stride)
{
    if (width < 8 || height < 1)
        return -1;
    const uchar* row = luma + qsizetype(height / 2) * stride;
    int code = 0;
    for (int bit = 0; bit < 8; ++bit) {
        // Samples the middle of each stripe, away from edges blurred by coding or scaling: at
        // width 320 these are x = 20, 60 and so on up to 300. For frame 5, x = 20 and x = 100 are
        // bright, giving 1 + 4 = 5.
        const int value = row[(2 * bit + 1) * width / 16];
        // Values up to 90 are a clear bit and those above 160 a set one, which fits levels of 16
        // and 235 as well as 0 and 255. A value between them, as from two blended frames, rejects
        // the whole picture instead of giving a wrong number.
        if (value > 160)
            code |= 1 << bit;
        else if (value > 90)
            return -1;
    }
    return code;
}

QString colourBars(const QString& source, const QString& pixelFormat, const QString& tag)
{
    const QString size = source == QLatin1String("smptehdbars") ? QStringLiteral("1920x1080") : QStringLiteral("720x480");
    QStringList args = lavfi(QStringLiteral("%1=s=%2:r=25:d=1").arg(source, size))
        + QStringList{"-c:v", "libx264", "-crf", "12", "-pix_fmt", pixelFormat};
    // One name sets matrix, primaries and transfer alike, so it must be valid for all three
    // options, as bt709 is. With an empty tag none of them is passed. The file name includes the
    // tag, so each variant has its own file.
    if (!tag.isEmpty())
        args += QStringList{"-colorspace", tag, "-color_primaries", tag, "-color_trc", tag};
    return TestMedia::make(QStringLiteral("%1-%2-%3.mp4").arg(source, pixelFormat, tag.isEmpty() ? QStringLiteral("untagged") : tag),
                           args);
}

QByteArray ffmpegFrame(const QString& path, int frameIndex, const QString& pixelFormat, const QString& extraFilter)
{
    // Counts decoded frames from 0. The extra filter comes after the selection, so it sees just
    // the chosen frame and cannot shift the count.
    QString filter = QStringLiteral("select=eq(n\\,%1)").arg(frameIndex);
    if (!extraFilter.isEmpty())
        filter += QLatin1Char(',') + extraFilter;
    bool ok = false;
    const QByteArray bytes = TestMedia::run(QStringLiteral("ffmpeg"),
                                            {"-v", "error", "-i", path, "-vf", filter, "-frames:v", "1", "-pix_fmt",
                                             pixelFormat, "-f", "rawvideo", "-"},
                                            &ok);
    return ok ? bytes : QByteArray();
}

QByteArray ffmpegFrames(const QString& path, const QString& pixelFormat)
{
    bool ok = false;
    // passthrough writes each decoded frame once, without repeating or dropping any to reach a
    // steady rate. Variable-rate clips depend on this for the frame count that shownFrames()
    // checks.
    const QByteArray bytes = TestMedia::run(QStringLiteral("ffmpeg"),
                                            {"-v", "error", "-i", path, "-map", "0:V:0", "-fps_mode", "passthrough",
                                             "-pix_fmt", pixelFormat, "-f", "rawvideo", "-"},
                                            &ok);
    return ok ? bytes : QByteArray();
}

QJsonObject ffprobe(const QString& path)
{
    bool ok = false;
    const QByteArray json = TestMedia::run(QStringLiteral("ffprobe"),
                                           {"-v", "error", "-show_streams", "-show_format", "-of", "json", path}, &ok);
    // Empty when the tool fails, and also when its output is not a JSON object.
    return ok ? QJsonDocument::fromJson(json).object() : QJsonObject();
}

double psnr(const QByteArray& a, const QByteArray& b)
{
    // Buffers that cannot be compared score 0, so a check for a minimum quality fails on them
    // instead of passing.
    if (a.size() != b.size() || a.isEmpty())
        return 0.0;
    double sum = 0.0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        // char may be signed: without the casts, 127 and 128 would count as 255 apart instead of
        // 1.
        const double d = double(uchar(a[i])) - double(uchar(b[i]));
        sum += d * d;
    }
    // Equal buffers have no error to divide by, so they score infinity and pass any minimum.
    if (sum == 0.0)
        return std::numeric_limits<double>::infinity();
    const double mse = sum / double(a.size());
    // If every byte is off by 1, the mean squared error is 1 and the result is about 48.1 dB.
    return 10.0 * std::log10(255.0 * 255.0 / mse);
}

} // namespace MediaFixtures
