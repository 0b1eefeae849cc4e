/*
 * Drives ClipReader directly, without the pool's worker threads, and looks inside it through
 * ClipReaderTestAccess. Each test makes its own reader, so the cache, the anchor and the decode
 * and seek counters start fresh. Tests that need pictures open a fixture clip, read or prefetch,
 * then compare those counters before and after to tell a decode from a cache hit. The others store
 * small hand-made frames or convert a synthetic AVFrame, so they need no media. The path shared by
 * several tests is filled in once, before the first of them runs.
 */
#include "media/ClipReader.h"

#include "ClipReaderTestAccess.h"
#include "MediaFixtures.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <QtTest>

using ornik::TimeUs;
using namespace ornik;

// The NV12 read path: frame layout and packing, content against ffmpeg, the cache bound and its trim
// order, and read-ahead.
class TestClipReaderNv12 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // QtTest pairs a test with its rows by name: validity_data() fills the table and validity()
    // then runs once per row. Renaming one slot without the other breaks the pair.
    void validity_data();
    void validity();
    void packing_data();
    void packing();
    void content();
    void capacity_data();
    void capacity();
    void trimOrder();
    void readAhead();
    void readAheadZeroWindow();
    void unknownFrameRate();

private:
    // Path of the 320 x 240 clip whose brightness tells the time. The checks at 200 ms (25) and 1
    // s (125) both fit 5 levels per 40 ms frame, so a tolerance of 2 still tells neighbouring
    // frames apart.
    QString luma_;
};

namespace {

// Averages the first width * height bytes, which are the luma plane in either layout. The cast to
// uchar matters because char may be signed, and levels above 127 would then count as negative.
double meanLuma(const Nv12Frame& frame)
{
    double sum = 0;
    for (qsizetype i = 0; i < qsizetype(frame.width) * frame.height; ++i)
        sum += uchar(frame.data[i]);
    return sum / (double(frame.width) * frame.height);
}

// The smallest frame the cache accepts: 2 x 2 takes 4 luma bytes plus one U and one V, so 6 in
// all. The fill value lets a test see whether the frame was overwritten.
Nv12Frame tinyFrame(char value = 0)
{
    return Nv12Frame{QByteArray(6, value), 2, 2};
}

struct FrameDeleter
{
    // av_frame_free() wants the address of the pointer and sets it to null. Here that is only the
    // by-value parameter, which is fine because unique_ptr does not use the pointer after
    // deleting.
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

// A frame whose rows are padded well beyond its width, each byte marking its plane, row and column.
FramePtr paddedFrame(AVPixelFormat format, int width, int height)
{
    FramePtr frame(av_frame_alloc());
    // Format, width and height have to be set before av_frame_get_buffer(), which works out the
    // planes and line sizes from them.
    frame->format = format;
    frame->width = width;
    frame->height = height;
    // Already in the NV12 form's colour, so only the packing is under test.
    frame->colorspace = AVCOL_SPC_BT709;
    frame->color_range = AVCOL_RANGE_MPEG;
    // The alignment of 256 creates the padding: a 720 byte row gets a line size of 768. On failure
    // the caller receives a null pointer and has to check it.
    if (av_frame_get_buffer(frame.get(), 256) < 0)
        return {};
    const int planes = format == AV_PIX_FMT_NV12 ? 2 : 3;
    for (int p = 0; p < planes; ++p) {
        // Both chroma forms have half the rows. NV12 keeps U and V interleaved in one plane, while
        // the planar form has a plane for each.
        const int rows = p == 0 ? height : height / 2;
        for (int y = 0; y < rows; ++y) {
            uint8_t* row = frame->data[p] + qsizetype(y) * frame->linesize[p];
            // Runs to the line size, not the width, so the padding carries the pattern too and a
            // copy that strays into it gives wrong bytes. Values stay within 16 to 215; plane 1,
            // row 2, column 5 gives 16 + (7 + 6 + 5) = 34.
            for (int x = 0; x < frame->linesize[p]; ++x)
                row[x] = uint8_t(16 + (p * 7 + y * 3 + x) % 200);
        }
    }
    return frame;
}

} // namespace

// Runs before every other slot, so the variable is set before any reader exists. If a check fails
// here, QtTest runs none of the tests.
void TestClipReaderNv12::initTestCase()
{
    // Software decoding, whatever this machine has.
    qputenv("ORNIK_NO_VAAPI", "1");
    luma_ = MediaFixtures::lumaVideo();
    QVERIFY(!luma_.isEmpty());
}

void TestClipReaderNv12::validity_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<bool>("valid");

    // 4 x 2 needs 8 luma and 4 chroma bytes. Data beyond those 12 is accepted, a single missing
    // byte is not.
    QTest::newRow("4 x 2, exact") << 4 << 2 << 12 << true;
    QTest::newRow("4 x 2, longer data") << 4 << 2 << 20 << true;
    QTest::newRow("4 x 2, one byte short") << 4 << 2 << 11 << false;
    // 9 bytes are exactly 3 * 2 * 3 / 2, so it is the odd width that is refused here, not a
    // shortage of data.
    QTest::newRow("odd width") << 3 << 2 << 9 << false;
    QTest::newRow("odd height") << 4 << 3 << 16 << false;
    QTest::newRow("zero width") << 0 << 2 << 12 << false;
    QTest::newRow("negative height") << 4 << -2 << 12 << false;
    QTest::newRow("default") << 0 << 0 << 0 << false;
}

// Only valid frames are stored.
void TestClipReaderNv12::validity()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, bytes);
    QFETCH(bool, valid);

    const Nv12Frame frame{QByteArray(bytes, 'x'), width, height};
    QCOMPARE(frame.isValid(), valid);
    ClipReader reader;
    ClipReaderTestAccess access(reader);
    // The store drops an invalid frame without reporting it, so the cache size is what shows the
    // outcome.
    access.storeCachedNv12(0, frame);
    QCOMPARE(access.nv12Cache().size(), valid ? 1 : 0);
}

void TestClipReaderNv12::packing_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("target");
    QTest::addColumn<QSize>("packed");
    QTest::addColumn<bool>("planar");

    QTest::newRow("NV12 at the decode size: packed as is")
        << int(AV_PIX_FMT_NV12) << QSize(720, 404) << QSize(720, 404) << QSize(720, 404) << false;
    QTest::newRow("YUV 4:2:0 through the converter")
        << int(AV_PIX_FMT_YUV420P) << QSize(720, 404) << QSize(720, 404) << QSize(720, 404) << false;
    QTest::newRow("NV12 scaled") << int(AV_PIX_FMT_NV12) << QSize(1440, 808) << QSize(720, 404) << QSize(720, 404)
                                 << false;
    // Each side is rounded down by itself, 363 to 362 and 203 to 202, since 4:2:0 chroma needs
    // even sides.
    QTest::newRow("odd target rounded down to even")
        << int(AV_PIX_FMT_YUV420P) << QSize(720, 404) << QSize(363, 203) << QSize(362, 202) << false;
    QTest::newRow("planar from YUV 4:2:0 at the decode size: packed as is")
        << int(AV_PIX_FMT_YUV420P) << QSize(720, 404) << QSize(720, 404) << QSize(720, 404) << true;
    QTest::newRow("planar from NV12: chroma split by the converter")
        << int(AV_PIX_FMT_NV12) << QSize(720, 404) << QSize(720, 404) << QSize(720, 404) << true;
    QTest::newRow("planar scaled") << int(AV_PIX_FMT_YUV420P) << QSize(1440, 808) << QSize(720, 404)
                                   << QSize(720, 404) << true;
}

// Packed rows carry no padding, whatever the source's or the converter's line size; a source already
// in the asked layout keeps every byte, and one in the other layout keeps its U and V.
void TestClipReaderNv12::packing()
{
    QFETCH(int, format);
    QFETCH(QSize, source);
    QFETCH(QSize, target);
    QFETCH(QSize, packed);
    QFETCH(bool, planar);

    FramePtr frame = paddedFrame(AVPixelFormat(format), source.width(), source.height());
    QVERIFY(frame);
    // Without padding in the source, a converter that ignored the line size would pass as well, so
    // the padding is checked first.
    QVERIFY(frame->linesize[0] > source.width());
    ClipReader reader;
    ClipReaderTestAccess access(reader);
    Nv12Frame out;
    const Nv12Frame::Layout layout = planar ? Nv12Frame::Layout::Planar : Nv12Frame::Layout::Nv12;
    QVERIFY(access.convertFrameNv12(frame.get(), out, target.width(), target.height(), layout));
    QCOMPARE(QSize(out.width, out.height), packed);
    // For 720 x 404 this is 290,880 luma and 145,440 chroma bytes, 436,320 together.
    QCOMPARE(out.data.size(), Nv12Frame::byteCountFor(packed.width(), packed.height()));
    QCOMPARE(out.layout, layout);

    // Copies the used part of one source row, starting at its line size offset and leaving out the
    // padding.
    const auto sourceRow = [&](int plane, int y, int bytes) {
        return QByteArray(reinterpret_cast<const char*>(frame->data[plane] + qsizetype(y) * frame->linesize[plane]),
                          bytes);
    };
    const int width = source.width();
    const qsizetype lumaBytes = qsizetype(width) * source.height();
    // Bytes can be compared only when nothing was scaled; the scaled rows of the table stop at
    // size and layout.
    if (source == target) {
        // The luma rows unchanged, then the chroma.
        for (int y = 0; y < source.height(); ++y)
            QCOMPARE(out.data.mid(qsizetype(y) * width, width), sourceRow(0, y, width));
        // True when source and output agree on how chroma is stored: YUV 4:2:0 asked for as
        // planar, or NV12 asked for as NV12.
        const bool sameLayout = planar == (format == AV_PIX_FMT_YUV420P);
        for (int y = 0; y < source.height() / 2; ++y) {
            if (sameLayout && !planar) {
                QCOMPARE(out.data.mid(lumaBytes + qsizetype(y) * width, width), sourceRow(1, y, width));
            } else if (sameLayout) {
                // U follows the luma directly and V starts a quarter of the luma size later. For
                // 720 x 404, U begins at byte 290,880 and V at 363,600.
                QCOMPARE(out.data.mid(lumaBytes + qsizetype(y) * (width / 2), width / 2), sourceRow(1, y, width / 2));
                QCOMPARE(out.data.mid(lumaBytes + lumaBytes / 4 + qsizetype(y) * (width / 2), width / 2),
                         sourceRow(2, y, width / 2));
            } else if (planar) {
                // An interleaved row holds U at even and V at odd positions, so pair x splits into
                // bytes 2x and 2x + 1. The step of 37 samples 10 of the 360 pairs in a row, which
                // keeps the number of comparisons low.
                const QByteArray pairs = sourceRow(1, y, width);
                for (int x = 0; x < width / 2; x += 37) {
                    QCOMPARE(out.data[lumaBytes + qsizetype(y) * (width / 2) + x], pairs[2 * x]);
                    QCOMPARE(out.data[lumaBytes + lumaBytes / 4 + qsizetype(y) * (width / 2) + x], pairs[2 * x + 1]);
                }
            }
        }
    }

    // A refused conversion must leave the caller's frame data as it was. The fill value 7 would
    // reveal a buffer that was cleared or replaced before the refusal.
    Nv12Frame untouched = tinyFrame(7);
    QVERIFY(!access.convertFrameNv12(nullptr, untouched, 720, 404));
    QVERIFY(!access.convertFrameNv12(frame.get(), untouched, 1, 404)); // even width 0
    QCOMPARE(untouched.data, tinyFrame(7).data);
}

void TestClipReaderNv12::content()
{
    const QString hd = MediaFixtures::hdVideoWithAac();
    QVERIFY(!hd.isEmpty());
    ClipReader reader;
    ClipReaderTestAccess access(reader);
    QVERIFY(reader.open(hd));
    Nv12Frame frame;
    // The size passed in is a request, not the exact result: 640 x 360 is answered with 720 x 404.
    // The byte count 720 * 606 is that picture with its chroma, as 404 * 3 / 2 = 606.
    QVERIFY(reader.readVideoFrameAtNv12(1000000, frame, 640, 360));
    QCOMPARE(frame.width, 720);
    QCOMPARE(frame.height, 404);
    QCOMPARE(frame.data.size(), 720 * 606);
    QCOMPARE(access.readAheadAnchorUs(), 1000000);
    const QByteArray expected = MediaFixtures::ffmpegFrame(hd, 25, QStringLiteral("nv12"),
                                                           QStringLiteral("scale=720:404:flags=bilinear"));
    QCOMPARE(expected.size(), 720 * 606);
    // The reference is scaled by ffmpeg, so the test asks for a close match rather than equal
    // bytes.
    const double psnr = MediaFixtures::psnr(frame.data, expected);
    QVERIFY2(psnr >= 40.0, qPrintable(QStringLiteral("PSNR %1 dB").arg(psnr)));

    // A repeated read is a cache hit; the RGBA cache is another.
    const int decoded = access.framesDecoded();
    Nv12Frame again;
    // 10 ms later still falls on the same frame, so the decode counter must stand still.
    QVERIFY(reader.readVideoFrameAtNv12(1010000, again, 640, 360));
    QCOMPARE(access.framesDecoded(), decoded);
    QCOMPARE(again.data.constData(), frame.data.constData());
    QVERIFY(access.rgbaCache().isEmpty());

    // The planar form of the same picture is an entry of its own, against ffmpeg's; each layout
    // answers only its own reads.
    Nv12Frame planar;
    QVERIFY(reader.readVideoFrameAtNv12(1000000, planar, 640, 360, Nv12Frame::Layout::Planar));
    QCOMPARE(planar.layout, Nv12Frame::Layout::Planar);
    const QByteArray expectedPlanar = MediaFixtures::ffmpegFrame(hd, 25, QStringLiteral("yuv420p"),
                                                                 QStringLiteral("scale=720:404:flags=bilinear"));
    QCOMPARE(planar.data.size(), expectedPlanar.size());
    const double planarPsnr = MediaFixtures::psnr(planar.data, expectedPlanar);
    QVERIFY2(planarPsnr >= 40.0, qPrintable(QStringLiteral("PSNR %1 dB").arg(planarPsnr)));
    // Both entries hold the same picture time and differ in layout, so a lookup by time alone
    // would return the wrong form. The NV12 read that follows checks this while the planar entry
    // is the newer one.
    QCOMPARE(access.nv12Cache().size(), 2);
    QVERIFY(reader.readVideoFrameAtNv12(1000000, again, 640, 360));
    QCOMPARE(again.layout, Nv12Frame::Layout::Nv12);
    QCOMPARE(again.data.constData(), frame.data.constData());

    ClipReader lumaReader;
    QVERIFY(lumaReader.open(luma_));
    QVERIFY(lumaReader.readVideoFrameAtNv12(1000000, frame, 0, 0));
    QCOMPARE(QSize(frame.width, frame.height), QSize(320, 240));
    QVERIFY2(std::abs(meanLuma(frame) - 125.0) <= 2.0, qPrintable(QString::number(meanLuma(frame))));
}

void TestClipReaderNv12::capacity_data()
{
    QTest::addColumn<TimeUs>("readAheadUs");
    QTest::addColumn<TimeUs>("frameUs");
    QTest::addColumn<qsizetype>("entryBytes");
    QTest::addColumn<int>("capacity");

    // The window holds 59 whole frames, and with 16 more the count would be 75, but the entry size
    // cuts it to 43. Those take 133,747,200 bytes; a 44th would make 136,857,600.
    QTest::newRow("2 s at 29.97 fps, 1080p entries") << TimeUs(2000000) << TimeUs(33367) << qsizetype(3110400) << 43;
    // The minimum of 16 wins over the size bound, although 16 such entries take 199,065,600 bytes.
    QTest::newRow("2 s at 29.97 fps, 4K entries") << TimeUs(2000000) << TimeUs(33367) << qsizetype(12441600) << 16;
    QTest::newRow("zero read-ahead") << TimeUs(0) << TimeUs(33367) << qsizetype(3110400) << 16;
    QTest::newRow("negative read-ahead") << TimeUs(-5) << TimeUs(33367) << qsizetype(3110400) << 16;
    QTest::newRow("unknown frame duration") << TimeUs(2000000) << TimeUs(0) << qsizetype(3110400) << 16;
    // With no entry size to go by, only the frame count applies: 2,000,000 / 33,367 gives 59, plus
    // 16 is 75.
    QTest::newRow("empty cache") << TimeUs(2000000) << TimeUs(33367) << qsizetype(0) << 75;
    // 500 frames fit the window; they are capped at 300 before the 16 are added.
    QTest::newRow("20 s at 25 fps, 320 x 240: the 300 cap") << TimeUs(20000000) << TimeUs(40000) << qsizetype(115200) << 316;
    QTest::newRow("window shorter than a frame") << TimeUs(30000) << TimeUs(40000) << qsizetype(115200) << 16;
}

void TestClipReaderNv12::capacity()
{
    QFETCH(TimeUs, readAheadUs);
    QFETCH(TimeUs, frameUs);
    QFETCH(qsizetype, entryBytes);
    QFETCH(int, capacity);
    QCOMPARE(ClipReader::nv12CacheCapacityFor(readAheadUs, frameUs, entryBytes), capacity);
}

// Passed frames go first, the farthest behind first, then the farthest ahead; on equal scores the
// earlier list entry.
void TestClipReaderNv12::trimOrder()
{
    constexpr TimeUs a = 1000000;
    constexpr TimeUs f = 40000;
    ClipReader reader;
    ClipReaderTestAccess access(reader);
    // The anchor is set by hand, so no clip has to be opened: trimming looks only at the stored
    // times.
    access.setReadAheadAnchorUs(a);
    for (const TimeUs pts : {a + 3 * f, a - f, a, a - 2 * f, a + f})
        access.storeCachedNv12(pts, tinyFrame());
    QCOMPARE(access.nv12Cache().size(), 5);

    QList<TimeUs> expectedLeft = {a + f, a - 2 * f, a, a - f, a + 3 * f}; // most recently stored first
    // An entry at the anchor counts as already passed, which is why it goes before the one three
    // frames ahead. The frame right after the anchor outlasts them all.
    for (const TimeUs dropped : {a - 2 * f, a - f, a, a + 3 * f}) {
        // One below the current size, so each call drops a single entry and the order becomes
        // visible step by step.
        access.trimNv12CacheTo(int(expectedLeft.size()) - 1);
        expectedLeft.removeOne(dropped);
        QList<TimeUs> left;
        for (const ClipReader::CachedNv12& entry : access.nv12Cache())
            left.append(entry.ptsUs);
        QCOMPARE(left, expectedLeft);
    }

    // The anchor itself and a frame 2,147,483,647 us ahead score the same: the earlier entry goes.
    const TimeUs farAhead = a + 2147483647;
    // Runs the tie in both store orders, so the result has to follow the list position and not the
    // time. When the anchor is stored last it is first in the list and is dropped, leaving the far
    // frame; the other order leaves the anchor.
    for (const bool anchorFirst : {true, false}) {
        ClipReader tied;
        ClipReaderTestAccess tiedAccess(tied);
        tiedAccess.setReadAheadAnchorUs(a);
        tiedAccess.storeCachedNv12(anchorFirst ? farAhead : a, tinyFrame());
        tiedAccess.storeCachedNv12(anchorFirst ? a : farAhead, tinyFrame()); // now first in the list
        tiedAccess.trimNv12CacheTo(1);
        QCOMPARE(tiedAccess.nv12Cache().size(), 1);
        QCOMPARE(tiedAccess.nv12Cache().first().ptsUs, anchorFirst ? farAhead : a);
    }
}

// One frame per step up to the window's end; read-ahead reads do not move the anchor.
void TestClipReaderNv12::readAhead()
{
    ClipReader reader;
    ClipReaderTestAccess access(reader);
    QVERIFY(reader.open(luma_));
    Nv12Frame frame;
    QVERIFY(reader.readVideoFrameAtNv12(0, frame, 0, 0));
    QCOMPARE(access.readAheadAnchorUs(), 0);

    QList<TimeUs> decoded;
    // The 40 steps only guard against an endless loop; the window should close after 12 frames.
    for (int step = 0; step < 40; ++step) {
        const int before = access.framesDecoded();
        const bool more = reader.prefetchNextVideoFrameNv12(0, 0, 500000);
        QCOMPARE(access.readAheadAnchorUs(), 0);
        QCOMPARE(access.readAheadUs(), 500000);
        // A step may decode nothing, so a time is recorded only when the counter has moved, and
        // then by exactly one.
        if (access.framesDecoded() > before) {
            QCOMPARE(access.framesDecoded(), before + 1);
            decoded.append(access.lastVideoPtsUs());
        }
        if (!more)
            break;
    }
    QList<TimeUs> expected;
    // 480,000 is the last multiple of 40,000 inside the 500,000 window; the next frame, at
    // 520,000, lies beyond it.
    for (TimeUs t = 40000; t <= 480000; t += 40000)
        expected.append(t);
    QCOMPARE(decoded, expected);
    QVERIFY(!reader.prefetchNextVideoFrameNv12(0, 0, 500000));
    // The 12 frames read ahead plus the one at 0 from the first read. The capacity is 500,000 /
    // 40,000 = 12 whole frames plus 16, so 28 and nothing is trimmed.
    QCOMPARE(access.nv12Cache().size(), 13);
    QCOMPARE(access.nv12CacheCapacity(), 28);

    // Playback reads are then cache hits; moving the anchor opens the window again.
    const int before = access.framesDecoded();
    QVERIFY(reader.readVideoFrameAtNv12(200000, frame, 0, 0));
    QCOMPARE(access.framesDecoded(), before);
    QVERIFY(std::abs(meanLuma(frame) - 25.0) <= 2.0);
    QCOMPARE(access.readAheadAnchorUs(), 200000);
    // With the anchor at 200,000 the window reaches 700,000, so the frame at 520,000 is now due.
    QVERIFY(access.wantsMoreNv12ReadAhead());
    QVERIFY(reader.prefetchNextVideoFrameNv12(0, 0, 500000));
    QCOMPARE(access.lastVideoPtsUs(), 520000);
    // The cached read in between did not move the decoder, so read-ahead carries on in sequence
    // and needs no further seek.
    QCOMPARE(access.seekCount(), 1);
}

void TestClipReaderNv12::readAheadZeroWindow()
{
    ClipReader reader;
    ClipReaderTestAccess access(reader);
    QVERIFY(reader.open(luma_));
    Nv12Frame frame;
    QVERIFY(reader.readVideoFrameAtNv12(0, frame, 0, 0));
    for (int n = 1; n <= 3; ++n) {
        const int before = access.framesDecoded();
        // The false return means that no further step is wanted, not that nothing happened: each
        // call still decodes one frame. Three calls reach 40, 80 and 120 ms, and the one with the
        // negative window reaches 160 ms.
        QVERIFY(!reader.prefetchNextVideoFrameNv12(0, 0, 0));
        QCOMPARE(access.framesDecoded(), before + 1);
        QCOMPARE(access.lastVideoPtsUs(), TimeUs(n) * 40000);
    }
    // A negative window counts as zero.
    QVERIFY(!reader.prefetchNextVideoFrameNv12(0, 0, -5));
    QCOMPARE(access.readAheadUs(), 0);
    QCOMPARE(access.lastVideoPtsUs(), 160000);
    QCOMPARE(access.nv12CacheCapacity(), 16);
}

// A cover picture has no frame rate: no read-ahead, and the smallest cache.
void TestClipReaderNv12::unknownFrameRate()
{
    const QString path = MediaFixtures::mp3WithCover();
    QVERIFY(!path.isEmpty());
    ClipReader reader;
    ClipReaderTestAccess access(reader);
    QVERIFY(reader.open(path));
    Nv12Frame frame;
    QVERIFY(reader.readVideoFrameAtNv12(0, frame, 0, 0));
    QCOMPARE(QSize(frame.width, frame.height), QSize(64, 64));
    const int decoded = access.framesDecoded();
    // Even a window of 2 s must decode nothing here, unlike the zero window of a clip with a known
    // rate, which still advances by one frame.
    QVERIFY(!reader.prefetchNextVideoFrameNv12(0, 0, 2000000));
    QCOMPARE(access.framesDecoded(), decoded);
    QCOMPARE(access.nv12CacheCapacity(), 16);
    QVERIFY(!access.wantsMoreNv12ReadAhead());
}

// Supplies main() with a QCoreApplication, so the test needs no display. The .moc include after it
// is required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestClipReaderNv12)
#include "tst_clipreadernv12.moc"
