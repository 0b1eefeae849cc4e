// The matte writer, judged by ffprobe and ffmpeg's own decoder.
#include "ai/MatteWriter.h"

#include "MediaFixtures.h"
#include "TestMedia.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <algorithm>

using namespace ornik;

namespace {

// Mask n of a sequence: every grey level appears, and each frame differs from the others.
QImage codedMask(QSize size, int n)
{
    // The factor 11 is odd, so the offset n * 11 repeats modulo 256 only after 256 masks. At pixel
    // (0, 0), mask 23 holds 253 and mask 24 holds 264 % 256 = 8.
    QImage mask(size, QImage::Format_Grayscale8);
    for (int y = 0; y < size.height(); ++y) {
        // QImage pads rows to a multiple of four bytes: a 641 pixel row takes 644, so each row is
        // looked up instead of computed from the width.
        uchar* row = mask.scanLine(y);
        for (int x = 0; x < size.width(); ++x)
            row[x] = uchar((x * 3 + y * 7 + n * 11) % 256);
    }
    return mask;
}

// Writes `masks` as a matte of `size` at `fpsNum`/1 to `path`; "" when every step succeeded.
QString writeMatte(const QString& path, QSize size, int fpsNum, const QList<QImage>& masks)
{
    MatteWriter writer;
    QString error;
    // The prefix names the step that failed, so a QCOMPARE of the result with QString() shows it
    // in the test log.
    if (!writer.open(path, size, fpsNum, 1, &error))
        return QStringLiteral("open: ") + error;
    for (const QImage& mask : masks) {
        if (!writer.writeFrame(mask, &error))
            return QStringLiteral("writeFrame: ") + error;
    }
    return writer.finish(&error) ? QString() : QStringLiteral("finish: ") + error;
}

// The Y plane of every frame ffmpeg decodes from `path` (yuv420p of `size`), and whether every U and V
// byte is 128.
QList<QByteArray> decodedLuma(const QString& path, QSize size, bool* neutralChroma)
{
    const qsizetype lumaBytes = qsizetype(size.width()) * size.height();
    // 4:2:0 chroma is halved in both directions and rounded up. For 642 x 362, luma is 232404
    // bytes, each chroma plane 321 x 181 = 58101, and a frame 348606.
    const qsizetype chromaBytes = qsizetype((size.width() + 1) / 2) * ((size.height() + 1) / 2);
    const qsizetype frameBytes = lumaBytes + 2 * chromaBytes;
    const QByteArray raw = MediaFixtures::ffmpegFrames(path, QStringLiteral("yuv420p"));
    QList<QByteArray> planes;
    *neutralChroma = !raw.isEmpty() && raw.size() % frameBytes == 0;
    // An incomplete last frame is not returned; the remainder test above has already cleared the
    // flag for it.
    for (qsizetype offset = 0; offset + frameBytes <= raw.size(); offset += frameBytes) {
        planes.append(raw.mid(offset, lumaBytes));
        // U and V follow the luma plane directly, so one slice covers both.
        const QByteArray chroma = raw.mid(offset + lumaBytes, 2 * chromaBytes);
        if (chroma.count(char(128)) != chroma.size())
            *neutralChroma = false;
    }
    return planes;
}

// The luma plane `grey` is coded as: an odd width or height grows by one, repeating the last column or row.
QByteArray lumaBytes(const QImage& grey)
{
    QByteArray bytes;
    // Rounds up to an even number: 361 gives 362 & ~1 = 362, while 360 gives 361 & ~1 = 360.
    const int codedHeight = (grey.height() + 1) & ~1;
    for (int y = 0; y < codedHeight; ++y) {
        // For height 361 the added row y = 361 reads row 360 again.
        const char* row = reinterpret_cast<const char*>(grey.constScanLine(std::min(y, grey.height() - 1)));
        // Appends the pixels without the row's padding, and takes one byte per pixel, so `grey`
        // must be an 8-bit image.
        bytes.append(row, grey.width());
        if (grey.width() % 2)
            bytes.append(row[grey.width() - 1]);
    }
    return bytes;
}

// A file that cannot be opened gives the same empty array as an empty file, so a caller comparing
// contents has to check for emptiness first.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The tests share one temporary folder and keep apart by using different file names in it. Qt Test
// runs the slots in the order they are declared, so cachePaths sees the cache folder before
// cacheFolderBlocked removes it and puts a file in its place.
class TestMatteWriter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void streamAndFrames();
    void inputForms_data();
    void inputForms();
    void finishAndAbort();
    void failedFinishKeepsTarget();
    void refusedCalls_data();
    void refusedCalls();
    void cachePaths();
    void cacheFolderBlocked();

private:
    QString path(const QString& name) const { return temp_.filePath(name); }

    // Deleted with its contents when the test object goes, so the tests need not remove the mattes
    // they finish.
    QTemporaryDir temp_;
};

void TestMatteWriter::initTestCase()
{
    // Keeps the cache tests, which delete the "mattes" folder, away from the user's real
    // application data.
    QStandardPaths::setTestModeEnabled(true);
    // An application data folder of its own: the cache tests replace its "mattes" folder.
    QCoreApplication::setApplicationName(QStringLiteral("tst_mattewriter"));
    QVERIFY(temp_.isValid());
}

// Lossless, every frame a key frame at n / fps, the mask in luma and neutral chroma. An odd size is
// coded one larger (181 chroma rows of 321 bytes for 641 x 361).
void TestMatteWriter::streamAndFrames()
{
    // Both sides are odd, so the added column and the added row are each exercised.
    const QSize size(641, 361);
    const QSize coded(642, 362);
    QList<QImage> masks;
    for (int n = 0; n < 30; ++n)
        masks.append(codedMask(size, n));
    const QString matte = path(QStringLiteral("coded.mp4"));
    QCOMPARE(writeMatte(matte, size, 30, masks), QString());
    // The frames go to a ".part" file beside the target; finish must have moved it, not copied it.
    QVERIFY(!QFileInfo::exists(matte + QStringLiteral(".part")));

    const QJsonObject probe = MediaFixtures::ffprobe(matte);
    const QJsonArray streams = probe.value(QStringLiteral("streams")).toArray();
    QCOMPARE(streams.size(), 1);
    const QJsonObject stream = streams.at(0).toObject();
    QCOMPARE(stream.value(QStringLiteral("codec_name")).toString(), QStringLiteral("h264"));
    QCOMPARE(stream.value(QStringLiteral("pix_fmt")).toString(), QStringLiteral("yuv420p"));
    QCOMPARE(stream.value(QStringLiteral("width")).toInt(), coded.width());
    QCOMPARE(stream.value(QStringLiteral("height")).toInt(), coded.height());
    QCOMPARE(stream.value(QStringLiteral("avg_frame_rate")).toString(), QStringLiteral("30/1"));
    // ffprobe writes this count as a JSON string; toInt on it would give 0.
    QCOMPARE(stream.value(QStringLiteral("nb_frames")).toString(), QStringLiteral("30"));
    // No B-frames means that no frames are reordered between decoding and display.
    QCOMPARE(stream.value(QStringLiteral("has_b_frames")).toInt(), 0);

    bool ok = false;
    // A second query, since the stream entries above say nothing about single frames.
    const QByteArray framesJson = TestMedia::run(QStringLiteral("ffprobe"),
        { "-v", "error", "-select_streams", "v:0", "-show_entries", "frame=key_frame,pict_type,pts_time", "-of", "json",
            matte },
        &ok);
    QVERIFY(ok);
    const QJsonArray frames = QJsonDocument::fromJson(framesJson).object().value(QStringLiteral("frames")).toArray();
    QCOMPARE(frames.size(), 30);
    for (int n = 0; n < frames.size(); ++n) {
        const QJsonObject frame = frames.at(n).toObject();
        // A missing entry reads as 0 and fails here too.
        QCOMPARE(frame.value(QStringLiteral("key_frame")).toInt(), 1);
        QCOMPARE(frame.value(QStringLiteral("pict_type")).toString(), QStringLiteral("I"));
        // The time is printed as rounded decimal text, so exact equality with n / 30.0 cannot be
        // expected. The tolerance of 0.0001 s is still far below the frame distance of about
        // 0.0333 s.
        QVERIFY2(qAbs(frame.value(QStringLiteral("pts_time")).toString().toDouble() - n / 30.0) < 1e-4,
            qPrintable(
                QStringLiteral("frame %1 at %2").arg(n).arg(frame.value(QStringLiteral("pts_time")).toString())));
    }

    bool neutralChroma = false;
    // The coded size has to be passed: with 641 x 361 a frame would count as 347603 bytes instead
    // of 348606, and every plane after the first would be cut at the wrong offset.
    const QList<QByteArray> luma = decodedLuma(matte, coded, &neutralChroma);
    // Checked before the loop, which uses the same index for `luma` and `masks`.
    QCOMPARE(luma.size(), 30);
    QVERIFY(neutralChroma);
    for (int n = 0; n < luma.size(); ++n)
        QVERIFY2(luma.at(n) == lumaBytes(masks.at(n)), qPrintable(QStringLiteral("frame %1").arg(n)));
}

void TestMatteWriter::inputForms_data()
{
    QTest::addColumn<QImage>("mask");
    QTest::addColumn<QSize>("matteSize");
    QTest::addColumn<QImage>("expected");

    const QImage small = codedMask(QSize(640, 360), 3);
    // The expected image comes from Qt's smooth scaling and is compared byte for byte, so a writer
    // that scales with another filter fails this row.
    QTest::newRow("half size, scaled up")
        << small << QSize(1280, 720) << small.scaled(QSize(1280, 720), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    // The red and green ramps stay within a byte (63 * 4 = 252, 47 * 5 = 235); blue wraps. The
    // three channels differ, so the weights of the grey conversion affect the result.
    QImage colour(QSize(64, 48), QImage::Format_ARGB32);
    for (int y = 0; y < colour.height(); ++y) {
        for (int x = 0; x < colour.width(); ++x)
            colour.setPixel(x, y, qRgba(x * 4, y * 5, (x * y) % 256, 255));
    }
    QTest::newRow("32-bit colour, converted to grey")
        << colour << colour.size() << colour.convertToFormat(QImage::Format_Grayscale8);
}

void TestMatteWriter::inputForms()
{
    QFETCH(QImage, mask);
    QFETCH(QSize, matteSize);
    QFETCH(QImage, expected);
    // The row's name becomes the file name, which keeps the rows from overwriting each other's
    // matte.
    const QString matte = path(QStringLiteral("%1.mp4").arg(QTest::currentDataTag()));
    // The same mask goes in twice, so the second frame shows that converting the first left
    // nothing behind that changes the next.
    QCOMPARE(writeMatte(matte, matteSize, 25, { mask, mask }), QString());
    bool neutralChroma = false;
    const QList<QByteArray> luma = decodedLuma(matte, matteSize, &neutralChroma);
    QCOMPARE(luma.size(), 2);
    QVERIFY(neutralChroma);
    QVERIFY(luma.at(0) == lumaBytes(expected));
    QVERIFY(luma.at(1) == lumaBytes(expected));
}

void TestMatteWriter::finishAndAbort()
{
    const QSize size(32, 16);
    const QImage mask = codedMask(size, 0);
    const QString finished = path(QStringLiteral("finished.mp4"));
    {
        // The inner scope ends the writer's life before the file is looked for again.
        MatteWriter writer;
        QString error;
        QVERIFY2(writer.open(finished, size, 30, 1, &error), qPrintable(error));
        QVERIFY2(writer.writeFrame(mask, &error), qPrintable(error));
        QVERIFY2(writer.finish(&error), qPrintable(error));
        const QByteArray bytes = readAll(finished);
        QVERIFY(!bytes.isEmpty());
        // Finishing again after a success succeeds as well, and neither this nor the abort after
        // it may change the file's bytes.
        QVERIFY(writer.finish(&error));
        writer.abort();
        QCOMPARE(readAll(finished), bytes);
    } // the destructor leaves the finished file too
    QVERIFY(QFileInfo::exists(finished));

    // An unfinished matte leaves nothing behind, and an older file at the target stays as it was.
    const QString kept = path(QStringLiteral("kept.mp4"));
    const QString absent = path(QStringLiteral("absent.mp4"));
    // The older file is a real matte made from mask 0.
    QVERIFY(QFile::copy(finished, kept));
    const QByteArray keptBytes = readAll(kept);
    // One target exists beforehand and the other does not, so the loop covers both what abort must
    // preserve and what it must not create.
    for (const QString& target : { kept, absent }) {
        MatteWriter writer;
        QString error;
        QVERIFY2(writer.open(target, size, 30, 1, &error), qPrintable(error));
        // Mask 9 differs from the mask 0 in the older file (99 against 0 at the first pixel), so
        // frames that reached the target would change its bytes.
        QVERIFY2(writer.writeFrame(codedMask(size, 9), &error), qPrintable(error));
        QVERIFY(QFileInfo::exists(target + QStringLiteral(".part")));
        writer.abort();
        QVERIFY(!QFileInfo::exists(target + QStringLiteral(".part")));
    }
    QVERIFY(!QFileInfo::exists(absent));
    QCOMPARE(readAll(kept), keptBytes);

    // A successful finish replaces the older file.
    QCOMPARE(writeMatte(kept, QSize(48, 16), 30, { codedMask(QSize(48, 16), 1) }), QString());
    QVERIFY(readAll(kept) != keptBytes);
    // The older matte was 32 wide, so a width of 48 shows that the new one is in place and
    // readable, not merely that some bytes changed.
    QCOMPARE(MediaFixtures::ffprobe(kept)
                 .value(QStringLiteral("streams"))
                 .toArray()
                 .at(0)
                 .toObject()
                 .value(QStringLiteral("width"))
                 .toInt(),
        48);
}

// The rename over a target that cannot be replaced (a non-empty folder) fails: the target stays, the
// part file waits for `abort`.
void TestMatteWriter::failedFinishKeepsTarget()
{
    const QString target = path(QStringLiteral("occupied.mp4"));
    QVERIFY(QDir().mkpath(target));
    // Without a file inside, the folder would be empty and some systems or rename calls might
    // treat it differently.
    QFile inside(QDir(target).filePath(QStringLiteral("keep")));
    QVERIFY(inside.open(QIODevice::WriteOnly));
    inside.close();

    MatteWriter writer;
    QString error;
    const QSize size(16, 16);
    QVERIFY2(writer.open(target, size, 30, 1, &error), qPrintable(error));
    QVERIFY2(writer.writeFrame(codedMask(size, 0), &error), qPrintable(error));
    QVERIFY(!writer.finish(&error));
    QCOMPARE(error, QStringLiteral("Could not move the matte into place"));
    QVERIFY(QFileInfo(target).isDir());
    QVERIFY(QFileInfo::exists(inside.fileName()));
    const QString part = target + QStringLiteral(".part");
    // The encoded data is already on disk when the rename fails.
    QVERIFY(QFileInfo(part).size() > 0);
    // A failed finish closes the writer, so finishing cannot be retried. This differs from a
    // repeated finish after a success, which returns true.
    QVERIFY(!writer.finish(&error));
    QCOMPARE(error, QStringLiteral("Matte writer is not open"));
    // Although the writer now counts as not open, abort still has to remember the part file and
    // delete it.
    writer.abort();
    QVERIFY(!QFileInfo::exists(part));
}

void TestMatteWriter::refusedCalls_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("fpsNum");
    QTest::addColumn<int>("fpsDen");
    QTest::addColumn<QString>("expected");

    const QString invalid = QStringLiteral("Invalid matte dimensions or frame rate");
    // The invalid rows change one value each from a valid 16 x 16 at 30/1, so each check is tested
    // by itself.
    QTest::newRow("width 0") << QString() << QSize(0, 16) << 30 << 1 << invalid;
    QTest::newRow("height -1") << QString() << QSize(16, -1) << 30 << 1 << invalid;
    QTest::newRow("numerator 0") << QString() << QSize(16, 16) << 0 << 1 << invalid;
    QTest::newRow("denominator 0") << QString() << QSize(16, 16) << 30 << 0 << invalid;
    // The folder is never created and the other arguments are valid, so the refusal comes from
    // opening the file: the writer does not create parent folders.
    QTest::newRow("missing folder") << QStringLiteral("missing") << QSize(16, 16) << 30 << 1
                                    << QStringLiteral("Could not open the matte file for writing");
}

// A refused `open` leaves a writer that refuses frames and finishing, and no file.
void TestMatteWriter::refusedCalls()
{
    QFETCH(QString, folder);
    QFETCH(QSize, size);
    QFETCH(int, fpsNum);
    QFETCH(int, fpsDen);
    QFETCH(QString, expected);
    // An empty `folder` stands for the temporary folder itself, which exists.
    const QString target = QDir(folder.isEmpty() ? temp_.path() : path(folder)).filePath(QStringLiteral("refused.mp4"));

    MatteWriter writer;
    QString error;
    // A writer that was never opened gives the same refusal as one whose open failed, which is
    // tested again below.
    QVERIFY(!writer.writeFrame(codedMask(QSize(16, 16), 0), &error));
    QCOMPARE(error, QStringLiteral("Matte writer is not open"));
    QVERIFY(!writer.open(target, size, fpsNum, fpsDen, &error));
    QCOMPARE(error, expected);
    QVERIFY(!writer.writeFrame(codedMask(QSize(16, 16), 0), &error));
    QCOMPARE(error, QStringLiteral("Matte writer is not open"));
    QVERIFY(!writer.finish(&error));
    QCOMPARE(error, QStringLiteral("Matte writer is not open"));
    // Must also cope with a writer that has nothing to discard.
    writer.abort();
    QVERIFY(!QFileInfo::exists(target));
    QVERIFY(!QFileInfo::exists(target + QStringLiteral(".part")));
}

void TestMatteWriter::cachePaths()
{
    const QString folder
        = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("mattes"));
    // Called before the folder is looked for, because the call itself has to create it.
    QCOMPARE(matteCacheDir(), folder);
    QVERIFY(QFileInfo(folder).isDir());
    const QString first = newMattePath();
    const QString second = newMattePath();
    QVERIFY(first != second);
    for (const QString& matte : { first, second }) {
        QCOMPARE(QFileInfo(matte).absolutePath(), folder);
        QVERIFY(matte.endsWith(QStringLiteral(".mp4")));
        // A UUID without braces has 32 hex digits and 4 hyphens, 36 characters; ".mp4" adds 4.
        QCOMPARE(QFileInfo(matte).fileName().size(), 36 + 4);
        // fromString returns a null UUID for malformed text, so this checks the form that the
        // length alone cannot.
        QVERIFY(!QUuid::fromString(QFileInfo(matte).completeBaseName()).isNull());
    }
}

// A plain file where the folder should be: no folder, so no path for a new matte.
void TestMatteWriter::cacheFolderBlocked()
{
    const QString folder
        = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("mattes"));
    // The folder has to go first: a file cannot be opened for writing at a path that is a
    // directory.
    QDir(folder).removeRecursively();
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QCOMPARE(matteCacheDir(), QString());
    QCOMPARE(newMattePath(), QString());
    QVERIFY(QFile::remove(folder));
    // The earlier failure must not be remembered: once the blocking file is gone, the next call
    // gives the path again.
    QCOMPARE(matteCacheDir(), folder);
}

// Runs with a QCoreApplication, so no display is needed; QImage works without a GUI application.
QTEST_GUILESS_MAIN(TestMatteWriter)
#include "tst_mattewriter.moc"
