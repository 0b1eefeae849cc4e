/*
 * Tests the choice between GPU and software decoding at its stages: whether a file is worth the
 * GPU, which pixel format is negotiated, how the environment switches decide, and what a reader
 * does when the GPU decoder fails in mid-stream. The rule and the format callback are called
 * directly with table rows; the other tests read clips and use ClipReaderTestAccess to see the
 * device attempts behind the pictures. The two environment variables belong to the whole process,
 * so they are cleared before each test.
 */
#include "media/ClipReader.h"
#include "media/HwGetFormat.h"

#include "ClipReaderTestAccess.h"
#include "MediaFixtures.h"
#include "TestMedia.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <QtTest>

#include <vector>

using ornik::TimeUs;
using namespace ornik;

// Lets the format lists travel through Qt Test's data tables, which hold their values by meta
// type.
Q_DECLARE_METATYPE(std::vector<AVPixelFormat>)

// The VAAPI path. This machine has no device: the rules and the no-device branch run for real,
// a GPU decoder's mid-stream failure through the reader's test seam, and the real-device read
// skips when no device can be created.
class TestClipReaderHardware : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanupTestCase();
    void worthIt_data();
    void worthIt();
    void formatNegotiation_data();
    void formatNegotiation();
    void switches_data();
    void switches();
    void midStreamFailure_data();
    void midStreamFailure();
    void realDevice();
};

namespace {

QString smallVideo()
{
    return TestMedia::make(QStringLiteral("small-640x360-25fps.mp4"),
                           {"-f", "lavfi", "-i", "testsrc2=s=640x360:r=25:d=1", "-c:v", "libx264", "-preset",
                            "ultrafast", "-pix_fmt", "yuv420p"});
}

// Copies row by row, since a QImage may pad its scan lines while ffmpeg's raw frame has no
// padding. The image must have 4 bytes per pixel.
QByteArray packedRgba(const QImage& image)
{
    QByteArray bytes;
    for (int y = 0; y < image.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(image.constScanLine(y)), qsizetype(image.width()) * 4);
    return bytes;
}

// Mean of the red channel: the luma fixture's frames are flat greys, limited range.
double meanRed(const QImage& image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            sum += row[x * 4];
    }
    return sum / (double(image.width()) * image.height());
}

// Averages the first width x height bytes, the Y plane, and leaves out the chroma after them. The
// cast matters where char is signed: luma 200 would otherwise count as -56.
double meanLuma(const Nv12Frame& frame)
{
    double sum = 0;
    for (qsizetype i = 0; i < qsizetype(frame.width) * frame.height; ++i)
        sum += uchar(frame.data[i]);
    return sum / (double(frame.width) * frame.height);
}

} // namespace

// Qt Test calls this before each test function and each data row, so a switch set by one row
// doesn't reach the next.
void TestClipReaderHardware::init()
{
    qunsetenv("ORNIK_NO_VAAPI");
    qunsetenv("ORNIK_FORCE_VAAPI");
}

// init() runs before tests, not after them, so a variable set by the last one is cleared here.
void TestClipReaderHardware::cleanupTestCase() { init(); }

// A 3840 x 2160 picture passes even at 1 Mbit/s, one line less is judged by its bits per frame,
// and an unknown bit rate or frame rate counts as worth it.
void TestClipReaderHardware::worthIt_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<qint64>("codecBitRate");
    QTest::addColumn<qint64>("containerBitRate");
    QTest::addColumn<int>("rateNum");
    QTest::addColumn<int>("rateDen");
    QTest::addColumn<bool>("worthIt");

    QTest::newRow("4K at a low bit rate") << 3840 << 2160 << qint64(1000000) << qint64(0) << 30 << 1 << true;
    QTest::newRow("3840 x 2159: bit-rate rule, low") << 3840 << 2159 << qint64(1000000) << qint64(0) << 30 << 1 << false;
    QTest::newRow("3840 x 2159: bit-rate rule, high") << 3840 << 2159 << qint64(8000000) << qint64(0) << 30 << 1 << true;
    QTest::newRow("1080p30 at 8 Mbit/s") << 1920 << 1080 << qint64(8000000) << qint64(0) << 30 << 1 << true;
    // 7,500,000 / 30 = 250,000 bits per frame, so the limit itself counts as worth it; 5 Mbit/s
    // gives 166,667 and doesn't.
    QTest::newRow("1080p30 at 7.5 Mbit/s: exactly 250 kbit") << 1920 << 1080 << qint64(7500000) << qint64(0) << 30 << 1 << true;
    QTest::newRow("1080p30 at 5 Mbit/s") << 1920 << 1080 << qint64(5000000) << qint64(0) << 30 << 1 << false;
    QTest::newRow("codec 0, container 5 Mbit/s") << 1920 << 1080 << qint64(0) << qint64(5000000) << 30 << 1 << false;
    // The container's 1,000 bit/s would give 33 bits per frame and a no, so the yes shows that the
    // codec's figure comes first.
    QTest::newRow("codec 8 Mbit/s wins over container") << 1920 << 1080 << qint64(8000000) << qint64(1000) << 30 << 1 << true;
    QTest::newRow("no bit rate at all") << 1920 << 1080 << qint64(0) << qint64(-1) << 30 << 1 << true;
    // At 30 fps this bit rate would give 33,333 bits per frame and a no; without a frame rate no
    // such figure exists, and the answer is yes.
    QTest::newRow("frame rate 0/0") << 1920 << 1080 << qint64(1000000) << qint64(0) << 0 << 0 << true;
}

void TestClipReaderHardware::worthIt()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(qint64, codecBitRate);
    QFETCH(qint64, containerBitRate);
    QFETCH(int, rateNum);
    QFETCH(int, rateDen);
    QFETCH(bool, worthIt);
    QCOMPARE(ClipReader::hardwareDecodeIsWorthIt(width, height, codecBitRate, containerBitRate, rateNum, rateDen),
             worthIt);
}

void TestClipReaderHardware::formatNegotiation_data()
{
    QTest::addColumn<int>("wanted"); // -2: no opaque pointer; -3: no context
    QTest::addColumn<std::vector<AVPixelFormat>>("formats");
    QTest::addColumn<int>("chosen");

    QTest::newRow("wanted listed") << int(AV_PIX_FMT_VAAPI)
                                   << std::vector<AVPixelFormat>{AV_PIX_FMT_YUV420P, AV_PIX_FMT_VAAPI}
                                   << int(AV_PIX_FMT_VAAPI);
    // CUDA is passed over as a hardware format, and of the two software formats the earlier in the
    // list is taken.
    QTest::newRow("wanted absent: first software format")
        << int(AV_PIX_FMT_VAAPI) << std::vector<AVPixelFormat>{AV_PIX_FMT_CUDA, AV_PIX_FMT_NV12, AV_PIX_FMT_YUV420P}
        << int(AV_PIX_FMT_NV12);
    QTest::newRow("only hardware formats: the first")
        << int(AV_PIX_FMT_VAAPI) << std::vector<AVPixelFormat>{AV_PIX_FMT_CUDA, AV_PIX_FMT_VDPAU} << int(AV_PIX_FMT_CUDA);
    QTest::newRow("empty list") << int(AV_PIX_FMT_VAAPI) << std::vector<AVPixelFormat>{} << -1;
    QTest::newRow("no opaque pointer") << -2 << std::vector<AVPixelFormat>{AV_PIX_FMT_VAAPI, AV_PIX_FMT_YUV420P}
                                       << int(AV_PIX_FMT_YUV420P);
    QTest::newRow("no context") << -3 << std::vector<AVPixelFormat>{AV_PIX_FMT_VAAPI, AV_PIX_FMT_YUV420P}
                                << int(AV_PIX_FMT_YUV420P);
}

void TestClipReaderHardware::formatNegotiation()
{
    QFETCH(int, wanted);
    QFETCH(std::vector<AVPixelFormat>, formats);
    QFETCH(int, chosen);

    // Format lists end with AV_PIX_FMT_NONE. The rows leave it out, and without it the callback
    // would have no end to stop at.
    formats.push_back(AV_PIX_FMT_NONE);
    AVCodecContext* context = avcodec_alloc_context3(nullptr);
    QVERIFY(context);
    int wantedFormat = wanted;
    // The callback gets the wanted format through `opaque`, a pointer to a local that has to live
    // until the call returns.
    context->opaque = wanted == -2 ? nullptr : &wantedFormat;
    QCOMPARE(int(hwGetFormat(wanted == -3 ? nullptr : context, formats.data())), chosen);
    avcodec_free_context(&context);
}

void TestClipReaderHardware::switches_data()
{
    QTest::addColumn<bool>("noVaapi");
    QTest::addColumn<QByteArray>("force"); // null: unset
    QTest::addColumn<int>("attempts");

    QTest::newRow("both set: off") << true << QByteArray("1") << 0;
    QTest::newRow("force only") << false << QByteArray("1") << 1;
    QTest::newRow("force only, empty value") << false << QByteArray("") << 1;
    QTest::newRow("neither: not worth it") << false << QByteArray() << 0;
}

// Device-creation attempts per open file; the read answers the right frame whatever happens.
void TestClipReaderHardware::switches()
{
    QFETCH(bool, noVaapi);
    QFETCH(QByteArray, force);
    QFETCH(int, attempts);

    const QString path = smallVideo();
    QVERIFY(!path.isEmpty());
    const QByteArray expected = MediaFixtures::ffmpegFrame(path, 10, QStringLiteral("rgba"));
    QCOMPARE(expected.size(), 640 * 360 * 4);
    if (noVaapi)
        qputenv("ORNIK_NO_VAAPI", "");
    // isNull() tells the row that leaves the variable unset apart from the rows that set it,
    // whatever their value.
    if (!force.isNull())
        qputenv("ORNIK_FORCE_VAAPI", force);

    ClipReader reader;
    ClipReaderTestAccess access(reader);
    QVERIFY(reader.open(path));
    // The table rests on this: the clip isn't worth the GPU by itself, so an attempt can come from
    // the force switch alone.
    QVERIFY(!access.hardwareDecodeIsWorthIt());
    QImage image;
    QVERIFY(reader.readVideoFrameAt(400000, image, 0, 0));
    QCOMPARE(access.hwDeviceCreateAttempts(), attempts);
    // Whether an attempt succeeds depends on the machine, so either result is accepted. A file for
    // which no attempt was made must be marked as disabled too.
    const bool deviceFailed = attempts == 0 || !access.hwActive();
    if (deviceFailed) {
        QVERIFY(!access.hwActive());
        QVERIFY(access.hwDisabled());
    }
    const double psnr = MediaFixtures::psnr(packedRgba(image), expected);
    QVERIFY2(psnr >= (deviceFailed ? 35.0 : 28.0), qPrintable(QStringLiteral("PSNR %1 dB").arg(psnr)));

    // No second attempt while the file stays open, also after a seek ...
    QVERIFY(reader.readVideoFrameAt(0, image, 0, 0));
    QVERIFY(reader.readVideoFrameAt(800000, image, 320, 180));
    QCOMPARE(access.hwDeviceCreateAttempts(), attempts);
    // ... and a new one once it is opened again.
    reader.close();
    QVERIFY(!access.hwDisabled());
    QVERIFY(reader.open(path));
    QVERIFY(reader.readVideoFrameAt(400000, image, 0, 0));
    // The counter outlives close(), so opening again doubles it: 1 becomes 2, 0 stays 0.
    QCOMPARE(access.hwDeviceCreateAttempts(), 2 * attempts);
}

void TestClipReaderHardware::midStreamFailure_data()
{
    QTest::addColumn<bool>("onReceive");
    QTest::addColumn<bool>("nv12");

    QTest::newRow("send error, RGBA reads") << false << false;
    QTest::newRow("receive error, RGBA reads") << true << false;
    QTest::newRow("send error, NV12 reads") << false << true;
    QTest::newRow("receive error, NV12 reads") << true << true;
}

// A GPU decoder failing in the middle of playback: that read is repeated in software after a fresh
// seek, with both caches emptied, and the file stays in software.
void TestClipReaderHardware::midStreamFailure()
{
    QFETCH(bool, onReceive);
    QFETCH(bool, nv12);

    const QString luma = MediaFixtures::lumaVideo(); // frame n: Y = 5n
    QVERIFY(!luma.isEmpty());
    ClipReader reader;
    ClipReaderTestAccess access(reader);
    QVERIFY(reader.open(luma));

    // Fill both caches: the other kind's first, so the played kind's reads continue from frame 0.
    QImage image;
    Nv12Frame frame;
    if (nv12) {
        QVERIFY(reader.readVideoFrameAt(0, image, 0, 0));
        QVERIFY(reader.readVideoFrameAtNv12(0, frame, 0, 0));
    } else {
        QVERIFY(reader.readVideoFrameAtNv12(0, frame, 0, 0));
        QVERIFY(reader.readVideoFrameAt(0, image, 0, 0));
    }
    QVERIFY(!access.rgbaCache().isEmpty());
    QVERIFY(!access.nv12Cache().isEmpty());
    QVERIFY(!access.hwActive());

    // The software decoder now merely passes for a GPU one, so the failure path runs without a
    // device. It is marked after both caches are filled, so that there is something to empty.
    access.markDecoderHardware();
    access.injectDecodeError(10, onReceive);
    // The read that meets the error is found by watching hwActive(), not fixed in advance, as a
    // decoder may work ahead of the frame asked for.
    int failedAt = -1;
    for (int n = 1; n < 30; ++n) {
        const int seeks = access.seekCount();
        const bool wasHardware = access.hwActive();
        double grey = 0;
        double expected = 0;
        if (nv12) {
            QVERIFY(reader.readVideoFrameAtNv12(TimeUs(n) * 40000, frame, 0, 0));
            grey = meanLuma(frame);
            // BT.709 limited range from this BT.601 source: sub-black codes end at black.
            expected = std::max(16.0, 5.0 * n);
        } else {
            QVERIFY(reader.readVideoFrameAt(TimeUs(n) * 40000, image, 0, 0));
            grey = meanRed(image);
            // Limited-range luma spread to 0..255: frame 10 has Y = 50 and gives (50 - 16) x 255 /
            // 219 = 39.6; frame 3 with Y = 15 ends at 0.
            expected = std::max(0.0, (5.0 * n - 16.0) * 255.0 / 219.0);
        }
        // Above black, neighbouring frames lie at least 5 apart, so a limit of 2.5 also catches a
        // read that answers with the wrong frame.
        QVERIFY2(std::abs(grey - expected) <= 2.5, qPrintable(QStringLiteral("frame %1: %2").arg(n).arg(grey)));
        if (wasHardware && !access.hwActive()) {
            failedAt = n;
            // Decoded again after a fresh seek, into emptied caches.
            QCOMPARE(access.seekCount(), seeks + 1);
            // Just the repeated frame is cached, in the cache of the kind being read; the other
            // cache stays empty.
            QCOMPARE(access.rgbaCache().size(), nv12 ? 0 : 1);
            QCOMPARE(access.nv12Cache().size(), nv12 ? 1 : 0);
            QVERIFY(access.hwDisabled());
        } else {
            QCOMPARE(access.seekCount(), seeks);
        }
    }
    // Without this the loop would also pass if the injected error was never met.
    QVERIFY(failedAt > 0);
    QVERIFY(!access.hwActive());
    QCOMPARE(access.hwDeviceCreateAttempts(), 0);
    // Going back to frame 5 must neither return to the GPU nor try to create a device.
    QVERIFY(reader.readVideoFrameAt(200000, image, 0, 0));
    QVERIFY(!access.hwActive());
    QCOMPARE(access.hwDeviceCreateAttempts(), 0);
}

// Forced VAAPI on a machine with a device: GPU decode and scaling match ffmpeg's software picture.
void TestClipReaderHardware::realDevice()
{
    const QString path = MediaFixtures::hdVideoWithAac();
    QVERIFY(!path.isEmpty());
    qputenv("ORNIK_FORCE_VAAPI", "1");
    ClipReader reader;
    ClipReaderTestAccess access(reader);
    QVERIFY(reader.open(path));
    QImage image;
    QVERIFY(reader.readVideoFrameAt(1000000, image, 640, 360));
    // Checked before the skip, so the attempt is also proved on a machine without a device.
    QCOMPARE(access.hwDeviceCreateAttempts(), 1);
    if (!access.hwActive())
        QSKIP("No VAAPI device on this machine");

    QCOMPARE(image.size(), QSize(720, 404));
    QCOMPARE(access.hwScalerSize(), QSize(720, 404));
    // PSNR compares pictures of equal size, so the reference is scaled to the 720 x 404 the reader
    // delivers, not to the 640 x 360 asked for.
    const QByteArray expectedRgba = MediaFixtures::ffmpegFrame(path, 25, QStringLiteral("rgba"),
                                                               QStringLiteral("scale=720:404:flags=bilinear"));
    QVERIFY(MediaFixtures::psnr(packedRgba(image), expectedRgba) >= 28.0);

    Nv12Frame frame;
    QVERIFY(reader.readVideoFrameAtNv12(1040000, frame, 640, 360));
    // A Y plane of 720 x 404 plus half as much chroma: 720 x 606 = 436,320 bytes.
    QCOMPARE(frame.data.size(), 720 * 606);
    const QByteArray expectedNv12 = MediaFixtures::ffmpegFrame(path, 26, QStringLiteral("nv12"),
                                                               QStringLiteral("scale=720:404:flags=bilinear"));
    QVERIFY(MediaFixtures::psnr(frame.data, expectedNv12) >= 28.0);
    // Software decoding would give a matching picture too, so this makes sure the reader hasn't
    // fallen back to it.
    QVERIFY(access.hwActive());
}

QTEST_GUILESS_MAIN(TestClipReaderHardware)
#include "tst_clipreaderhardware.moc"
