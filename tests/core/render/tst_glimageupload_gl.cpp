/*
 * Tests how pictures, raw video frames and texture files reach the GPU and how their textures are
 * cached, by drawing into framebuffers and reading the pixels back. The tests do their GL work in
 * a lambda given to rt->exec, copy what they learn into locals and check those after exec returns,
 * because a QVERIFY or QCOMPARE inside the lambda would only leave the lambda. The runtime, its
 * framebuffer pool and its texture caches are shared by all tests, so counts are taken as
 * differences or after emptying the upload cache. Targets taken from the pool go back before the
 * lambda ends.
 */
#include "render/GlImageUpload.h"
#include "render/GlRuntime.h"

#include "GlTestMain.h"

#include <QTemporaryDir>

#include <vector>

using namespace ornik::gl;
using ornik::Nv12Frame;

namespace {

// A target read back as the system does: no flip, converted to RGBA8888.
QImage readBack(const GlTarget& target)
{
    // Without the flip, row 0 of the image is the framebuffer row at t = 0. The image owns its
    // pixels, so it stays usable after the target is released.
    return target.fbo->toImage(false).convertToFormat(QImage::Format_RGBA8888);
}

bool isNear(const QColor& actual, const QColor& expected, int tolerance)
{
    // The limit is inclusive and holds for each channel by itself: with tolerance 2, an expected
    // 130 accepts 128 to 132.
    return qAbs(actual.red() - expected.red()) <= tolerance && qAbs(actual.green() - expected.green()) <= tolerance
        && qAbs(actual.blue() - expected.blue()) <= tolerance && qAbs(actual.alpha() - expected.alpha()) <= tolerance;
}

// Every pixel of the image is within the tolerance of the colour; the first that is not comes back in
// `mismatch`.
bool allNear(const QImage& image, const QColor& expected, int tolerance, QColor* mismatch)
{
    // An image without pixels passes, since the loops never run, so callers compare the size
    // first. On success `mismatch` is left untouched.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!isNear(image.pixelColor(x, y), expected, tolerance)) {
                *mismatch = image.pixelColor(x, y);
                return false;
            }
        }
    }
    return true;
}

QStringList g_warnings;
// While installed this replaces the normal output: warnings are kept and messages of other types
// are dropped.
void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg)
        g_warnings << message;
}

} // namespace

class TestGlImageUpload : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void nullImagePromotesToTransparent();
    void topRowStaysAtTop_data();
    void topRowStaysAtTop();
    void nv12Converts_data();
    void nv12Converts();
    void nv12Refused_data();
    void nv12Refused();
    void uploadCacheHitsOnSharedData();
    void uploadCacheEvictsLeastRecentlyUsed();
    void convertedImageIsUploadedOnce();
    void packageTextureIsFlipped();
    void missingPackageTextureReportedOnce();

private:
    GlRuntime* rt = nullptr;
};

void TestGlImageUpload::initTestCase()
{
    // If the check below fails, Qt Test runs none of the test functions, so they can use rt
    // without testing it again.
    rt = runtime();
    QVERIFY(rt->available());
}

void TestGlImageUpload::nullImagePromotesToTransparent()
{
    QImage picture;
    QVERIFY(rt->exec([&] {
        // Leave a drawn-on framebuffer of that size in the pool: promotion must clear it.
        GlTarget used = promoteImageToTarget(*rt, rt->functions(), QImage(), QSize(320, 180));
        QImage red(320, 180, QImage::Format_RGBA8888);
        red.fill(Qt::red);
        rt->releaseTarget(std::move(used));
        // The picture's own size is used whenever there is a picture, so an empty QSize is enough
        // here to get the same 320 x 180.
        GlTarget dirty = promoteImageToTarget(*rt, rt->functions(), red, QSize());
        rt->releaseTarget(std::move(dirty));

        // The size matches once more, so the pool can hand back the red framebuffer; without a
        // clear it would read as #ffff0000.
        GlTarget target = promoteImageToTarget(*rt, rt->functions(), QImage(), QSize(320, 180));
        if (target.isValid())
            picture = readBack(target);
        rt->releaseTarget(std::move(target));
    }));
    QCOMPARE(picture.size(), QSize(320, 180));
    QColor mismatch;
    QVERIFY2(allNear(picture, QColor(0, 0, 0, 0), 0, &mismatch), qPrintable(mismatch.name(QColor::HexArgb)));
}

// A 4 x 3 picture with a red top row over blue, in several memory layouts.
void TestGlImageUpload::topRowStaysAtTop_data()
{
    QTest::addColumn<QImage>("image");

    QImage plain(4, 3, QImage::Format_RGBA8888);
    plain.fill(Qt::blue);
    for (int x = 0; x < 4; ++x)
        plain.setPixelColor(x, 0, Qt::red);
    QTest::newRow("RGBA8888") << plain;
    QTest::newRow("ARGB32 premultiplied") << plain.convertToFormat(QImage::Format_ARGB32_Premultiplied);

    // Rows padded by 8 bytes, as on memory that is not the image's own.
    static std::vector<uchar> padded(3 * (16 + 8), 0);
    for (int y = 0; y < 3; ++y)
        memcpy(padded.data() + y * 24, plain.constScanLine(y), 16);
    // QImage does not copy an outside buffer, so `padded` is static to outlive this function. Each
    // row has 16 bytes of pixels in a stride of 24: an upload that assumed tight rows would start
    // row 1 eight bytes early, in the padding.
    QTest::newRow("padded rows") << QImage(padded.data(), 4, 3, 24, QImage::Format_RGBA8888);
}

void TestGlImageUpload::topRowStaysAtTop()
{
    QFETCH(QImage, image);
    QImage plainRead;
    QImage cachedRead;
    QVERIFY(rt->exec([&] {
        // 99 x 99 is the size meant for a null image and must be ignored here. The uncached and
        // the cached route have to give the same picture.
        GlTarget plain = promoteImageToTarget(*rt, rt->functions(), image, QSize(99, 99));
        GlTarget cached = promoteImageToTargetCached(*rt, rt->functions(), image, QSize(99, 99));
        if (plain.isValid())
            plainRead = readBack(plain);
        if (cached.isValid())
            cachedRead = readBack(cached);
        rt->releaseTarget(std::move(plain));
        rt->releaseTarget(std::move(cached));
    }));
    // A failed promotion leaves its picture null, which the size check reports before a pixel is
    // read. Upside down, row 0 would be blue and row 2 red.
    for (const QImage& picture : { plainRead, cachedRead }) {
        QCOMPARE(picture.size(), QSize(4, 3));
        for (int x = 0; x < 4; ++x) {
            QCOMPARE(picture.pixelColor(x, 0), QColor(Qt::red));
            QCOMPARE(picture.pixelColor(x, 2), QColor(Qt::blue));
        }
    }
}

void TestGlImageUpload::nv12Converts_data()
{
    QTest::addColumn<int>("luma");
    QTest::addColumn<int>("u");
    QTest::addColumn<int>("v");
    QTest::addColumn<QColor>("expected");

    // BT.709 limited range: luma 16..235 spans black to white, chroma 16..240.
    QTest::newRow("mid grey") << 128 << 128 << 128 << QColor(130, 130, 130, 255);
    // Luma maps as (Y - 16) * 255 / 219, so 16 gives 0, 235 gives 255 and the 128 above gives
    // 130.4, read as 130.
    QTest::newRow("luma 16 is black") << 16 << 128 << 128 << QColor(0, 0, 0, 255);
    QTest::newRow("luma 235 is white") << 235 << 128 << 128 << QColor(255, 255, 255, 255);
    // Luma outside the range has to clamp and not wrap: 4 works out to about -14, and 250 to about
    // 272.
    QTest::newRow("sub-black clips") << 4 << 128 << 128 << QColor(0, 0, 0, 255);
    QTest::newRow("super-white clips") << 250 << 128 << 128 << QColor(255, 255, 255, 255);
    // Chroma is centred on 128. Luma 63 gives about 55 and V 240 adds about 201 to red, while in
    // green and blue the chroma terms cancel the luma. The byte inputs are rounded, hence the
    // tolerance of 2 in the test.
    QTest::newRow("red") << 63 << 102 << 240 << QColor(255, 0, 0, 255);
    QTest::newRow("green") << 173 << 42 << 26 << QColor(0, 255, 0, 255);
    QTest::newRow("blue") << 32 << 240 << 118 << QColor(0, 0, 255, 255);
}

void TestGlImageUpload::nv12Converts()
{
    QFETCH(int, luma);
    QFETCH(int, u);
    QFETCH(int, v);
    QFETCH(QColor, expected);
    constexpr int kWidth = 64;
    constexpr int kHeight = 36;
    // One U and one V sample cover a 2 x 2 block: 64 * 36 / 4 = 576 of each, so a frame is 2304 +
    // 1152 = 3456 bytes.
    constexpr int kChromaSamples = kWidth * kHeight / 4;
    // The same picture as NV12 and as planar yuv420p.
    QByteArray nv12(kWidth * kHeight, char(luma));
    // NV12 interleaves U and V, while the planar frame has all of U and then all of V. Reading one
    // layout as the other shows in the coloured rows, where U and V differ, but not in the greys.
    for (int i = 0; i < kChromaSamples; ++i)
        nv12.append(char(u)).append(char(v));
    const QByteArray planar
        = QByteArray(kWidth * kHeight, char(luma)) + QByteArray(kChromaSamples, char(u)) + QByteArray(kChromaSamples, char(v));

    for (const Nv12Frame::Layout layout : {Nv12Frame::Layout::Nv12, Nv12Frame::Layout::Planar}) {
        const QByteArray& frame = layout == Nv12Frame::Layout::Planar ? planar : nv12;
        QImage picture;
        QVERIFY(rt->exec([&] {
            GlTarget target = promoteNv12ToTarget(*rt, rt->functions(), frame, kWidth, kHeight, layout);
            if (target.isValid())
                picture = readBack(target);
            rt->releaseTarget(std::move(target));
        }));
        QCOMPARE(picture.size(), QSize(kWidth, kHeight));
        QColor mismatch;
        QVERIFY2(allNear(picture, expected, 2, &mismatch), qPrintable(mismatch.name(QColor::HexArgb)));
    }
}

void TestGlImageUpload::nv12Refused_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("bytes");

    // 2073600 luma bytes and 1036800 chroma bytes make 3110400. The odd sizes need fewer, so those
    // rows must be refused for being odd and not for lack of data.
    const int full = 1920 * 1080 * 3 / 2;
    QTest::newRow("odd width") << 1919 << 1080 << full;
    QTest::newRow("odd height") << 1920 << 1079 << full;
    QTest::newRow("100 bytes short") << 1920 << 1080 << full - 100;
    QTest::newRow("zero width") << 0 << 1080 << full;
    // A negative height makes the needed byte count negative, so a length check alone would let it
    // through.
    QTest::newRow("negative height") << 1920 << -2 << full;
    // 65536 * 65536 is 2^32, which wraps to 0 in 32 bits; a check done in int would find the
    // buffer large enough.
    QTest::newRow("size overflowing int") << 65536 << 65536 << full;
}

void TestGlImageUpload::nv12Refused()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, bytes);
    const QByteArray frame(bytes, char(128));

    bool empty = false;
    qsizetype pooledBefore = -1;
    qsizetype pooledAfter = -1;
    QVERIFY(rt->exec([&] {
        // The counts are taken right around the call: a refusal must neither take a framebuffer
        // from the pool nor add one to it.
        pooledBefore = rt->pooledTargetCount();
        GlTarget target = promoteNv12ToTarget(*rt, rt->functions(), frame, width, height);
        empty = target.isEmpty();
        pooledAfter = rt->pooledTargetCount();
    }));
    QVERIFY(empty);
    QCOMPARE(pooledAfter, pooledBefore);
}

void TestGlImageUpload::uploadCacheHitsOnSharedData()
{
    QImage image(16, 9, QImage::Format_RGBA8888);
    image.fill(QColor(10, 200, 30));
    // A copy of a QImage shares its data and its cacheKey; the conversion below makes new data
    // with a key of its own.
    const QImage sharedCopy = image;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);

    quint64 uploadsAfter[5] = {};
    QImage picture;
    QVERIFY(rt->exec([&] {
        QOpenGLExtraFunctions* f = rt->functions();
        const quint64 start = rt->uploadCacheUploadCount();
        GlTarget first = promoteImageToTargetCached(*rt, f, image, QSize());
        rt->releaseTarget(std::move(first));
        uploadsAfter[0] = rt->uploadCacheUploadCount() - start;
        GlTarget second = promoteImageToTargetCached(*rt, f, image, QSize());
        // Read from the second promotion, so the picture checked below is one drawn from a cache
        // hit.
        picture = readBack(second);
        rt->releaseTarget(std::move(second));
        uploadsAfter[1] = rt->uploadCacheUploadCount() - start;
        rt->textures().upload(f, sharedCopy);
        uploadsAfter[2] = rt->uploadCacheUploadCount() - start;
        rt->textures().upload(f, argb);
        uploadsAfter[3] = rt->uploadCacheUploadCount() - start;
        rt->textures().upload(f, argb);
        uploadsAfter[4] = rt->uploadCacheUploadCount() - start;
    }));
    QCOMPARE(uploadsAfter[0], quint64(1));
    QCOMPARE(uploadsAfter[1], quint64(1));
    QCOMPARE(uploadsAfter[2], quint64(1));
    QCOMPARE(uploadsAfter[3], quint64(2));
    QCOMPARE(uploadsAfter[4], quint64(2)); // the converted picture is found again by its own key
    QCOMPARE(picture.pixelColor(8, 4), QColor(10, 200, 30));
}

void TestGlImageUpload::uploadCacheEvictsLeastRecentlyUsed()
{
    std::vector<QImage> images;
    // One picture more than the 48 entries the cache is expected to hold, each with its own data
    // and key.
    for (int i = 0; i < 49; ++i) {
        QImage image(2, 2, QImage::Format_RGBA8888);
        image.fill(QColor(i, 0, 0));
        images.push_back(image);
    }

    std::vector<GLuint> textures;
    bool touchHit = false;
    qsizetype sizeAfterFill = -1;
    qsizetype sizeAfterEviction = -1;
    bool secondDeleted = false;
    bool firstAlive = false;
    bool firstStillCached = false;
    qsizetype sizeAfterDestroy = -1;
    bool firstDeletedByDestroy = false;
    QVERIFY(rt->exec([&] {
        QOpenGLExtraFunctions* f = rt->functions();
        // Entries left by earlier tests would count towards the 48 and upset the order of
        // eviction.
        rt->destroyImageUploadCache();
        for (int i = 0; i < 48; ++i)
            textures.push_back(rt->textures().upload(f, images[i]));
        sizeAfterFill = rt->uploadCacheSize();

        const quint64 uploads = rt->uploadCacheUploadCount();
        // This use makes picture 0 the newest and leaves picture 1 as the least recently used. The
        // same texture with an unchanged upload count proves a hit.
        touchHit = rt->textures().upload(f, images[0]) == textures[0] && rt->uploadCacheUploadCount() == uploads;
        textures.push_back(rt->textures().upload(f, images[48]));
        sizeAfterEviction = rt->uploadCacheSize();
        // glIsTexture tells whether the GL texture itself is gone, not just the cache entry.
        // Eviction by insertion order would have deleted texture 0 instead.
        secondDeleted = !f->glIsTexture(textures[1]);
        firstAlive = f->glIsTexture(textures[0]);
        // The one extra upload is picture 48; a second would mean that picture 0 had been dropped.
        firstStillCached
            = rt->textures().upload(f, images[0]) == textures[0] && rt->uploadCacheUploadCount() == uploads + 1;

        rt->destroyImageUploadCache();
        sizeAfterDestroy = rt->uploadCacheSize();
        firstDeletedByDestroy = !f->glIsTexture(textures[0]);
    }));
    QCOMPARE(sizeAfterFill, qsizetype(48));
    QVERIFY(std::all_of(textures.begin(), textures.end(), [](GLuint texture) { return texture != 0; }));
    QVERIFY(touchHit);
    QCOMPARE(sizeAfterEviction, qsizetype(48));
    QVERIFY(secondDeleted);
    QVERIFY(firstAlive);
    QVERIFY(firstStillCached);
    QCOMPARE(sizeAfterDestroy, qsizetype(0));
    QVERIFY(firstDeletedByDestroy);
}

// Package textures are the one flipped upload: their file's bottom row lands at t = 0.
// A premultiplied picture (a text raster) shown on several frames is converted and uploaded once, in
// a few entries of its own that leave the RGBA8888 ones alone; distinct rasters beyond them evict the
// oldest.
void TestGlImageUpload::convertedImageIsUploadedOnce()
{
    QImage premultiplied(64, 32, QImage::Format_ARGB32_Premultiplied);
    premultiplied.fill(QColor(200, 40, 90));
    qsizetype cachedBefore = 0;
    qsizetype cachedAfter = 0;
    quint64 uploads = 0;
    qsizetype convertedAfterRepeats = 0;
    qsizetype convertedAfterMany = 0;
    QImage picture;
    QVERIFY(rt->exec([&] {
        QOpenGLExtraFunctions* f = rt->functions();
        rt->destroyImageUploadCache();
        cachedBefore = rt->uploadCacheSize();
        const quint64 start = rt->uploadCacheUploadCount();
        // Three promotions of one picture must cost one upload. The last is read back, so a repeat
        // is shown to draw correctly.
        for (int i = 0; i < 3; ++i) {
            GlTarget target = promoteImageToTargetCached(*rt, f, premultiplied, QSize());
            if (i == 2)
                picture = readBack(target);
            rt->releaseTarget(std::move(target));
        }
        uploads = rt->uploadCacheUploadCount() - start;
        convertedAfterRepeats = rt->textures().convertedCount();
        // Each `other` has its own key, and there are two more of them than converted entries
        // allowed, so the count has to stop at the capacity.
        for (int i = 0; i < GlTextureCache::kConvertedCapacity + 2; ++i) {
            QImage other(8, 8, QImage::Format_ARGB32_Premultiplied);
            other.fill(QColor(i, 0, 0));
            rt->textures().upload(f, other);
        }
        convertedAfterMany = rt->textures().convertedCount();
        cachedAfter = rt->uploadCacheSize();
    }));
    QCOMPARE(uploads, quint64(1));
    QCOMPARE(convertedAfterRepeats, qsizetype(1));
    QCOMPARE(convertedAfterMany, qsizetype(GlTextureCache::kConvertedCapacity));
    QCOMPARE(cachedAfter, cachedBefore);
    QCOMPARE(picture.size(), QSize(64, 32));
    QVERIFY(isNear(picture.pixelColor(10, 20), QColor(200, 40, 90), 1));
}

void TestGlImageUpload::packageTextureIsFlipped()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The constructor leaves the pixels undefined, so all four are set. Four different colours
    // tell a vertical flip from a mirrored or rotated picture.
    QImage file(2, 2, QImage::Format_RGBA8888);
    file.setPixelColor(0, 0, Qt::red);
    file.setPixelColor(1, 0, Qt::green);
    file.setPixelColor(0, 1, Qt::blue);
    file.setPixelColor(1, 1, Qt::white);
    const QString path = dir.filePath(QStringLiteral("four.png"));
    QVERIFY(file.save(path));

    QImage packageRead;
    QImage frameRead;
    GLuint ids[2] = { 0, 0 };
    QVERIFY(rt->exec([&] {
        QOpenGLExtraFunctions* f = rt->functions();
        ids[0] = rt->textures().packageTexture(f, path);
        ids[1] = rt->textures().packageTexture(f, path);
        GlTarget target = rt->acquireTarget(2, 2);
        if (ids[0] && blitTextureToTarget(*rt, f, ids[0], target))
            packageRead = readBack(target);
        rt->releaseTarget(std::move(target));
        GlTarget frame = promoteImageToTarget(*rt, f, QImage(path), QSize());
        if (frame.isValid())
            frameRead = readBack(frame);
        rt->releaseTarget(std::move(frame));
    }));
    QVERIFY(ids[0] != 0);
    QCOMPARE(ids[1], ids[0]);
    // The file has red and green over blue and white. Flipped, its bottom row comes first, so (0,
    // 0) is blue and (1, 1) green; promoted as a frame, the same file keeps red and white there.
    QCOMPARE(packageRead.pixelColor(0, 0), QColor(Qt::blue));
    QCOMPARE(packageRead.pixelColor(1, 1), QColor(Qt::green));
    QCOMPARE(frameRead.pixelColor(0, 0), QColor(Qt::red));
    QCOMPARE(frameRead.pixelColor(1, 1), QColor(Qt::white));
}

void TestGlImageUpload::missingPackageTextureReportedOnce()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing.png"));
    // Starting from 1 shows that both calls really returned 0.
    GLuint ids[2] = { 1, 1 };
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    const bool ran = rt->exec([&] {
        ids[0] = rt->textures().packageTexture(rt->functions(), path);
        ids[1] = rt->textures().packageTexture(rt->functions(), path);
    });
    // Put back before the first check, because a failing check returns from the test and would
    // leave the handler installed.
    qInstallMessageHandler(previous);
    QVERIFY(ran);
    QCOMPARE(ids[0], GLuint(0));
    QCOMPARE(ids[1], GLuint(0));
    QCOMPARE(g_warnings, QStringList { QStringLiteral("GlRuntime: failed to load texture '%1'").arg(path) });
}

// The moc include that follows is needed because the Q_OBJECT class is declared in a source file
// and not in a header.
ORNIK_GL_TEST_MAIN(TestGlImageUpload)
#include "tst_glimageupload_gl.moc"
