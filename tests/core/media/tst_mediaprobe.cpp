/*
 * Compares what MediaProbe reports about generated media files with what ffprobe says about the
 * same files, and checks the display angle rule on bare numbers. Test tables create or find the
 * fixtures and pass their paths on; an empty path stands for a fixture that could not be made and
 * fails the test before probing. Times are compared as whole microseconds. Whole files must match
 * the stated length almost exactly, while files cut short are measured against the end of their
 * packets.
 */
#include "media/MediaProbe.h"

#include "MediaFixtures.h"
#include "TestMedia.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

#include <QJsonArray>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace ornik;

// Qt Test fills a table from the slot with the _data suffix, then runs the slot of the same name
// once per row, so a new case usually needs just a new row. Columns are fetched by name and type,
// and both must match the addColumn call.
class TestMediaProbe : public QObject
{
    Q_OBJECT

private slots:
    void matchesFfprobe_data();
    void matchesFfprobe();
    void cutShortFilesEndWhereTheirPacketsDo_data();
    void cutShortFilesEndWhereTheirPacketsDo();
    void wholeFilesKeepTheirStatedLength_data();
    void wholeFilesKeepTheirStatedLength();
    void containerWithoutStreams();
    void failures_data();
    void failures();
    void rotationFromFile_data();
    void rotationFromFile();
    void rotationRule_data();
    void rotationRule();
};

namespace {

// Any other codec type, such as data or attachment, and a missing one become Other.
StreamInfo::Kind kindFromFfprobe(const QString& codecType)
{
    if (codecType == QLatin1String("video"))
        return StreamInfo::Kind::Video;
    if (codecType == QLatin1String("audio"))
        return StreamInfo::Kind::Audio;
    if (codecType == QLatin1String("subtitle"))
        return StreamInfo::Kind::Subtitle;
    return StreamInfo::Kind::Other;
}

// Expects ffprobe's "num/den" form: "30000/1001" gives about 29.97. Both "0/0" and an empty string
// have a zero denominator and give 0, which is how an unknown rate is expected to be reported.
double rateFromFfprobe(const QString& rate)
{
    const qsizetype slash = rate.indexOf(QLatin1Char('/'));
    const double num = rate.left(slash).toDouble();
    const double den = rate.mid(slash + 1).toDouble();
    return den != 0.0 ? num / den : 0.0;
}

qint64 microseconds(const QJsonValue& seconds) { return std::llround(seconds.toString().toDouble() * 1e6); }

// The first `percent` of `source`'s bytes, as a fixture named `name`: a copy or download that stopped.
QString cutCopy(const QString& source, const QString& name, int percent)
{
    const QString target = QDir(TestMedia::folder()).filePath(name);
    QFile whole(source);
    // An empty source means the whole fixture was not made; the empty result carries that on to
    // the test's fixture check.
    if (source.isEmpty() || !whole.open(QIODevice::ReadOnly))
        return {};
    // QSaveFile puts the data under the target name at commit, so a failed write leaves no partial
    // fixture there.
    QSaveFile cut(target);
    if (!cut.open(QIODevice::WriteOnly))
        return {};
    // Multiplying before dividing keeps the integer arithmetic exact enough: 1001 bytes at 60
    // percent gives 600, whereas percent / 100 on its own would be 0.
    cut.write(whole.read(whole.size() * percent / 100));
    return cut.commit() ? target : QString();
}

// Where ffprobe's packets of `path` end: the latest pts + duration, from the container's start time.
qint64 packetsEndUs(const QString& path)
{
    bool ok = false;
    const QByteArray json = TestMedia::run(QStringLiteral("ffprobe"),
                                           {"-v", "quiet", "-show_entries", "packet=pts_time,duration_time:format=start_time",
                                            "-of", "json", path},
                                           &ok);
    const QJsonObject probe = QJsonDocument::fromJson(json).object();
    // Stays at -1 when there are no packets, so with a start time of zero the result is negative
    // and the caller's held > 0 check fails.
    qint64 end = -1;
    for (const QJsonValue& packet : probe.value(QLatin1String("packets")).toArray()) {
        const QJsonObject fields = packet.toObject();
        // Takes the maximum over all packets, since streams are interleaved and frames may be
        // stored out of display order, so the last packet in the file need not end last.
        end = std::max(end, microseconds(fields.value(QLatin1String("pts_time")))
                                + microseconds(fields.value(QLatin1String("duration_time"))));
    }
    // Packet times count from the file's own clock, durations from its start. With a start of 0.5
    // s and a last packet at 2.96 s lasting 0.04 s, the result is 2500000.
    return end - microseconds(probe.value(QLatin1String("format")).toObject().value(QLatin1String("start_time")));
}

} // namespace

void TestMediaProbe::matchesFfprobe_data()
{
    QTest::addColumn<QString>("path");
    // Stated by hand, so that a fixture lacking a stream is noticed even when ffprobe and the
    // probe agree with each other.
    QTest::addColumn<int>("expectedStreams");
    // false: the packets carry no times, so the usual frame step is unknown.
    QTest::addColumn<bool>("timedFrames");

    QTest::newRow("1080p H.264 with AAC") << MediaFixtures::hdVideoWithAac() << 2 << true;
    QTest::newRow("1080 x 1920 portrait") << MediaFixtures::portraitVideo() << 1 << true;
    QTest::newRow("720 x 576 with 16:15 pixels") << MediaFixtures::anamorphicVideo() << 1 << true;
    // The cover picture counts as a stream next to the audio.
    QTest::newRow("MP3 with cover") << MediaFixtures::mp3WithCover() << 2 << true;
    QTest::newRow("WAV") << MediaFixtures::wavAudio() << 1 << true;
    QTest::newRow("raw H.264 without durations") << MediaFixtures::rawH264() << 1 << false;
    QTest::newRow("variable rate with a still stretch") << MediaFixtures::stillStretchRecording() << 1 << true;
}

// Every stream fact equals ffprobe's view of the same file.
void TestMediaProbe::matchesFfprobe()
{
    QFETCH(QString, path);
    QFETCH(int, expectedStreams);
    QFETCH(bool, timedFrames);
    QVERIFY2(!path.isEmpty(), "fixture");

    const MediaInfo info = MediaProbe::probe(path);
    const QJsonObject probe = MediaFixtures::ffprobe(path);
    const QJsonArray streams = probe.value(QLatin1String("streams")).toArray();
    const QJsonObject format = probe.value(QLatin1String("format")).toObject();

    QVERIFY(info.ok);
    QVERIFY(info.errorText.isEmpty());
    QCOMPARE(info.path, path);
    QCOMPARE(info.streams.size(), expectedStreams);
    // A failed QCOMPARE returns from the test, so past this line both lists have the same length
    // and the loop may index them together.
    QCOMPARE(info.streams.size(), streams.size());
    // An unknown duration is absent from ffprobe's output and 0 in ours.
    QVERIFY(qAbs(info.durationUs - microseconds(format.value(QLatin1String("duration")))) <= 1);

    for (int i = 0; i < streams.size(); ++i) {
        const QJsonObject expected = streams.at(i).toObject();
        const StreamInfo& stream = info.streams.at(i);
        // The kind decides which facts apply: picture fields are expected to be 0 for streams that
        // are not video, and audio fields 0 for those that are not audio.
        const StreamInfo::Kind kind = kindFromFfprobe(expected.value(QLatin1String("codec_type")).toString());
        QCOMPARE(stream.kind, kind);
        QCOMPARE(stream.codecName, expected.value(QLatin1String("codec_name")).toString());

        // ffprobe leaves out an unknown stream duration; the probe then reports the container's.
        const QJsonValue duration = expected.contains(QLatin1String("duration"))
            ? expected.value(QLatin1String("duration"))
            : format.value(QLatin1String("duration"));
        QVERIFY2(qAbs(stream.durationUs - microseconds(duration)) <= 1,
                 qPrintable(QStringLiteral("stream %1: %2 us").arg(i).arg(stream.durationUs)));

        const bool video = kind == StreamInfo::Kind::Video;
        const bool audio = kind == StreamInfo::Kind::Audio;
        QCOMPARE(stream.width, video ? expected.value(QLatin1String("width")).toInt() : 0);
        QCOMPARE(stream.height, video ? expected.value(QLatin1String("height")).toInt() : 0);
        // ffprobe's sample aspect ratio ("16:15"; "0:1" or absent when unknown) stretches the width.
        const QStringList aspect = expected.value(QLatin1String("sample_aspect_ratio")).toString().split(QLatin1Char(':'));
        // value() returns an empty string past the end of the list, so an absent ratio gives 0 and
        // 0 instead of an out-of-range access.
        const int num = aspect.value(0).toInt();
        const int den = aspect.value(1).toInt();
        const int width = expected.value(QLatin1String("width")).toInt();
        // 720 pixels at 16:15 show as 720 * 16 / 15 = 768. An unknown ratio such as "0:1" has a
        // zero part and leaves the stored width as it is.
        QCOMPARE(stream.displayWidth, !video ? 0 : num > 0 && den > 0 ? int(std::lround(width * double(num) / den)) : width);
        QCOMPARE(stream.fps, video ? rateFromFfprobe(expected.value(QLatin1String("avg_frame_rate")).toString()) : 0.0);
        // A picture stream's usual frame step is the one its timestamps step by.
        const bool picture = video && !stream.attachedPicture && timedFrames;
        // Cover pictures and streams without packet times are expected to report 0, even if
        // ffprobe prints a value for them.
        QCOMPARE(stream.usualFps,
                 picture ? rateFromFfprobe(expected.value(QLatin1String("r_frame_rate")).toString()) : 0.0);
        QCOMPARE(stream.attachedPicture,
                 expected.value(QLatin1String("disposition")).toObject().value(QLatin1String("attached_pic")).toInt() == 1);
        // ffprobe writes the sample rate as a string but the channel count as a number; toInt()
        // directly on the string value would give 0.
        QCOMPARE(stream.sampleRate, audio ? expected.value(QLatin1String("sample_rate")).toString().toInt() : 0);
        QCOMPARE(stream.channels, audio ? expected.value(QLatin1String("channels")).toInt() : 0);
        // No fixture in this table is meant to be rotated; turned pictures are covered by
        // rotationFromFile.
        QCOMPARE(stream.rotationDegrees, 0);
    }
}

void TestMediaProbe::cutShortFilesEndWhereTheirPacketsDo_data()
{
    QTest::addColumn<QString>("whole");
    QTest::addColumn<QString>("cut");

    const QStringList lavfi{"-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=4", "-f", "lavfi", "-i", "sine=d=4"};
    // A key frame every 25 frames is one per second at this rate, so the part that remains after a
    // cut has several of them.
    const QStringList x264{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-g", "25"};
    // An MP4 keeps its index at the end by default, where a cut would remove it and leave the file
    // unreadable. The faststart flag moves it to the front, so it survives and still describes the
    // whole length.
    const QString mp4 = TestMedia::make(QStringLiteral("cut-source-faststart.mp4"),
                                        lavfi + x264 + QStringList{"-c:a", "aac", "-movflags", "+faststart"});
    const QString mkv = TestMedia::make(QStringLiteral("cut-source.mkv"), lavfi + x264 + QStringList{"-c:a", "aac"});
    const QString webm = TestMedia::make(QStringLiteral("cut-source.webm"),
                                         lavfi + QStringList{"-c:v", "libvpx", "-deadline", "realtime", "-cpu-used",
                                                             "8", "-g", "25", "-c:a", "libopus"});
    const QString flac = TestMedia::make(QStringLiteral("cut-source.flac"),
                                         {"-f", "lavfi", "-i", "sine=d=10", "-c:a", "flac"});
    const QString mp3 = TestMedia::make(QStringLiteral("cut-source.mp3"),
                                        {"-f", "lavfi", "-i", "sine=d=10", "-c:a", "libmp3lame", "-b:a", "128k"});
    // Variable bit rate means size and bit rate alone do not give the length, and the attached
    // cover adds a stream with a single picture beside the sound.
    const QString vbrWithCover = TestMedia::make(
        QStringLiteral("cut-source-vbr-cover.mp3"),
        {"-f", "lavfi", "-i", "sine=d=10", "-f", "lavfi", "-i", "color=s=64x64:d=1", "-map", "0", "-map", "1",
         "-frames:v", "1", "-c:v", "png", "-disposition:v", "attached_pic", "-c:a", "libmp3lame", "-q:a", "4"});
    const QString aiff = TestMedia::make(QStringLiteral("cut-source.aiff"), {"-f", "lavfi", "-i", "sine=d=10"});
    // Index (MP4) or header (Matroska, WebM, FLAC, an MP3's Xing frame count, AIFF) promise the whole length.
    QTest::newRow("MP4 with its index in front") << mp4 << cutCopy(mp4, QStringLiteral("cut-60.mp4"), 60);
    QTest::newRow("Matroska") << mkv << cutCopy(mkv, QStringLiteral("cut-60.mkv"), 60);
    QTest::newRow("WebM") << webm << cutCopy(webm, QStringLiteral("cut-50.webm"), 50);
    QTest::newRow("FLAC") << flac << cutCopy(flac, QStringLiteral("cut-50.flac"), 50);
    QTest::newRow("MP3") << mp3 << cutCopy(mp3, QStringLiteral("cut-50.mp3"), 50);
    QTest::newRow("MP3, VBR with a cover") << vbrWithCover << cutCopy(vbrWithCover, QStringLiteral("cut-50-vbr-cover.mp3"), 50);
    QTest::newRow("AIFF") << aiff << cutCopy(aiff, QStringLiteral("cut-50.aiff"), 50);
}

// A file cut short is as long as the packets it holds, as ffprobe reads them, however long its header
// or index says it is; the whole file keeps the length ffprobe states.
void TestMediaProbe::cutShortFilesEndWhereTheirPacketsDo()
{
    QFETCH(QString, whole);
    QFETCH(QString, cut);
    QVERIFY2(!whole.isEmpty() && !cut.isEmpty(), "fixture");

    const MediaInfo wholeInfo = MediaProbe::probe(whole);
    QVERIFY(wholeInfo.ok);
    // The uncut source is checked first, so that a wrong length for the cut copy cannot come from
    // a probe that already misreads the whole file.
    const qint64 stated = microseconds(MediaFixtures::ffprobe(whole).value(QLatin1String("format")).toObject()
                                           .value(QLatin1String("duration")));
    QVERIFY(qAbs(wholeInfo.durationUs - stated) <= 1);

    const MediaInfo info = MediaProbe::probe(cut);
    QVERIFY(info.ok);
    // ffprobe still states the promised length.
    const qint64 promised = microseconds(MediaFixtures::ffprobe(cut).value(QLatin1String("format")).toObject()
                                             .value(QLatin1String("duration")));
    const qint64 held = packetsEndUs(cut);
    // Proves that the fixture is a real case: at least a second must be missing. For a promised 10
    // s the packets must end before 9 s, far outside the tolerance below, so a probe that repeats
    // the promised length cannot pass.
    QVERIFY2(held > 0 && held < promised - 1000000, qPrintable(QStringLiteral("%1 of %2 us").arg(held).arg(promised)));
    // Allows 100 ms, because the packet end is worked out separately on each side.
    QVERIFY2(qAbs(info.durationUs - held) <= 100000,
             qPrintable(QStringLiteral("%1 us, packets end at %2 us").arg(info.durationUs).arg(held)));
    // Streams can state a length of their own, which must not outlast the shortened file.
    for (const StreamInfo& stream : info.streams)
        QVERIFY2(stream.durationUs <= info.durationUs, qPrintable(QString::number(stream.durationUs)));
}

void TestMediaProbe::wholeFilesKeepTheirStatedLength_data()
{
    QTest::addColumn<QString>("path");

    // Past the few megabytes whose packets are read when no index tells, so that the read starts within.
    const QStringList lavfi{"-f", "lavfi", "-i", "testsrc2=s=1280x720:r=25:d=6", "-f", "lavfi", "-i", "sine=d=6",
                            "-b:v", "12M"};
    // Nominally 320 kb/s for 120 s is 4.8 MB, and the 12 Mb/s video above comes to 9 MB in 6 s;
    // formats that ignore the bit rate differ.
    const QStringList tone{"-f", "lavfi", "-i", "sine=d=120", "-ac", "2", "-b:a", "320k"};
    // MP4 and MOV are judged by their index alone: small files do.
    const QStringList small{"-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=6", "-f", "lavfi", "-i", "sine=d=6"};
    // The fixture is made while the table is being filled, so every row's file is requested before
    // the first row is tested.
    const auto row = [](const char* name, const QString& fileName, const QStringList& args) {
        QTest::newRow(name) << TestMedia::make(fileName, args);
    };
    row("AVI", "whole720-mpeg4.avi", lavfi + QStringList{"-c:v", "mpeg4", "-c:a", "mp3"});
    row("MPEG-TS", "whole720-h264.ts", lavfi + QStringList{"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "mp2"});
    row("MPEG-PS", "whole720-mpeg2.mpg", lavfi + QStringList{"-c:v", "mpeg2video", "-c:a", "mp2"});
    row("FLV", "whole720-h264.flv", lavfi + QStringList{"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac"});
    row("ASF", "whole720-wmv2.wmv", lavfi + QStringList{"-c:v", "wmv2", "-c:a", "wmav2"});
    row("Ogg Theora", "whole720-theora.ogv", lavfi + QStringList{"-c:v", "libtheora", "-s", "640x360", "-c:a", "libvorbis"});
    row("Matroska", "whole720-h264.mkv", lavfi + QStringList{"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac"});
    row("MP3", "whole120s.mp3", tone + QStringList{"-c:a", "libmp3lame"});
    row("Ogg Vorbis", "whole120s.ogg", tone + QStringList{"-c:a", "libvorbis"});
    row("M4A", "whole6s.m4a", QStringList{"-f", "lavfi", "-i", "sine=d=6", "-c:a", "aac"});
    // No codec is named here, nor for AIFF; FFmpeg picks its default for the file extension.
    row("WAV", "whole120s.wav", tone);
    row("FLAC", "whole120s.flac", tone + QStringList{"-c:a", "flac"});
    row("AIFF", "whole120s.aiff", tone);
    row("MOV ProRes", "whole240-prores.mov", small + QStringList{"-c:v", "prores_ks", "-c:a", "pcm_s16le"});
}

// A whole file of any common container keeps the length ffprobe states.
void TestMediaProbe::wholeFilesKeepTheirStatedLength()
{
    QFETCH(QString, path);
    QVERIFY2(!path.isEmpty(), "fixture");
    const MediaInfo info = MediaProbe::probe(path);
    QVERIFY(info.ok);
    const qint64 stated = microseconds(MediaFixtures::ffprobe(path).value(QLatin1String("format")).toObject()
                                           .value(QLatin1String("duration")));
    // One microsecond covers rounding only. A length worked out from packets instead would have to
    // equal the stated one, unlike the 100 ms allowed for cut files.
    QVERIFY2(qAbs(info.durationUs - stated) <= 1, qPrintable(QStringLiteral("%1 of %2 us").arg(info.durationUs).arg(stated)));
}

void TestMediaProbe::containerWithoutStreams()
{
    const QString path = MediaFixtures::ffmetadataText();
    QVERIFY(!path.isEmpty());
    const MediaInfo info = MediaProbe::probe(path);
    // A readable container with nothing in it counts as a success with an empty stream list and
    // zero length, so callers cannot take ok to mean that there is something to play.
    QVERIFY(info.ok);
    QVERIFY(info.errorText.isEmpty());
    QVERIFY(info.streams.isEmpty());
    QCOMPARE(info.durationUs, 0);
}

void TestMediaProbe::failures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("errorText");

    // An empty expected text means that any message will do, as long as there is one.
    QTest::newRow("empty path") << QString() << QString();
    QTest::newRow("missing file") << QDir(QDir::tempPath()).filePath(QStringLiteral("ornik-no-such-file.mp4"))
                                  << QStringLiteral("No such file or directory");
}

void TestMediaProbe::failures()
{
    QFETCH(QString, path);
    QFETCH(QString, errorText);

    const MediaInfo info = MediaProbe::probe(path);
    QVERIFY(!info.ok);
    QVERIFY(!info.errorText.isEmpty());
    if (!errorText.isEmpty())
        QCOMPARE(info.errorText, errorText);
    // The path is reported even on failure, so a result can still be matched to its request, while
    // length and streams stay empty.
    QCOMPARE(info.path, path);
    QCOMPARE(info.durationUs, 0);
    QVERIFY(info.streams.isEmpty());
}

void TestMediaProbe::rotationFromFile_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<int>("rotationDegrees");

    // Tag 0 asks for a file without a display matrix, which the test confirms through ffprobe.
    QTest::newRow("no matrix") << 0 << 0;
    // The expected result is not the tag itself: 90 and 270 change places, while 180 is the same
    // in both directions.
    QTest::newRow("rotate=90") << 90 << 270;
    QTest::newRow("rotate=180") << 180 << 180;
    QTest::newRow("rotate=270") << 270 << 90;
}

void TestMediaProbe::rotationFromFile()
{
    QFETCH(int, tag);
    QFETCH(int, rotationDegrees);

    const QString path = MediaFixtures::rotatedVideo(tag);
    QVERIFY(!path.isEmpty());
    const MediaInfo info = MediaProbe::probe(path);
    QVERIFY(info.ok);
    QCOMPARE(info.streams.size(), 1);
    QCOMPARE(info.streams.first().rotationDegrees, rotationDegrees);

    // ffprobe's display-matrix side data gives the counter-clockwise angle.
    const QJsonArray sideData = MediaFixtures::ffprobe(path)
                                    .value(QLatin1String("streams")).toArray().first().toObject()
                                    .value(QLatin1String("side_data_list")).toArray();
    if (tag == 0) {
        QVERIFY(sideData.isEmpty());
    } else {
        QCOMPARE(sideData.size(), 1);
        const int angle = sideData.first().toObject().value(QLatin1String("rotation")).toInt();
        // Negating turns the counter-clockwise angle into a clockwise one. C++ keeps the sign in
        // %, so 360 is added before the second %: 90 gives -90, then 270; -90 gives 90, then 450,
        // then 90. The outcome lies between 0 and 359.
        QCOMPARE(((-angle % 360) + 360) % 360, rotationDegrees);
    }
}

void TestMediaProbe::rotationRule_data()
{
    QTest::addColumn<double>("angle");
    QTest::addColumn<int>("rotationDegrees");

    QTest::newRow("+90") << 90.0 << 270;
    QTest::newRow("-90") << -90.0 << 90;
    QTest::newRow("180") << 180.0 << 180;
    // Both signs of a half turn must meet at the same value, so that callers have one number to
    // compare with.
    QTest::newRow("-180") << -180.0 << 180;
    QTest::newRow("0") << 0.0 << 0;
    QTest::newRow("-0.4 rounds to 0") << -0.4 << 0;
    // 30.5 becomes 31 before the sign is turned, and 360 - 31 = 329; rounding after the turn could
    // give 330.
    QTest::newRow("+30.5 rounds away from zero") << 30.5 << 329;
    // NaN has no meaningful integer value, so the rule must answer with no rotation instead of
    // converting it.
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 0;
}

void TestMediaProbe::rotationRule()
{
    QFETCH(double, angle);
    QFETCH(int, rotationDegrees);
    // Calls the rule directly, which reaches fractions and NaN without needing a media file that
    // holds them.
    QCOMPARE(MediaProbe::rotationDegreesFromDisplayAngle(angle), rotationDegrees);
}

// Runs on a QCoreApplication, so no display is needed. The moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestMediaProbe)
#include "tst_mediaprobe.moc"
