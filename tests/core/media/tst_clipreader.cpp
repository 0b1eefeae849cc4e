/*
 * Checks the pictures a ClipReader returns for requested times, and the work it does to find them.
 * References come from ffmpeg and ffprobe run on the same clips, or from frame numbers readable in
 * the picture itself. Tests that read pictures build their own reader, so the only state they
 * share is the luma clip and its reference frames, which initTestCase must have filled first.
 * ClipReaderTestAccess exposes seek and decode counts, the cache and buffer allocations, so a
 * correct picture obtained by needless work still fails. The size and thread rules are plain
 * tables tested without opening a file.
 */
#include "media/ClipReader.h"

#include "ClipReaderTestAccess.h"
#include "FrameCodeRead.h"
#include "MediaFixtures.h"
#include "TestMedia.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using ornik::TimeUs;
using namespace ornik;

// Qt Test runs initTestCase first and skips the remaining tests if it fails. A slot whose name
// ends in _data supplies the rows for the slot of the same name, which then runs once per row.
class TestClipReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void decodeSize_data();
    void decodeSize();
    void threadRule_data();
    void threadRule();
    void openAndClose();
    void frameAtOneSecond();
    void sequentialReads();
    void decodePolicy_data();
    void decodePolicy();
    void cacheStore();
    void coverPicture();
    void fittedPicture();
    void endOfFile();
    void framesWithoutPts();
    void keptFrame_data();
    void keptFrame();
    void pooledBuffers_data();
    void pooledBuffers();

private:
    // Clip of 50 frames, 40,000 us apart: frame n is at n * 40000 us and the last one, 49, at
    // 1,960,000 us.
    QString luma_;
    QByteArray lumaFrames_; // ffmpeg's RGBA pictures of every luma frame
};

namespace {

constexpr int kLumaWidth = 320;
constexpr int kLumaHeight = 240;
// 320 * 240 * 4 = 307,200 bytes. Multiplying this by a frame number gives that frame's offset in
// lumaFrames_.
constexpr qsizetype kLumaFrameBytes = qsizetype(kLumaWidth) * kLumaHeight * 4;

// The image's pixels as packed RGBA rows.
QByteArray packed(const QImage& image)
{
    // Expects four bytes per pixel already in R, G, B, A order, as nothing is converted here. Rows
    // are copied one at a time because an image's stride may exceed width * 4, and padding would
    // shift every later row against ffmpeg's output.
    QByteArray bytes;
    const qsizetype row = qsizetype(image.width()) * 4;
    bytes.reserve(row * image.height());
    for (int y = 0; y < image.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(image.constScanLine(y)), row);
    return bytes;
}

// Largest difference between two bytes at the same position. A size mismatch gives 256, more than
// two bytes can differ, so a "<= 1" check fails on it. A "> 1" check would pass, so use that only
// beside a "<= 1" check on the same picture. The uchar casts matter where char is signed: 0x80 and
// 0x7F differ by 1, not by 255.
int maxDifference(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return 256;
    int worst = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        worst = std::max(worst, std::abs(int(uchar(a[i])) - int(uchar(b[i]))));
    return worst;
}


// Looks at the centre pixel only and allows 5 levels of error per channel, since coding and colour
// conversion need not give back pure 255, 0, 0.
bool isRed(const QImage& image)
{
    const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
    return c.red() >= 250 && c.green() <= 5 && c.blue() <= 5;
}

} // namespace

void TestClipReader::initTestCase()
{
    luma_ = MediaFixtures::lumaVideo();
    QVERIFY(!luma_.isEmpty());
    lumaFrames_ = MediaFixtures::ffmpegFrames(luma_, QStringLiteral("rgba"));
    // 50 frames of 307,200 bytes. The tests slice this array by frame number, and a short array
    // would make them compare against truncated pictures.
    QCOMPARE(lumaFrames_.size(), 50 * kLumaFrameBytes);
}

void TestClipReader::decodeSize_data()
{
    QTest::addColumn<QSize>("coded");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QSize>("expected");

    // The expected scales are whole eighths, with odd results lowered to even. 640 / 1920 is 2.67
    // eighths, so 3/8 is taken: 1920 * 3/8 = 720, and 1080 * 3/8 = 405 becomes 404.
    QTest::newRow("1080p into 640 x 360: 3/8") << QSize(1920, 1080) << QSize(640, 360) << QSize(720, 404);
    QTest::newRow("1080p into 4K: never enlarged") << QSize(1920, 1080) << QSize(3840, 2160) << QSize(1920, 1080);
    QTest::newRow("1080p into 100 x 100: 1/8") << QSize(1920, 1080) << QSize(100, 100) << QSize(240, 134);
    QTest::newRow("4K into 720p: 3/8") << QSize(3840, 2160) << QSize(1280, 720) << QSize(1440, 810);
    QTest::newRow("portrait") << QSize(1080, 1920) << QSize(360, 640) << QSize(404, 720);
    // Full scale still rounds down to even, so one column and one row are dropped.
    QTest::newRow("1921 x 1081 into 1080p") << QSize(1921, 1081) << QSize(1920, 1080) << QSize(1920, 1080);
    QTest::newRow("box 0 x 0 keeps the coded size") << QSize(1920, 1080) << QSize(0, 0) << QSize(1920, 1080);
    QTest::newRow("unknown coded size, box 0 x -5") << QSize(0, 0) << QSize(0, -5) << QSize(1, 1);
    QTest::newRow("unknown coded size, box 640 x 360") << QSize(0, 0) << QSize(640, 360) << QSize(640, 360);
    // A quarter of 4 x 4 would be 1 x 1, and the lower limit lifts that to 2 x 2.
    QTest::newRow("tiny stream stays at least 2 x 2") << QSize(4, 4) << QSize(1, 1) << QSize(2, 2);
}

void TestClipReader::decodeSize()
{
    QFETCH(QSize, coded);
    QFETCH(QSize, box);
    QFETCH(QSize, expected);
    QCOMPARE(ClipReader::decodeSizeFor(coded, box.width(), box.height()), expected);
}

void TestClipReader::threadRule_data()
{
    QTest::addColumn<int>("idealThreads");
    QTest::addColumn<int>("decoderThreads");

    // The rows fit half the ideal thread count, rounded down and held between 1 and 4: 16 gives 8,
    // capped to 4; 7 gives 3; 1 and 0 give 0, raised to 1.
    QTest::newRow("16") << 16 << 4;
    QTest::newRow("10") << 10 << 4;
    QTest::newRow("9") << 9 << 4;
    QTest::newRow("7") << 7 << 3;
    QTest::newRow("2") << 2 << 1;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("0") << 0 << 1;
}

void TestClipReader::threadRule()
{
    QFETCH(int, idealThreads);
    QFETCH(int, decoderThreads);
    QCOMPARE(ClipReader::softwareDecoderThreadCount(idealThreads), decoderThreads);
}

// Takes one reader through failed opens, an audio file, a video, a close and a reopen, so state
// left behind by one step would show in the next.
void TestClipReader::openAndClose()
{
    ClipReader reader;
    ClipReaderTestAccess access(reader);
    // A green marker picture: comparing out with it after a failed read proves that the failure
    // did not write to the caller's image.
    QImage untouched(2, 2, QImage::Format_RGBA8888);
    untouched.fill(Qt::green);
    QImage out = untouched;

    QVERIFY(!reader.open(QString()));
    QVERIFY(!reader.open(QDir(QDir::tempPath()).filePath(QStringLiteral("ornik-no-such-file.mp4"))));
    QVERIFY(!reader.open(MediaFixtures::ffmetadataText())); // no streams at all
    QVERIFY(!reader.readVideoFrameAt(0, out, 0, 0));

    // Audio only: opens, but has no picture.
    QVERIFY(reader.open(MediaFixtures::wavAudio()));
    QCOMPARE(access.videoStreamIndex(), -1);
    QCOMPARE(access.audioStreamIndex(), 0);
    QVERIFY(!reader.readVideoFrameAt(0, out, 0, 0));
    QCOMPARE(out, untouched);

    QVERIFY(reader.open(luma_));
    QCOMPARE(access.frameDurationUs(), 40000);
    // Half the frame duration, so at a steady rate any time between two frames lies within reach
    // of at least one of them.
    QCOMPARE(access.frameToleranceUs(), 20000);
    QVERIFY(!access.hasVideoDecoder()); // opened on the first read
    QVERIFY(reader.readVideoFrameAt(0, out, 0, 0));
    QVERIFY(access.hasVideoDecoder());
    QVERIFY(reader.open(luma_)); // the open file: nothing changes
    // The picture read above is still cached, which shows that opening the same path again did not
    // reset the reader.
    QCOMPARE(access.rgbaCache().size(), 1);

    reader.close();
    QVERIFY(!access.hasVideoDecoder());
    QVERIFY(access.rgbaCache().isEmpty());
    QCOMPARE(access.frameDurationUs(), 40000); // kept until another video stream says otherwise
    out = untouched;
    QVERIFY(!reader.readVideoFrameAt(0, out, 0, 0));
    QCOMPARE(out, untouched);

    // The path is the one opened before close(), so the shortcut for an already open file must not
    // apply here: the reader has to open it again and deliver a picture.
    QVERIFY(reader.open(luma_));
    QVERIFY(reader.readVideoFrameAt(0, out, 0, 0));
}

void TestClipReader::frameAtOneSecond()
{
    ClipReader reader;
    ClipReaderTestAccess access(reader);
    QVERIFY(reader.open(luma_));
    QImage image;
    QVERIFY(reader.readVideoFrameAt(1000000, image, 0, 0));
    QCOMPARE(image.format(), QImage::Format_RGBA8888);
    QCOMPARE(image.size(), QSize(kLumaWidth, kLumaHeight));
    // 1,000,000 / 40,000 = 25, so frame 25 is expected at exactly its own timestamp.
    QCOMPARE(access.lastVideoPtsUs(), 1000000);

    const QByteArray picture = packed(image);
    QVERIFY(maxDifference(picture, lumaFrames_.mid(25 * kLumaFrameBytes, kLumaFrameBytes)) <= 1);
    // Frames 24 and 26 must differ visibly from the result. Otherwise the tolerance of 1 could not
    // tell neighbours apart and an answer one frame off would pass.
    QVERIFY(maxDifference(picture, lumaFrames_.mid(24 * kLumaFrameBytes, kLumaFrameBytes)) > 1);
    QVERIFY(maxDifference(picture, lumaFrames_.mid(26 * kLumaFrameBytes, kLumaFrameBytes)) > 1);
}

// Playback: one seek, then every frame decoded once, in order.
void TestClipReader::sequentialReads()
{
    ClipReader reader;
    ClipReaderTestAccess access(reader);
    QVERIFY(reader.open(luma_));
    for (int n = 0; n < 50; ++n) {
        QImage image;
        QVERIFY(reader.readVideoFrameAt(TimeUs(n) * 40000, image, 0, 0));
        QCOMPARE(access.lastVideoPtsUs(), TimeUs(n) * 40000);
        QVERIFY2(maxDifference(packed(image), lumaFrames_.mid(n * kLumaFrameBytes, kLumaFrameBytes)) <= 1,
                 qPrintable(QStringLiteral("frame %1").arg(n)));
    }
    // The first read accounts for the single seek. Fifty decodes for fifty reads then leave no
    // room for a frame decoded twice or skipped and fetched again.
    QCOMPARE(access.seekCount(), 1);
    QCOMPARE(access.framesDecoded(), 50);
    QCOMPARE(access.rgbaCache().size(), ClipReader::kRgbaCacheCapacity);
    // The newest picture sits at the front: frame 49, at 1,960,000 us.
    QCOMPARE(access.rgbaCache().first().ptsUs, 49 * 40000);
}

void TestClipReader::decodePolicy_data()
{
    QTest::addColumn<TimeUs>("firstUs");
    QTest::addColumn<TimeUs>("secondUs");
    QTest::addColumn<bool>("seeks");
    QTest::addColumn<bool>("decodes");

    // Each row makes two reads, and the two flags describe only the second. With a tolerance of
    // 20,000 us, 19 ms is answered by the cached frame, while at 21 ms frame 26, at 1,040,000 us,
    // is nearer and must be decoded.
    QTest::newRow("19 ms after a cached frame: cache") << TimeUs(1000000) << TimeUs(1019000) << false << false;
    QTest::newRow("21 ms after a cached frame: forward") << TimeUs(1000000) << TimeUs(1021000) << false << true;
    // This row and the next bracket the longest gap bridged by decoding forward: 1.5 s is still
    // decoded through, 2.5 s is worth a seek. Going backwards needs a seek even for 100 ms, as the
    // last row shows.
    QTest::newRow("1.5 s after the last frame: forward") << TimeUs(0) << TimeUs(1500000) << false << true;
    QTest::newRow("2.5 s after the last frame: seek") << TimeUs(0) << TimeUs(2500000) << true << true;
    QTest::newRow("100 ms before the last frame: seek") << TimeUs(1000000) << TimeUs(900000) << true << true;
}

void TestClipReader::decodePolicy()
{
    QFETCH(TimeUs, firstUs);
    QFETCH(TimeUs, secondUs);
    QFETCH(bool, seeks);
    QFETCH(bool, decodes);

    ClipReader reader;
    ClipReaderTestAccess access(reader);
    QVERIFY(reader.open(luma_));
    QImage image;
    QVERIFY(reader.readVideoFrameAt(firstUs, image, 0, 0));
    QCOMPARE(access.seekCount(), 1);
    // Taken after the first read because a seek to 1 s may decode several frames on the way. Only
    // the growth from here belongs to the second read.
    const int decoded = access.framesDecoded();

    QVERIFY(reader.readVideoFrameAt(secondUs, image, 0, 0));
    QCOMPARE(access.seekCount(), seeks ? 2 : 1);
    QCOMPARE(access.framesDecoded() > decoded, decodes);
}

void TestClipReader::cacheStore()
{
    ClipReader reader;
    ClipReaderTestAccess access(reader);
    QVERIFY(reader.open(luma_)); // 25 fps: tolerance 20,000 us

    // The grey level identifies the store call a cached picture came from, so a replaced or
    // mixed-up entry shows in its red value.
    const auto picture = [](int grey) {
        QImage image(4, 4, QImage::Format_RGBA8888);
        image.fill(QColor(grey, grey, grey));
        return image;
    };
    access.storeCachedFrame(0, picture(10));
    access.storeCachedFrame(40000, picture(20));
    access.storeCachedFrame(0, picture(99)); // same timestamp: first picture kept, moved to the front
    QCOMPARE(access.rgbaCache().size(), 2);
    QCOMPARE(access.rgbaCache().first().ptsUs, 0);
    QCOMPARE(access.rgbaCache().first().image.pixelColor(0, 0).red(), 10);
    access.storeCachedFrame(80000, QImage()); // null pictures are not stored
    QCOMPARE(access.rgbaCache().size(), 2);

    // Halfway between two entries: the more recently stored one wins; beyond the tolerance: a miss.
    QImage found;
    // 20,000 us is exactly the tolerance away from both 0 and 40,000, so the limit is inclusive.
    // Entry 0 wins because the repeated store moved it to the front.
    QVERIFY(access.lookupCachedFrame(20000, found));
    QCOMPARE(found.pixelColor(0, 0).red(), 10);
    // 59,000 is 19,000 us from entry 40,000 and hits; 61,000 is 21,000 us away and misses.
    QVERIFY(access.lookupCachedFrame(59000, found));
    QCOMPARE(found.pixelColor(0, 0).red(), 20);
    QVERIFY(!access.lookupCachedFrame(61000, found));
    QCOMPARE(access.rgbaCache().first().ptsUs, 0); // lookups do not reorder

    // Sixteen entries at most: the 17th distinct frame drops the oldest.
    reader.close();
    // Closing emptied the cache. With the earlier entries still there, times 0 and 40,000 would
    // count as duplicates and keep their old pictures.
    QVERIFY(reader.open(luma_));
    for (int i = 0; i < 17; ++i)
        access.storeCachedFrame(TimeUs(i) * 40000, picture(i));
    QCOMPARE(access.rgbaCache().size(), 16);
    QCOMPARE(access.rgbaCache().first().ptsUs, 16 * 40000);
    // Times 0 to 640,000 were stored, 0 was dropped, and 40,000 is now the oldest.
    QCOMPARE(access.rgbaCache().last().ptsUs, 40000);
}

// A cover picture is the first video stream of an MP3: no frame rate, so no prefetch.
void TestClipReader::coverPicture()
{
    const QString path = MediaFixtures::mp3WithCover();
    QVERIFY(!path.isEmpty());
    ClipReader reader;
    ClipReaderTestAccess access(reader);
    QVERIFY(reader.open(path));
    QCOMPARE(access.videoStreamIndex(), 1);
    // A duration of 0 means no next frame time can be worked out. The tolerance cannot be half of
    // that, so 20,000 us is expected instead.
    QCOMPARE(access.frameDurationUs(), 0);
    QCOMPARE(access.frameToleranceUs(), 20000);

    QImage image;
    QVERIFY(reader.readVideoFrameAt(0, image, 0, 0));
    QCOMPARE(image.size(), QSize(64, 64));
    QVERIFY(isRed(image));
    const int decoded = access.framesDecoded();
    reader.prefetchNextVideoFrame(0, 0);
    // An unchanged decode count is the evidence that the prefetch did nothing.
    QCOMPARE(access.framesDecoded(), decoded);

    // Later times still show the cover.
    image = QImage();
    // The image was cleared first, so the red picture from the earlier read cannot satisfy the
    // check. One second is far outside the tolerance around 0, so this is not an ordinary near
    // match.
    QVERIFY(reader.readVideoFrameAt(1000000, image, 0, 0));
    QVERIFY(isRed(image));
}

// A fitted picture matches ffmpeg's bilinear scaling of the same frame.
void TestClipReader::fittedPicture()
{
    const QString path = MediaFixtures::hdVideoWithAac();
    QVERIFY(!path.isEmpty());
    ClipReader reader;
    ClipReaderTestAccess access(reader);
    QVERIFY(reader.open(path));
    QImage image;
    QVERIFY(reader.readVideoFrameAt(1000000, image, 640, 360));
    // The picture is not cut to the box: 640 x 360 selects 3/8 of 1920 x 1080, and 405 rows become
    // 404. The reference below is scaled to the same size so that the bytes line up.
    QCOMPARE(image.size(), QSize(720, 404));
    QCOMPARE(access.decodeSize(), QSize(720, 404));

    // An untagged HD stream reads as BT.709.
    const QByteArray expected = MediaFixtures::ffmpegFrame(
        path, 25, QStringLiteral("rgba"), QStringLiteral("scale=720:404:flags=bilinear:in_color_matrix=bt709"));
    QCOMPARE(expected.size(), 720 * 404 * 4);
    // Two scalers may round single pixels differently, so the overall error is limited here
    // instead of the worst byte.
    const double psnr = MediaFixtures::psnr(packed(image), expected);
    QVERIFY2(psnr >= 35.0, qPrintable(QStringLiteral("PSNR %1 dB").arg(psnr)));

    // Another box size empties the cache.
    QVERIFY(reader.readVideoFrameAt(1000000, image, 0, 0));
    QCOMPARE(image.size(), QSize(1920, 1080));
    QCOMPARE(access.rgbaCache().size(), 1);
}

// Past the last frame the nearest frame comes back, also after reading up to it.
void TestClipReader::endOfFile()
{
    const QByteArray last = lumaFrames_.mid(49 * kLumaFrameBytes, kLumaFrameBytes);
    ClipReader reader;
    ClipReaderTestAccess access(reader);
    QVERIFY(reader.open(luma_));
    QImage image;
    QVERIFY(reader.readVideoFrameAt(5000000, image, 0, 0));
    QVERIFY(maxDifference(packed(image), last) <= 1);
    // After running into the end there is no position to decode forward from, so a later read must
    // not rely on one.
    QVERIFY(!access.videoPositioned());

    // Reading up to the last frame leaves nothing ahead; a later time still answers the last frame.
    reader.close();
    QVERIFY(reader.open(luma_));
    QVERIFY(reader.readVideoFrameAt(1920000, image, 0, 0));
    QVERIFY(reader.readVideoFrameAt(1960000, image, 0, 0));
    QVERIFY(maxDifference(packed(image), last) <= 1);
    // 140 ms after the last frame is beyond the tolerance, so a plain cache match cannot answer.
    // The reader has to find the stream exhausted and fall back to frame 49.
    QVERIFY(reader.readVideoFrameAt(2100000, image, 0, 0));
    QVERIFY(maxDifference(packed(image), last) <= 1);
    // Going back to the start shows that the reader recovers once the stream has been read to its
    // end.
    QVERIFY(reader.readVideoFrameAt(0, image, 0, 0));
    QVERIFY(maxDifference(packed(image), lumaFrames_.left(kLumaFrameBytes)) <= 1);
}

// B-frames in AVI: frames carry no pts, only best-effort timestamps.
void TestClipReader::framesWithoutPts()
{
    const QString path = MediaFixtures::lumaVideoAvi();
    QVERIFY(!path.isEmpty());
    const QByteArray frames = MediaFixtures::ffmpegFrames(path, QStringLiteral("rgba"));
    QCOMPARE(frames.size(), 50 * kLumaFrameBytes);

    bool ok = false;
    const QJsonArray listed = QJsonDocument::fromJson(
                                  TestMedia::run(QStringLiteral("ffprobe"),
                                                 {"-v", "error", "-select_streams", "v:0", "-show_frames",
                                                  "-show_entries", "frame=pts,best_effort_timestamp_time", "-of",
                                                  "json", path},
                                                 &ok))
                                  .object()
                                  .value(QLatin1String("frames"))
                                  .toArray();
    QVERIFY(ok);
    // Output that is not valid JSON parses to an empty array, so this also catches a bad listing
    // before first() is used.
    QCOMPARE(listed.size(), 50);
    // Guards the fixture: if the first frame had a pts, the test would no longer cover the
    // best-effort case.
    QVERIFY(!listed.first().toObject().contains(QLatin1String("pts")));
    // The first frame need not be at 0, so the sequential reads below start from the listed time.
    // Seconds become microseconds by rounding, as truncation could lose 1 us to floating-point
    // error.
    const TimeUs firstUs
        = std::llround(listed.first().toObject().value(QLatin1String("best_effort_timestamp_time")).toString().toDouble() * 1e6);
    // With an unknown start offset, frame 25 cannot be assumed at 1 s. The index is looked up by
    // the printed time, compared as text to avoid floating-point equality.
    int atOneSecond = -1;
    for (int i = 0; i < listed.size(); ++i) {
        if (listed.at(i).toObject().value(QLatin1String("best_effort_timestamp_time")).toString() == QLatin1String("1.000000"))
            atOneSecond = i;
    }
    QVERIFY(atOneSecond >= 0);

    // A fresh reader makes its very first read at 1 s, which tests a direct seek; the second
    // reader below tests reading in order.
    ClipReader fresh;
    QVERIFY(fresh.open(path));
    QImage image;
    QVERIFY(fresh.readVideoFrameAt(1000000, image, 0, 0));
    QVERIFY(maxDifference(packed(image), frames.mid(atOneSecond * kLumaFrameBytes, kLumaFrameBytes)) <= 1);

    ClipReader reader;
    ClipReaderTestAccess access(reader);
    QVERIFY(reader.open(path));
    TimeUs previousUs = -1;
    for (int n = 0; n < 50; ++n) {
        QVERIFY(reader.readVideoFrameAt(firstUs + TimeUs(n) * 40000, image, 0, 0));
        QVERIFY2(maxDifference(packed(image), frames.mid(n * kLumaFrameBytes, kLumaFrameBytes)) <= 1,
                 qPrintable(QStringLiteral("frame %1").arg(n)));
        // Timestamps must rise strictly, as a repeated or reordered B-frame would otherwise go
        // unnoticed by the counts alone.
        QVERIFY(access.lastVideoPtsUs() > previousUs);
        previousUs = access.lastVideoPtsUs();
    }
    QCOMPARE(access.seekCount(), 1);
    QCOMPARE(access.framesDecoded(), 50);
}

void TestClipReader::pooledBuffers_data()
{
    QTest::addColumn<bool>("nv12");
    QTest::newRow("rgba") << false;
    QTest::newRow("nv12") << true;
}

// Converted pictures reuse the buffers of frames nobody holds any more, while a frame still held keeps
// its picture however many frames are decoded after it.
void TestClipReader::pooledBuffers()
{
    QFETCH(bool, nv12);
    const QString coded = MediaFixtures::bitCodedVideo();
    QVERIFY(!coded.isEmpty());
    ClipReader reader;
    QVERIFY(reader.open(coded));
    ClipReaderTestAccess access(reader);

    // Frame 0 stays referenced here through all later reads. If its buffer were reused, the code
    // read from it at the end would be a later frame's number.
    QImage heldImage;
    Nv12Frame heldNv12;
    QVERIFY(nv12 ? reader.readVideoFrameAtNv12(0, heldNv12, 0, 0) : reader.readVideoFrameAt(0, heldImage, 0, 0));
    constexpr int kReads = 60; // well beyond the 16 frames either cache holds
    for (int n = 1; n <= kReads; ++n)
        QCOMPARE(codeAt(reader, TimeUs(n) * 40000, nv12), n);
    QCOMPARE(nv12 ? codeOf(heldNv12) : codeOf(heldImage), 0);

    // The cached frames, the held one and a few in hand.
    const quint64 allocations = nv12 ? access.nv12BufferAllocations() : access.rgbaBufferAllocations();
    // 16 + 4 = 20 buffers at most for 61 reads; a new buffer for each picture would need at least
    // 61.
    QVERIFY2(allocations <= quint64(ClipReader::kRgbaCacheCapacity + 4), qPrintable(QString::number(allocations)));
}

void TestClipReader::keptFrame_data()
{
    QTest::addColumn<bool>("nv12");
    QTest::newRow("RGBA") << false;
    QTest::newRow("NV12") << true;
}

// Reads 13 ms after a frame's time: the frame after it ends each forward search without being the
// nearest, and must still be the answer when it is asked for next.
void TestClipReader::keptFrame()
{
    QFETCH(bool, nv12);
    const QString path = MediaFixtures::bitCodedVideo();
    QVERIFY(!path.isEmpty());
    ClipReader reader;
    ClipReaderTestAccess access(reader);
    QVERIFY(reader.open(path));

    // Mixes single steps, forward jumps, steps back such as 24 to 23, and returns to earlier
    // frames, so a kept frame must be used when it fits and must not be shown after a jump
    // elsewhere.
    const QList<int> order{0, 1, 2, 3, 10, 11, 5, 24, 23, 6, 7, 8, 20, 0, 12, 13, 14, 15, 19};
    QList<int> shown;
    // For n = 2 the time is 93,000 us: frame 2 is 13 ms away and frame 3, at 120,000, is 27 ms
    // away. The next request, 133,000, is for frame 3, which the decoder has already passed.
    for (int n : order)
        shown.append(codeAt(reader, TimeUs(n) * 40000 + 13000, nv12));
    QCOMPARE(shown, order);

    // Sequential reads at the frames' own times neither seek nor decode a frame twice.
    QCOMPARE(codeAt(reader, 30 * 40000, nv12), 30);
    // Counted only after the read of frame 30, which may itself seek and decode extra frames to
    // get there.
    const int seeks = access.seekCount();
    const int decoded = access.framesDecoded();
    for (int n = 31; n < 60; ++n)
        QCOMPARE(codeAt(reader, TimeUs(n) * 40000, nv12), n);
    QCOMPARE(access.seekCount(), seeks);
    // Frames 31 to 59 are 29 reads, so one decode each.
    QCOMPARE(access.framesDecoded(), decoded + 29);
}

// QImage works without a window system, so no GUI application is created. The .moc include is
// needed because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestClipReader)
#include "tst_clipreader.moc"
