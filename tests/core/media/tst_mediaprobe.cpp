#include "media/MediaProbe.h"

#include "MediaFixtures.h"

#include <QJsonArray>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace ornik;

class TestMediaProbe : public QObject
{
    Q_OBJECT

private slots:
    void matchesFfprobe_data();
    void matchesFfprobe();
    void containerWithoutStreams();
    void failures_data();
    void failures();
    void rotationFromFile_data();
    void rotationFromFile();
    void rotationRule_data();
    void rotationRule();
};

namespace {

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

double rateFromFfprobe(const QString& rate)
{
    const qsizetype slash = rate.indexOf(QLatin1Char('/'));
    const double num = rate.left(slash).toDouble();
    const double den = rate.mid(slash + 1).toDouble();
    return den != 0.0 ? num / den : 0.0;
}

qint64 microseconds(const QJsonValue& seconds) { return std::llround(seconds.toString().toDouble() * 1e6); }

} // namespace

void TestMediaProbe::matchesFfprobe_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("expectedStreams");

    QTest::newRow("1080p H.264 with AAC") << MediaFixtures::hdVideoWithAac() << 2;
    QTest::newRow("1080 x 1920 portrait") << MediaFixtures::portraitVideo() << 1;
    QTest::newRow("720 x 576 with 16:15 pixels") << MediaFixtures::anamorphicVideo() << 1;
    QTest::newRow("MP3 with cover") << MediaFixtures::mp3WithCover() << 2;
    QTest::newRow("WAV") << MediaFixtures::wavAudio() << 1;
    QTest::newRow("raw H.264 without durations") << MediaFixtures::rawH264() << 1;
}

// Every stream fact equals ffprobe's view of the same file.
void TestMediaProbe::matchesFfprobe()
{
    QFETCH(QString, path);
    QFETCH(int, expectedStreams);
    QVERIFY2(!path.isEmpty(), "fixture");

    const MediaInfo info = MediaProbe::probe(path);
    const QJsonObject probe = MediaFixtures::ffprobe(path);
    const QJsonArray streams = probe.value(QLatin1String("streams")).toArray();
    const QJsonObject format = probe.value(QLatin1String("format")).toObject();

    QVERIFY(info.ok);
    QVERIFY(info.errorText.isEmpty());
    QCOMPARE(info.path, path);
    QCOMPARE(info.streams.size(), expectedStreams);
    QCOMPARE(info.streams.size(), streams.size());
    // An unknown duration is absent from ffprobe's output and 0 in ours.
    QVERIFY(qAbs(info.durationUs - microseconds(format.value(QLatin1String("duration")))) <= 1);

    for (int i = 0; i < streams.size(); ++i) {
        const QJsonObject expected = streams.at(i).toObject();
        const StreamInfo& stream = info.streams.at(i);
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
        const int num = aspect.value(0).toInt();
        const int den = aspect.value(1).toInt();
        const int width = expected.value(QLatin1String("width")).toInt();
        QCOMPARE(stream.displayWidth, !video ? 0 : num > 0 && den > 0 ? int(std::lround(width * double(num) / den)) : width);
        QCOMPARE(stream.fps, video ? rateFromFfprobe(expected.value(QLatin1String("avg_frame_rate")).toString()) : 0.0);
        QCOMPARE(stream.attachedPicture,
                 expected.value(QLatin1String("disposition")).toObject().value(QLatin1String("attached_pic")).toInt() == 1);
        QCOMPARE(stream.sampleRate, audio ? expected.value(QLatin1String("sample_rate")).toString().toInt() : 0);
        QCOMPARE(stream.channels, audio ? expected.value(QLatin1String("channels")).toInt() : 0);
        QCOMPARE(stream.rotationDegrees, 0);
    }
}

void TestMediaProbe::containerWithoutStreams()
{
    const QString path = MediaFixtures::ffmetadataText();
    QVERIFY(!path.isEmpty());
    const MediaInfo info = MediaProbe::probe(path);
    QVERIFY(info.ok);
    QVERIFY(info.errorText.isEmpty());
    QVERIFY(info.streams.isEmpty());
    QCOMPARE(info.durationUs, 0);
}

void TestMediaProbe::failures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("errorText");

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
    QCOMPARE(info.path, path);
    QCOMPARE(info.durationUs, 0);
    QVERIFY(info.streams.isEmpty());
}

void TestMediaProbe::rotationFromFile_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<int>("rotationDegrees");

    QTest::newRow("no matrix") << 0 << 0;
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
    QTest::newRow("-180") << -180.0 << 180;
    QTest::newRow("0") << 0.0 << 0;
    QTest::newRow("-0.4 rounds to 0") << -0.4 << 0;
    QTest::newRow("+30.5 rounds away from zero") << 30.5 << 329;
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 0;
}

void TestMediaProbe::rotationRule()
{
    QFETCH(double, angle);
    QFETCH(int, rotationDegrees);
    QCOMPARE(MediaProbe::rotationDegreesFromDisplayAngle(angle), rotationDegrees);
}

QTEST_GUILESS_MAIN(TestMediaProbe)
#include "tst_mediaprobe.moc"
