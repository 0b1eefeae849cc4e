/*
 * Checks the peak values drawn for an audio file against signals whose shape is known in advance.
 * The helpers have ffmpeg generate clicks, steady tones or levels, and each test predicts from
 * frame numbers which value a sample must reach and how large it is. One group covers the peaks of
 * a whole file, one the peaks of a time range, and the rest the voice envelope made from PCM in
 * memory and the filter sections. The tests share generated files by name, so two that use the
 * same name must ask for the same contents.
 */
#include "media/MediaWaveform.h"
#include "media/WaveformBiquad.h"

#include "AllocationCounter.h"
#include "TestMedia.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <complex>
#include <vector>
#include <set>

using namespace ornik;

namespace {

// The expression holds one formula per channel, separated by "|". Commas inside it must be written
// as "\\,", since the filter graph parser would otherwise split there. Because arg() is chained,
// an expression containing %2 or %3 would be filled in by the later calls. The output options come
// after the input, where ffmpeg applies them to the file it writes.
QString aeval(const QString& fileName, const QString& expression, int sampleRate, double seconds,
              const QStringList& output)
{
    return TestMedia::make(fileName, QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                 QStringLiteral("aevalsrc=%1:s=%2:d=%3").arg(expression).arg(sampleRate).arg(seconds)}
                                         + output);
}

// 10 s, 48 kHz stereo 16-bit sine of amplitude 0.5 at 440 Hz.
QString sineFile(const QString& fileName, const QStringList& output)
{
    return aeval(fileName, QStringLiteral("0.5*sin(2*PI*440*t)|0.5*sin(2*PI*440*t)"), 48000, 10, output);
}

// 10 s of silence with four single-sample clicks on the left channel at frames 479 (-1.0, the most
// negative 16-bit sample), 480 (0.75), 9599 (0.5) and 9600 (0.25).
QString clickFile()
{
    return aeval(QStringLiteral("waveform-clicks.wav"),
                 QStringLiteral("if(eq(n\\,479)\\,-1\\,if(eq(n\\,480)\\,0.75\\,if(eq(n\\,9599)\\,0.5\\,if(eq(n\\,9600)\\,0.25\\,0))))|0"),
                 48000, 10, {QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")});
}

// Sample frames ffmpeg decodes from a file (as 16-bit stereo).
qint64 framesDecodedByFfmpeg(const QString& path)
{
    bool ok = false;
    const QByteArray pcm = TestMedia::run(QStringLiteral("ffmpeg"),
                                          {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                           QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-ac"),
                                           QStringLiteral("2"), QStringLiteral("-")},
                                          &ok);
    // Two channels of 2 bytes make 4 bytes a frame. A failed run gives -1, which the caller's
    // lower bound on the frame count then rejects.
    return ok ? pcm.size() / 4 : -1;
}

// Offset of the first top-level box of the given type in an ISO media file, or -1.
qint64 boxOffset(const QByteArray& data, const char* type)
{
    // Walks from box to box: each starts with a 32-bit big-endian size, which counts the 8 header
    // bytes too, and a 4-character type. Only the top level is seen, as the contents of a box are
    // skipped whole.
    qint64 at = 0;
    while (at + 8 <= data.size()) {
        const auto* p = reinterpret_cast<const uchar*>(data.constData() + at);
        // The first byte is widened before the shift, as 0x80 or more moved up by 24 bits would
        // not fit a signed int.
        qint64 size = (qint64(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
        if (data.mid(at + 4, 4) == type)
            return at;
        // Sizes 0 (up to the end of the file) and 1 (a 64-bit size follows) cannot be stepped over
        // this way, and 0 would loop forever. The type is compared first, so a box with such a
        // size is still found if it is the one wanted.
        if (size < 8)
            return -1;
        at += size;
    }
    return -1;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as a failure, and && keeps write() from running on a file that did not
    // open.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// Qt Test runs the private slots in the order of declaration. A slot ending in _data is not a test
// itself: it fills the table for the slot of the same name, which then runs once per row.
class TestMediaWaveform : public QObject
{
    Q_OBJECT

private slots:
    void denseGuards();
    void fixedCountSine();
    void fixedCountPlacement();
    void sampleMagnitudes_data();
    void sampleMagnitudes();
    void stretchShortStream();
    void denseListWithoutDuration_data();
    void denseListWithoutDuration();
    void rangePeaks();
    void soundAfterThePicture_data();
    void soundAfterThePicture();
    void rangeAfterSeek_data();
    void rangeAfterSeek();
    void rangeRefusals();
    void voiceBand();
    void voiceArguments();
    void biquadDesign();
};

void TestMediaWaveform::denseGuards()
{
    const QString sine = sineFile(QStringLiteral("waveform-sine.wav"), {QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")});
    QVERIFY(!sine.isEmpty());
    const QString video = TestMedia::make(QStringLiteral("waveform-video-only.mp4"),
                                          {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                           QStringLiteral("testsrc2=size=64x48:rate=10:duration=1"),
                                           QStringLiteral("-c:v"), QStringLiteral("mpeg4")});
    QVERIFY(!video.isEmpty());
    const QString missing = QDir(TestMedia::folder()).filePath(QStringLiteral("no-such-file.wav"));

    // The video row has valid numbers and an existing file, so its empty result comes from the
    // lack of an audio stream. The row with the missing file, 0 and 0 combines several bad
    // arguments.
    const struct { QString path; int pps; int maxCount; } cases[] = {
        {sine, 0, 1000}, {sine, 100, 0}, {sine, -1, 1000}, {missing, 0, 0}, {missing, 100, 1000},
        {QString(), 100, 1000}, {video, 100, 1000},
    };
    for (const auto& c : cases) {
        const MediaWaveform::DensePeaks r = MediaWaveform::densePeaks(c.path, c.pps, c.maxCount);
        QVERIFY2(r.peaks.isEmpty(), qPrintable(c.path));
        // Against 0.0 the fuzzy comparison of QCOMPARE accepts nothing but zero.
        QCOMPARE(r.durationSeconds, 0.0);
    }
}

void TestMediaWaveform::fixedCountSine()
{
    const QString sine = sineFile(QStringLiteral("waveform-sine.wav"), {QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")});
    QVERIFY(!sine.isEmpty());

    // 10 s at 100 per second need 1000 values, far below the maximum, so the rate decides the
    // count here.
    const MediaWaveform::DensePeaks r = MediaWaveform::densePeaks(sine, 100, 1048576);
    QCOMPARE(r.peaks.size(), 1000);
    QCOMPARE(r.durationSeconds, 10.0);
    // A value spans 480 frames, or 4.4 periods of 440 Hz, so each one contains crests. The sample
    // nearest a crest is at most half a frame off, which lowers 0.5 by about 0.0002 and stays
    // within the tolerance.
    for (float v : r.peaks)
        QVERIFY2(std::abs(v - 0.5f) <= 0.001f, qPrintable(QString::number(v)));

    // Now maxCount decides: 50 values of 0.2 s each. The duration must stay 10 s, as fewer values
    // only make each one longer.
    const MediaWaveform::DensePeaks coarse = MediaWaveform::densePeaks(sine, 100, 50);
    QCOMPARE(coarse.peaks.size(), 50);
    QCOMPARE(coarse.durationSeconds, 10.0);
    for (float v : coarse.peaks)
        QVERIFY(std::abs(v - 0.5f) <= 0.001f);
}

// Sample frame n goes to value n * N / E: at 100 per second a value is 480 frames, with maxCount 50
// it is 9600 frames (0.2 s).
void TestMediaWaveform::fixedCountPlacement()
{
    const QString clicks = clickFile();
    QVERIFY(!clicks.isEmpty());

    // The clicks sit in pairs on both sides of a boundary: 479 * 1000 / 480000 is 0 and 480 gives
    // 1, while 9599 gives 19 and 9600 gives 20. An error of one frame in the placement would move
    // a click to the neighbouring value. The levels are exact in 16 bits, so they can be compared
    // without a tolerance of their own.
    const MediaWaveform::DensePeaks fine = MediaWaveform::densePeaks(clicks, 100, 1048576);
    QCOMPARE(fine.peaks.size(), 1000);
    QCOMPARE(fine.peaks[0], 1.0f); // -32768
    QCOMPARE(fine.peaks[1], 0.75f);
    QCOMPARE(fine.peaks[19], 0.5f);
    QCOMPARE(fine.peaks[20], 0.25f);
    for (int i = 21; i < fine.peaks.size(); ++i)
        QCOMPARE(fine.peaks[i], 0.0f);

    // With 50 values, 9599 * 50 / 480000 is still 0 and 9600 gives 1. The first three clicks
    // therefore share value 0, where the largest, 1.0, wins, and the last one stands alone in
    // value 1.
    const MediaWaveform::DensePeaks coarse = MediaWaveform::densePeaks(clicks, 100, 50);
    QCOMPARE(coarse.peaks.size(), 50);
    QCOMPARE(coarse.peaks[0], 1.0f);
    QCOMPARE(coarse.peaks[1], 0.25f);
    QCOMPARE(coarse.peaks[2], 0.0f);
}

// The first value of 0.1 s files in each sample format: the largest magnitude over the channels.
void TestMediaWaveform::sampleMagnitudes_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("codec");
    QTest::addColumn<float>("expected");

    // Frame 5 lies inside the first value, which is the one compared. The magnitude of the most
    // negative sample does not fit its own integer type, so it has to be taken in a wider one or
    // as a float to reach 1.0.
    QTest::newRow("s16 most negative") << "mag-s16-min.wav" << "if(eq(n\\,5)\\,-1\\,0)|0" << "pcm_s16le" << 1.0f;
    QTest::newRow("s16 channel max") << "mag-s16-ch.wav" << "0.25|-0.5" << "pcm_s16le" << 0.5f;
    QTest::newRow("s32 most negative") << "mag-s32-min.wav" << "0|if(eq(n\\,5)\\,-1\\,0)" << "pcm_s32le" << 1.0f;
    // Floating-point files may exceed full scale, and the excess must survive into the peak.
    QTest::newRow("float not clamped") << "mag-f32.wav" << "1.5|0" << "pcm_f32le" << 1.5f;
    QTest::newRow("double") << "mag-f64.wav" << "0|-1.5" << "pcm_f64le" << 1.5f;
    QTest::newRow("planar s32") << "mag-alac.m4a" << "0.25|-0.5" << "alac" << 0.5f;
    // A constant level of 0.5 is expected to read 0: samples in this format add nothing to the
    // first value, yet the list still has its ten values.
    QTest::newRow("unsigned 8-bit") << "mag-u8.wav" << "0.5|0.5" << "pcm_u8" << 0.0f;
}

void TestMediaWaveform::sampleMagnitudes()
{
    QFETCH(QString, fileName);
    QFETCH(QString, expression);
    QFETCH(QString, codec);
    QFETCH(float, expected);

    const QString path = aeval(fileName, expression, 48000, 0.1, {QStringLiteral("-c:a"), codec});
    QVERIFY(!path.isEmpty());
    const MediaWaveform::DensePeaks r = MediaWaveform::densePeaks(path, 100, 1000);
    QCOMPARE(r.peaks.size(), 10);
    QCOMPARE(r.peaks[0], expected);
}

// A faststart MOV cut short keeps its header's 10 s but decodes less.
void TestMediaWaveform::stretchShortStream()
{
    // Faststart puts the index in front of the sample data. With the index at the end, the cut
    // below would remove it and the file could not be opened at all.
    const QString mov = sineFile(QStringLiteral("waveform-sine-faststart.mov"),
                                 {QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), QStringLiteral("-movflags"),
                                  QStringLiteral("+faststart")});
    QVERIFY(!mov.isEmpty());
    QFile file(mov);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    const QString cut = dir.filePath(QStringLiteral("cut.mov"));
    QVERIFY(writeFile(cut, whole.left(whole.size() * 8 / 10)));
    // The frame count promised by the header, 10 s at 48 kHz; called E below, with F for the
    // frames really decoded.
    const qint64 expected = 480000;
    const qint64 decoded = framesDecodedByFfmpeg(cut);
    // Cutting to 80 % of the bytes should leave about 384000 frames. The check makes sure that the
    // shortfall is clear, more than a tenth of what was decoded, before the stretched result is
    // judged.
    QVERIFY(decoded > 300000 && decoded + decoded / 10 < expected);

    const MediaWaveform::DensePeaks r = MediaWaveform::densePeaks(cut, 100, 1048576);
    QCOMPARE(r.peaks.size(), 1000);
    // The duration follows the decoded frames, 8.0 s for 384000, although the list keeps the 1000
    // values of the promised length.
    QCOMPARE(r.durationSeconds, double(decoded) / 48000.0);
    // Filled value i (frames up to F - 1) lands at i * E / F, zeros between.
    const qint64 lastFilled = (decoded - 1) * 1000 / expected;
    // With 384000 decoded frames, values 0 to 799 are filled and value i moves to i * 1.25 rounded
    // down: 0, 1, 2, 3, 5, 6, 7, 8, 10 and so on. Positions 4 and 9 get nothing and must be 0. As
    // E is larger than F, no two values share a target, and the largest target belongs to the last
    // filled value.
    std::set<int> targets;
    for (qint64 i = 0; i <= lastFilled; ++i)
        targets.insert(int(i * expected / decoded));
    for (int i = 0; i < r.peaks.size(); ++i) {
        if (!targets.count(i))
            QVERIFY2(r.peaks[i] == 0.0f, qPrintable(QString::number(i)));
        else if (i != *targets.rbegin()) // the last filled value may hold only a few samples
            QVERIFY2(std::abs(r.peaks[i] - 0.5f) <= 0.001f, qPrintable(QString::number(i)));
    }

    // Cut right after the header: nothing decodes, a flat line of 0.15 over the promised length.
    const qint64 mdat = boxOffset(whole, "mdat");
    // Excludes both a missing box (-1) and one at the very start, where no header would be left to
    // read. The 8 bytes added below keep the size and type of the box but none of its samples.
    QVERIFY(mdat > 0);
    const QString headerOnly = dir.filePath(QStringLiteral("header-only.mov"));
    QVERIFY(writeFile(headerOnly, whole.left(mdat + 8)));
    const MediaWaveform::DensePeaks flat = MediaWaveform::densePeaks(headerOnly, 100, 1048576);
    QCOMPARE(flat.peaks.size(), 1000);
    // With no frame decoded, the duration is the header's 10 s, unlike in the shortened file
    // above.
    QCOMPARE(flat.durationSeconds, 10.0);
    for (float v : flat.peaks)
        QCOMPARE(v, 0.15f);
}

void TestMediaWaveform::denseListWithoutDuration_data()
{
    QTest::addColumn<int>("peaksPerSecond");
    QTest::addColumn<int>("expectedCount");
    QTest::addColumn<int>("clickValue");

    // 110250 frames in 220-frame buckets: 501 full ones and a partial one.
    QTest::newRow("pooled to 250") << 100 << 250 << 249;
    // 2.5 s at 300 per second would call for 750 values, more than the 502 buckets hold, so the
    // list is returned as it is and not stretched. The click in the last frame, 110249, is in
    // bucket 501, the partial one; pooled to 250 values it lands at 501 * 250 / 502 = 249.
    QTest::newRow("dense list kept") << 300 << 502 << 501;
}

// FLAC in Matroska written to a pipe carries neither a stream nor a container duration.
void TestMediaWaveform::denseListWithoutDuration()
{
    QFETCH(int, peaksPerSecond);
    QFETCH(int, expectedCount);
    QFETCH(int, clickValue);

    const QString path = QDir(TestMedia::folder()).filePath(QStringLiteral("waveform-piped-flac.mkv"));
    // The bytes are taken from standard output and stored here, because a muxer writing to a pipe
    // cannot go back and fill in the duration. A file written by an earlier run is reused.
    if (!QFile::exists(path)) {
        bool ok = false;
        const QByteArray bytes = TestMedia::run(
            QStringLiteral("ffmpeg"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
             QStringLiteral("-i"), QStringLiteral("aevalsrc=if(eq(n\\,110249)\\,0.75\\,0.25):s=44100:d=2.5"),
             QStringLiteral("-c:a"), QStringLiteral("flac"), QStringLiteral("-f"), QStringLiteral("matroska"),
             QStringLiteral("-")},
            &ok);
        QVERIFY(ok);
        // Written under a unique name and then renamed, so that an interrupted or parallel run
        // never leaves half a file under the final name. QFile::rename does not replace an
        // existing file: if another run was faster, its file is used and this one removed.
        const QString partial = path + QStringLiteral(".") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QVERIFY(writeFile(partial, bytes));
        if (!QFile::rename(partial, path))
            QFile::remove(partial);
    }

    const MediaWaveform::DensePeaks r = MediaWaveform::densePeaks(path, peaksPerSecond, 1048576);
    // The decoded frames give the duration: 110250 / 44100 = 2.5.
    QCOMPARE(r.durationSeconds, 2.5);
    QCOMPARE(r.peaks.size(), expectedCount);
    for (int i = 0; i < r.peaks.size(); ++i)
        QCOMPARE(r.peaks[i], i == clickValue ? 0.75f : 0.25f);

    // Bounded by maxCount as well.
    QCOMPARE(MediaWaveform::densePeaks(path, peaksPerSecond, 100).peaks.size(), 100);
}

// 70 s with clicks at 5.005 s and 45.005 s over a quiet tone.
static QString rangeFile()
{
    // Both clicks fall in the middle of a 10 ms peak, 5 ms from either edge, so a small rounding
    // of the range's start cannot push them into the next one. Half a period of the 50 Hz tone
    // also lasts 10 ms, so every peak without a click contains a crest of about 0.01.
    return aeval(QStringLiteral("waveform-70s.wav"),
                 QStringLiteral("if(eq(n\\,240240)\\,0.5\\,if(eq(n\\,2160240)\\,0.75\\,0.01*sin(2*PI*50*t)))"), 48000, 70,
                 {QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")});
}

void TestMediaWaveform::rangePeaks()
{
    const QString path = rangeFile();
    QVERIFY(!path.isEmpty());

    const QList<float> middle = MediaWaveform::peaksForRange(path, 30, 60, 100);
    QCOMPARE(middle.size(), 3000);
    for (int i = 0; i < middle.size(); ++i) {
        // The click at 45.005 s is 15.005 s into the range, which at 100 per second is peak 1500.
        if (i == 1500)
            QCOMPARE(middle[i], 0.75f);
        else
            QVERIFY2(middle[i] > 0.005f && middle[i] < 0.011f, qPrintable(QString::number(i)));
    }

    // A negative start is moved to 0 and shortens the range: 1000 peaks instead of 1500, with the
    // click at 5.005 s in peak 500 counted from the start of the file.
    const QList<float> early = MediaWaveform::peaksForRange(path, -5, 10, 100);
    QCOMPARE(early.size(), 1000);
    QCOMPARE(early[500], 0.5f);
    QVERIFY(early[499] < 0.011f && early[501] < 0.011f);

    // Past the end of the audio nothing falls: 0.
    const QList<float> tail = MediaWaveform::peaksForRange(path, 60, 80, 100);
    // The end, unlike the start, is not pulled in to the audio: all 20 s are returned, and peak
    // 999 is the last one before the sound stops at 70 s.
    QCOMPARE(tail.size(), 2000);
    QVERIFY(tail[999] > 0.005f);
    for (int i = 1000; i < tail.size(); ++i)
        QCOMPARE(tail[i], 0.0f);
}

void TestMediaWaveform::soundAfterThePicture_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QStringList>("codecs");
    QTest::newRow("Matroska") << QStringLiteral("tone-after-picture.mkv")
                              << QStringList{"-c:v", "libx264", "-c:a", "pcm_s16le"};
    QTest::newRow("MP4") << QStringLiteral("tone-after-picture.mp4") << QStringList{"-c:v", "libx264", "-c:a", "aac"};
}

// A tone that starts 0.5 s after the picture is drawn from 0.5 s on, where it plays, in the whole
// file's peaks as in a range's.
void TestMediaWaveform::soundAfterThePicture()
{
    QFETCH(QString, fileName);
    QFETCH(QStringList, codecs);
    // The offset applies to the input that follows it, so only the tone is shifted. Its 1.5 s then
    // end together with the picture at 2 s.
    const QString path = TestMedia::make(fileName, QStringList{"-f", "lavfi", "-i", "color=s=64x48:r=25:d=2", "-itsoffset",
                                                               "0.5", "-f", "lavfi", "-i", "sine=f=440:r=48000:d=1.5"}
                                                       + codecs);
    QVERIFY(!path.isEmpty());
    const MediaWaveform::DensePeaks whole = MediaWaveform::densePeaks(path, 100, 1048576);
    QVERIFY2(std::abs(whole.durationSeconds - 2.0) < 0.05, qPrintable(QString::number(whole.durationSeconds)));
    const QList<float> range = MediaWaveform::peaksForRange(path, 0.0, 2.0, 100);
    QCOMPARE(range.size(), 200);
    for (const QList<float>& peaks : {whole.peaks, range}) {
        // 0.5 s is peak 50; the limits allow for the edges of a lossy codec's packets. Should no
        // peak be loud, the search returns the size of the list, about 200, which fails the check
        // too.
        const qsizetype loud = std::find_if(peaks.begin(), peaks.end(), [](float p) { return p > 0.05f; }) - peaks.begin();
        QVERIFY2(loud >= 48 && loud <= 53, qPrintable(QStringLiteral("loud from %1 of %2").arg(loud).arg(peaks.size())));
    }
}

void TestMediaWaveform::rangeAfterSeek_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("codec");
    QTest::newRow("MP3") << QStringLiteral("tone-20s.mp3") << QStringLiteral("libmp3lame");
    QTest::newRow("AAC") << QStringLiteral("tone-20s.m4a") << QStringLiteral("aac");
}

// A steady tone of a lossy file: a range that starts after a seek has no empty peaks at its start.
void TestMediaWaveform::rangeAfterSeek()
{
    QFETCH(QString, fileName);
    QFETCH(QString, codec);
    const QString path = aeval(fileName, QStringLiteral("0.5*sin(2*PI*440*t)"), 48000, 20,
                               {QStringLiteral("-c:a"), codec});
    QVERIFY(!path.isEmpty());
    // The starts include fractions of a second, so that a seek does not always aim at a round
    // position. The last range ends at 18.25 s, short of the end of the file, so a low peak cannot
    // be blamed on the audio running out.
    for (const double start : {3.0, 7.375, 12.5, 16.25}) {
        const QList<float> peaks = MediaWaveform::peaksForRange(path, start, start + 2.0, 100);
        QCOMPARE(peaks.size(), 200);
        // Each peak covers 4.4 periods of the tone, so it has to come near 0.5. The wide limits
        // leave room for the coding error, while a peak only partly filled after the seek would
        // drop below 0.4.
        for (int i = 0; i < peaks.size(); ++i)
            QVERIFY2(peaks[i] > 0.4f && peaks[i] < 0.8f, qPrintable(QStringLiteral("from %1 s, peak %2: %3").arg(start).arg(i).arg(peaks[i])));
    }
}

void TestMediaWaveform::rangeRefusals()
{
    const QString path = rangeFile();
    QVERIFY(!path.isEmpty());
    QVERIFY(MediaWaveform::peaksForRange(path, 10, 10, 100).isEmpty());
    QVERIFY(MediaWaveform::peaksForRange(path, 20, 10, 100).isEmpty());
    // A range starting past the end of the audio is refused, whereas one that merely reaches past
    // it is filled up with zeros, as in rangePeaks.
    QVERIFY(MediaWaveform::peaksForRange(path, 80, 90, 100).isEmpty());
    QVERIFY(MediaWaveform::peaksForRange(path, 30, 60, 0).isEmpty());
    // An infinite end has no finite number of peaks, so it must be refused before a list is sized
    // from it.
    QVERIFY(MediaWaveform::peaksForRange(path, 0, qInf(), 100).isEmpty());
    QVERIFY(MediaWaveform::peaksForRange(QString(), 0, 10, 100).isEmpty());
    QVERIFY(MediaWaveform::peaksForRange(QDir(TestMedia::folder()).filePath(QStringLiteral("no-such-file.wav")), 0, 10, 100)
                .isEmpty());
}

void TestMediaWaveform::voiceBand()
{
    const int rate = 8000;
    // One second of interleaved stereo: two floats a frame, with the length passed on as frames.
    std::vector<float> pcm(2 * rate, 0.0f);
    QVariantList silent = MediaWaveform::voicePeaksFromPcm(pcm.data(), rate, rate, 40);
    QCOMPARE(silent.size(), 40);
    // Silence gives the floor of 0.05 and not 0, and has no largest value that the envelope could
    // be scaled by.
    for (const QVariant& v : silent)
        QCOMPARE(v.toDouble(), 0.05);

    // A steady 1 kHz tone is in the pass band: a flat envelope at the top.
    for (int i = 0; i < rate; ++i)
        pcm[2 * i] = pcm[2 * i + 1] = float(0.3 * std::sin(2.0 * M_PI * 1000.0 * i / rate));
    // Counting starts right before the call, and the count is read before the checks below, which
    // allocate strings themselves.
    AllocationCounter::Scope allocations;
    const QVariantList tone = MediaWaveform::voicePeaksFromPcm(pcm.data(), rate, rate, 100);
    QVERIFY(allocations.allocations() <= 2); // the buckets and the result, nothing per frame
    QCOMPARE(tone.size(), 100);
    double largest = 0.0;
    for (const QVariant& v : tone) {
        QCOMPARE(v.typeId(), QMetaType::Double);
        largest = std::max(largest, v.toDouble());
        QVERIFY2(v.toDouble() > 0.85, qPrintable(QString::number(v.toDouble())));
    }
    // The envelope is scaled by its own largest value: a tone of amplitude 0.3 reaches 1.0 all the
    // same.
    QCOMPARE(largest, 1.0);

    // Far outside the band (50 Hz) the tone is attenuated against a 1 kHz burst in the second half.
    for (int i = 0; i < rate; ++i) {
        const double f = i < rate / 2 ? 50.0 : 1000.0;
        pcm[2 * i] = pcm[2 * i + 1] = float(0.3 * std::sin(2.0 * M_PI * f * i / rate));
    }
    const QVariantList mixed = MediaWaveform::voicePeaksFromPcm(pcm.data(), rate, rate, 10);
    // Ten values over 8000 frames are 800 frames each. Value 2 covers frames 1600 to 2399 and
    // value 8 frames 6400 to 7199, both well away from the start and from the change of tone at
    // frame 4000, where the filter is still settling.
    QVERIFY(mixed[2].toDouble() < 0.1);
    QVERIFY(mixed[8].toDouble() > 0.85);

    // 10 frames into 20 buckets: frame i fills bucket 2i, the odd ones stay at the floor.
    const QVariantList sparse = MediaWaveform::voicePeaksFromPcm(pcm.data() + rate, 10, rate, 20);
    QCOMPARE(sparse.size(), 20);
    for (int b = 1; b < 20; b += 2)
        QCOMPARE(sparse[b].toDouble(), 0.05);
    double sparseLargest = 0.0;
    for (int b = 0; b < 20; b += 2)
        sparseLargest = std::max(sparseLargest, sparse[b].toDouble());
    QCOMPARE(sparseLargest, 1.0);
}

void TestMediaWaveform::voiceArguments()
{
    // Four stereo frames. The last call accepts the array with valid arguments, which shows that
    // each refusal before it is due to the one argument changed.
    const float pcm[8] = {0.1f, 0.1f, -0.2f, 0.3f, 0.4f, 0.0f, 0.1f, 0.2f};
    QVERIFY(MediaWaveform::voicePeaksFromPcm(nullptr, 4, 8000, 4).isEmpty());
    QVERIFY(MediaWaveform::voicePeaksFromPcm(pcm, 0, 8000, 4).isEmpty());
    QVERIFY(MediaWaveform::voicePeaksFromPcm(pcm, 4, 0, 4).isEmpty());
    QVERIFY(MediaWaveform::voicePeaksFromPcm(pcm, 4, 8000, 0).isEmpty());
    QVERIFY(MediaWaveform::voicePeaksFromPcm(pcm, -4, 8000, 4).isEmpty());
    QCOMPARE(MediaWaveform::voicePeaksFromPcm(pcm, 4, 8000, 4).size(), 4);
}

void TestMediaWaveform::biquadDesign()
{
    const auto same = [](const waveform::Biquad& a, const waveform::Biquad& b) {
        return a.b0 == b.b0 && a.b1 == b.b1 && a.b2 == b.b2 && a.a1 == b.a1 && a.a2 == b.a2;
    };
    // At a rate of 4000 the corners 3000 and 1800 give identical coefficients while 1700 differs,
    // so the corner is limited at a point above 1700 and no higher than 1800, below half the rate.
    // At the low end, 0.5 is raised to the same filter as 1.
    QVERIFY(same(waveform::makeBiquad(3000, 4000, 0.5411961, false), waveform::makeBiquad(1800, 4000, 0.5411961, false)));
    QVERIFY(!same(waveform::makeBiquad(1700, 4000, 0.5411961, false), waveform::makeBiquad(1800, 4000, 0.5411961, false)));
    QVERIFY(same(waveform::makeBiquad(0.5, 8000, 0.7, true), waveform::makeBiquad(1, 8000, 0.7, true)));

    // Unit gain at DC for the low-pass, none for the high-pass; -3 dB at the corner for q = 1/sqrt(2).
    const auto gainAt = [](const waveform::Biquad& s, double f, double rate) {
        // This is z to the power of -1 at frequency f, so the next line is the transfer function
        // with its leading denominator coefficient scaled to 1. At 0 Hz it is 1, and the gain
        // becomes the sum of the b terms over 1 + a1 + a2.
        const std::complex<double> z = std::polar(1.0, -2.0 * M_PI * f / rate);
        return std::abs((s.b0 + s.b1 * z + s.b2 * z * z) / (1.0 + s.a1 * z + s.a2 * z * z));
    };
    const waveform::Biquad low = waveform::makeBiquad(1000, 8000, M_SQRT1_2, false);
    const waveform::Biquad high = waveform::makeBiquad(1000, 8000, M_SQRT1_2, true);
    QVERIFY(std::abs(gainAt(low, 0, 8000) - 1.0) < 1e-12);
    QVERIFY(gainAt(high, 0, 8000) < 1e-12);
    QVERIFY(std::abs(gainAt(low, 1000, 8000) - M_SQRT1_2) < 1e-9);
    QVERIFY(std::abs(gainAt(high, 1000, 8000) - M_SQRT1_2) < 1e-9);

    // Direct form I: the impulse response starts b0, b1 - a1 * b0.
    waveform::Biquad s = low;
    // The two calls must stay in this order, as the second result depends on the input and output
    // remembered from the first. They run on a copy, so the coefficients are read from a section
    // that has processed nothing.
    QCOMPARE(s.process(1.0), low.b0);
    QCOMPARE(s.process(0.0), low.b1 - low.a1 * low.b0);
}

// Runs on a QCoreApplication, so no display is needed. The .moc include has to follow because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestMediaWaveform)
#include "tst_mediawaveform.moc"
