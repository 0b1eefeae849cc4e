/*
 * Requests pictures from the four image providers directly, without a QML engine, and checks size,
 * format and content. One provider reads files and resources and can cut a tile from a filmstrip,
 * two hand out pictures held in static stores, and one draws text style cards. The fixtures are
 * generated media whose colours identify each tile. Because the stores are shared by the whole
 * process, cleanup empties them after each test. The last test reads through all four providers on
 * several threads while the stores are being rewritten.
 */
#include "clippreview/ClipPreviewImageStore.h"
#include "providers/ClipPreviewImageProvider.h"
#include "providers/OrnikImageProvider.h"
#include "providers/SegmentImageProvider.h"
#include "providers/SegmentImageStore.h"
#include "providers/TextStylePreviewImageProvider.h"

#include "TestMedia.h"

#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

// Colours of the strip's eight 120 x 68 tiles, left to right.
const QList<QColor> kTileColours = { QColor(255, 0, 0),   QColor(0, 255, 0),   QColor(0, 0, 255),
                                     QColor(255, 255, 0), QColor(255, 0, 255), QColor(0, 255, 255),
                                     QColor(255, 255, 255), QColor(0, 0, 0) };

// A filmstrip as the thumbnail cache writes them: a 960 x 68 JPEG of eight tiles.
QString stripFixture()
{
    QStringList args;
    // One input per colour: name() gives "#ff0000", and mid(1) drops the hash, so the first source
    // reads color=c=0xff0000:s=120x68:d=1.
    for (const QColor& colour : kTileColours)
        args << "-f" << "lavfi" << "-i" << QStringLiteral("color=c=0x%1:s=120x68:d=1").arg(colour.name().mid(1));
    // hstack joins the inputs in the order given, so tile n has colour n and the width is 8 x 120
    // = 960.
    args << "-filter_complex" << "hstack=inputs=8" << "-frames:v" << "1";
    return TestMedia::make(QStringLiteral("provider-strip-960x68.jpg"), args);
}

QString picture(const QString& fileName, const QString& source)
{
    return TestMedia::make(fileName, { "-f", "lavfi", "-i", source, "-frames:v", "1" });
}

// The id the "ornik" provider gets for a path and an optional query.
QString ornikId(const QString& path, const QString& query = QString())
{
    // The path's own slashes and question marks are encoded, so the first plain "?" in the id
    // starts the query: "/a?b" becomes "%2Fa%3Fb". The query is appended unencoded.
    return QString::fromLatin1(QUrl::toPercentEncoding(path)) + query;
}

bool near(QColor a, QColor b)
{
    // JPEG compression shifts flat colours a little; the tile colours differ by 255 in at least
    // one channel, so 40 cannot mix two of them up.
    constexpr int kTolerance = 40; // JPEG
    return std::abs(a.red() - b.red()) <= kTolerance && std::abs(a.green() - b.green()) <= kTolerance
        && std::abs(a.blue() - b.blue()) <= kTolerance;
}

// Every pixel equals the first.
bool isUniform(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    // Needs an image with at least one pixel; the caller in the threaded test checks the size
    // before it gets here.
    const QRgb first = argb.pixel(0, 0);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (row[x] != first)
                return false;
        }
    }
    return true;
}

// Reads the scan lines as QRgb without converting, so the image must be in a 32-bit ARGB format;
// textStyleCards compares the format before calling this.
bool hasVisiblePixel(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) > 0)
                return true;
        }
    }
    return false;
}

// Columns from the first to the last holding a visible pixel; 0 for a clear image.
int inkWidth(const QImage& image)
{
    // Both limits start outside the image on the wrong side, so the first visible pixel sets them
    // both. If none is found right stays -1, below left, and the result is 0.
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    // Both end columns count: ink from column 3 to column 7 is 5 wide.
    return right < left ? 0 : right - left + 1;
}

QImage solid(const QSize& size, QImage::Format format, QColor colour)
{
    QImage image(size, format);
    image.fill(colour);
    return image;
}

} // namespace

class TestProviders : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Path of the filmstrip, made once in initTestCase and only read afterwards, also by the
    // threads of the last test.
    QString strip;

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        strip = stripFixture();
        QVERIFY(!strip.isEmpty());
    }

    // Runs after every test function and data row. The stores are static, so a picture left behind
    // would break the tests that begin with an empty store.
    void cleanup()
    {
        SegmentImageStore::clear();
        ClipPreviewImageStore::clear();
    }

    void ornikStripTiles_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("expectedSize");
        QTest::addColumn<int>("tile"); // colour of the result's left and right edges; -1: the whole strip

        QTest::newRow("last tile") << "?frame=7&count=8" << QSize() << QSize(120, 68) << 7;
        // Frame numbers beyond the strip are clamped: 9 of 8 becomes index 7.
        QTest::newRow("past the end is the last tile") << "?frame=9&count=8" << QSize() << QSize(120, 68) << 7;
        QTest::newRow("third tile") << "?frame=2&count=8" << QSize() << QSize(120, 68) << 2;
        // Text that is no number counts as frame 0, whereas a readable but negative frame, as in
        // the next row, turns tiling off and yields the whole strip.
        QTest::newRow("unreadable frame reads 0") << "?frame=x&count=8" << QSize() << QSize(120, 68) << 0;
        QTest::newRow("frame -1") << "?frame=-1&count=8" << QSize() << QSize(960, 68) << -1;
        QTest::newRow("count 0") << "?frame=3&count=0" << QSize() << QSize(960, 68) << -1;
        QTest::newRow("no query") << "" << QSize() << QSize(960, 68) << -1;
        // A requested size counts only when both sides are positive; with a zero width the tile
        // keeps its 120 x 68.
        QTest::newRow("0 x 100 does not scale") << "?frame=1&count=8" << QSize(0, 100) << QSize(120, 68) << 1;
        // The tile is scaled to cover the box, so the larger ratio wins: 60/68 against 60/120
        // gives 120 x 60/68 = 105.9, cut to 105, by 60. Nothing is cropped to the box.
        QTest::newRow("60 x 60 covers the box") << "?frame=1&count=8" << QSize(60, 60) << QSize(105, 60) << 1;
        // Here the width decides: 480/960 = 0.5 is more than 10/68, so the height becomes 34 and
        // exceeds the 10 asked for.
        QTest::newRow("whole strip covers 480 x 10") << "" << QSize(480, 10) << QSize(480, 34) << -1;
    }

    void ornikStripTiles()
    {
        QFETCH(QString, query);
        QFETCH(QSize, requested);
        QFETCH(QSize, expectedSize);
        QFETCH(int, tile);
        OrnikImageProvider provider;
        QSize size;
        const QImage image = provider.requestImage(ornikId(strip, query), &size, requested);
        QCOMPARE(image.size(), expectedSize);
        QCOMPARE(size, expectedSize);
        QCOMPARE(image.format(), QImage::Format_RGB32);
        const int middle = image.height() / 2;
        if (tile >= 0) {
            // Sampling close to both edges catches a crop that is shifted or too wide, as a
            // neighbouring tile's colour would show there; the centre alone would miss it.
            QVERIFY(near(image.pixelColor(2, middle), kTileColours.at(tile)));
            QVERIFY(near(image.pixelColor(image.width() - 3, middle), kTileColours.at(tile)));
        } else {
            // The uncut strip runs from the first colour, red, to the last, black.
            QVERIFY(near(image.pixelColor(2, middle), kTileColours.first()));
            QVERIFY(near(image.pixelColor(image.width() - 3, middle), kTileColours.last()));
        }
    }

    void ornikNarrowImageIsWhole()
    {
        const QString narrow = dir.filePath(QStringLiteral("narrow.png"));
        QVERIFY(solid(QSize(5, 4), QImage::Format_RGB32, Qt::red).save(narrow));
        OrnikImageProvider provider;
        // Eight tiles of a 5 pixel wide image would be 5 / 8 = 0 whole pixels each, so the
        // provider gives up tiling and returns all of it.
        QCOMPARE(provider.requestImage(ornikId(narrow, "?frame=3&count=8"), nullptr, QSize()).size(), QSize(5, 4));
    }

    void ornikFailures_data()
    {
        QTest::addColumn<QString>("id");
        QFile text(dir.filePath(QStringLiteral("notes.png")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a picture\n");
        text.close();

        QTest::newRow("missing file") << ornikId(dir.filePath(QStringLiteral("missing.png")));
        QTest::newRow("file that is no image") << ornikId(text.fileName());
        // The id has a valid query but nothing in front of it, so there is no file to open.
        QTest::newRow("empty path") << QStringLiteral("?frame=1&count=8");
        QTest::newRow("empty id") << QString();
        QTest::newRow("missing resource") << ornikId(QStringLiteral(":/app/missing.png"));
    }

    void ornikFailures()
    {
        QFETCH(QString, id);
        OrnikImageProvider provider;
        // Starts at a valid size because a default QSize is already (-1, -1), and a provider that
        // never wrote to it would pass unnoticed.
        QSize size(5, 5);
        QVERIFY(provider.requestImage(id, &size, QSize(60, 60)).isNull());
        QCOMPARE(size, QSize(-1, -1));
        // The size pointer is optional, so a failing request must cope with null as well.
        QVERIFY(provider.requestImage(id, nullptr, QSize()).isNull());
    }

    void ornikFormatsAndResources_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("expectedSize");
        QTest::addColumn<QImage::Format>("expectedFormat");

        // Pictures with an alpha channel come back as premultiplied ARGB and the opaque JPEG as
        // RGB32, whatever format the decoder produced.
        QTest::newRow("PNG with alpha")
            << picture(QStringLiteral("provider-alpha-32x16.png"), QStringLiteral("color=c=red@0.5:s=32x16,format=rgba"))
            << QSize(32, 16) << QImage::Format_ARGB32_Premultiplied;
        QTest::newRow("JPEG") << picture(QStringLiteral("provider-64x36.jpg"), QStringLiteral("testsrc2=s=64x36"))
                              << QSize(64, 36) << QImage::Format_RGB32;
        QTest::newRow("resource") << ":/app/ornik.png" << QSize(128, 128) << QImage::Format_ARGB32_Premultiplied;
        // QImage opens resources only by ":/": the URL forms are turned into it.
        QTest::newRow("qrc URL") << "qrc:/app/ornik.png" << QSize(128, 128) << QImage::Format_ARGB32_Premultiplied;
        QTest::newRow("qrc URL, empty authority")
            << "qrc:///app/ornik.png" << QSize(128, 128) << QImage::Format_ARGB32_Premultiplied;
    }

    void ornikFormatsAndResources()
    {
        QFETCH(QString, path);
        QFETCH(QSize, expectedSize);
        QFETCH(QImage::Format, expectedFormat);
        QVERIFY(!path.isEmpty());
        OrnikImageProvider provider;
        QSize size;
        const QImage image = provider.requestImage(ornikId(path), &size, QSize());
        QCOMPARE(image.size(), expectedSize);
        QCOMPARE(size, expectedSize);
        QCOMPARE(image.format(), expectedFormat);
    }

    void segmentServesTheStore()
    {
        SegmentImageProvider provider;
        QSize size(5, 5);
        // The part after "?" does not select anything, so both ids fail alike while the store is
        // empty.
        for (const QString id : { "frame", "frame?rev=3" }) {
            QVERIFY(provider.requestImage(id, &size, QSize()).isNull());
            QCOMPARE(size, QSize(-1, -1));
        }
        // No mask covers nothing: a clear pixel, not a failed request.
        const QImage noMask = provider.requestImage(QStringLiteral("mask?rev=1"), &size, QSize());
        QCOMPARE(noMask.size(), QSize(1, 1));
        QCOMPARE(size, QSize(1, 1));
        QCOMPARE(qAlpha(noMask.pixel(0, 0)), 0);

        SegmentImageStore::setFrame(solid(QSize(200, 100), QImage::Format_RGB888, Qt::red));
        SegmentImageStore::setMask(solid(QSize(100, 100), QImage::Format_Grayscale8, Qt::white));
        QImage frame = provider.requestImage(QStringLiteral("frame?rev=3"), &size, QSize());
        // Without a requested size the stored picture is returned as it is, still RGB888.
        QCOMPARE(frame, SegmentImageStore::frame());
        QCOMPARE(size, QSize(200, 100));
        // Fitted inside the box, no format change.
        frame = provider.requestImage(QStringLiteral("frame?rev=4"), &size, QSize(50, 50));
        // The smaller ratio wins here, unlike in the file provider: 50/200 = 0.25 against 50/100
        // gives 50 x 25, which stays within the box.
        QCOMPARE(frame.size(), QSize(50, 25));
        QCOMPARE(size, QSize(50, 25));
        QCOMPARE(frame.format(), QImage::Format_RGB888);
        // A height of 0 makes the box unusable, so the mask is returned unscaled rather than
        // fitted to a width of 40.
        const QImage mask = provider.requestImage(QStringLiteral("mask"), &size, QSize(40, 0));
        QCOMPARE(mask, SegmentImageStore::mask());
        QCOMPARE(mask.format(), QImage::Format_Grayscale8);

        QVERIFY(provider.requestImage(QStringLiteral("other"), &size, QSize()).isNull());
        QCOMPARE(size, QSize(-1, -1));
        // The name has to match in full; beginning with "frame" is not enough.
        QVERIFY(provider.requestImage(QStringLiteral("frames"), nullptr, QSize()).isNull());

        SegmentImageStore::clear();
        // After clearing, the two ids differ again as they did at the start: the frame request
        // fails, while the mask request gives one clear pixel.
        QVERIFY(provider.requestImage(QStringLiteral("frame"), nullptr, QSize()).isNull());
        QCOMPARE(qAlpha(provider.requestImage(QStringLiteral("mask"), nullptr, QSize()).pixel(0, 0)), 0);
    }

    void clipPreviewServesTheStoreForAnyId()
    {
        ClipPreviewImageProvider provider;
        QSize size(5, 5);
        QVERIFY(provider.requestImage(QStringLiteral("frame?rev=1"), &size, QSize()).isNull());
        QCOMPARE(size, QSize(-1, -1));

        ClipPreviewImageStore::setFrame(solid(QSize(64, 36), QImage::Format_RGBA8888, Qt::green));
        // The id is ignored altogether, even when empty, so only the store's content decides the
        // result.
        for (const QString id : { "frame?rev=2", "", "anything" }) {
            QCOMPARE(provider.requestImage(id, &size, QSize()), ClipPreviewImageStore::frame());
            QCOMPARE(size, QSize(64, 36));
        }
        // 64 x 36 in a 32 x 32 box is halved to 32 x 18, and the RGBA8888 format survives the
        // scaling.
        const QImage fitted = provider.requestImage(QStringLiteral("frame"), &size, QSize(32, 32));
        QCOMPARE(fitted.size(), QSize(32, 18));
        QCOMPARE(fitted.format(), QImage::Format_RGBA8888);

        ClipPreviewImageStore::clear();
        QVERIFY(provider.requestImage(QStringLiteral("frame"), &size, QSize()).isNull());
        QCOMPARE(size, QSize(-1, -1));
    }

    // Each side falls back on its own: a width that is not positive becomes 240, a height that is
    // not positive becomes 108. In the "height only" row, -1 x 54 therefore gives 240 x 54, with
    // no attempt to keep the proportions.
    void textStyleCards_data()
    {
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("expectedSize");
        QTest::newRow("no size") << QSize() << QSize(240, 108);
        QTest::newRow("width only") << QSize(480, 0) << QSize(480, 108);
        QTest::newRow("height only") << QSize(-1, 54) << QSize(240, 54);
        QTest::newRow("both") << QSize(120, 60) << QSize(120, 60);
    }

    void textStyleCards()
    {
        QFETCH(QSize, requested);
        QFETCH(QSize, expectedSize);
        TextStylePreviewImageProvider provider;
        QSize size;
        // Unlike the file provider, this one gives exactly the requested size, since the card is
        // drawn to measure and not scaled from a picture.
        const QImage card = provider.requestImage(QStringLiteral("title"), &size, requested);
        QCOMPARE(card.size(), expectedSize);
        QCOMPARE(size, expectedSize);
        QCOMPARE(card.format(), QImage::Format_ARGB32_Premultiplied);
        QVERIFY(hasVisiblePixel(card));
        QCOMPARE(card.pixelColor(0, 0).alpha(), 0); // the sample text does not fill the card
    }

    // Each card reads its preset's own name: the one-word "Title" in a small part of its card, the
    // two words of "Sentence background" in a wider run, neither a sentence wrapped across the card.
    void textStyleCardsShowTheirPresetsName()
    {
        TextStylePreviewImageProvider provider;
        const QImage title = provider.requestImage(QStringLiteral("title"), nullptr, QSize(240, 108));
        const QImage sentence = provider.requestImage(QStringLiteral("sentence-background"), nullptr, QSize(240, 108));
        const int titleInk = inkWidth(title);
        // The limit of 120 is half the card's width, which a single short word stays below and a
        // line of sample text would not.
        QVERIFY2(titleInk > 0 && titleInk < 120, qPrintable(QString::number(titleInk)));
        // The margin of 40 pixels keeps small differences in font metrics from deciding the
        // comparison.
        QVERIFY2(inkWidth(sentence) > titleInk + 40,
                 qPrintable(QStringLiteral("%1 against %2").arg(inkWidth(sentence)).arg(titleInk)));
    }

    void textStyleUnknownPresetFails()
    {
        TextStylePreviewImageProvider provider;
        QSize size;
        // Preset ids are matched exactly: case counts, and a query is not stripped, so "title?x=1"
        // fails although "title" exists.
        for (const QString id : { "nope", "", "Title", "title?x=1" }) {
            QVERIFY(provider.requestImage(id, &size, QSize()).isNull());
            QCOMPARE(size, QSize(-1, -1));
        }
    }

    // Image loaders on eight threads while the GUI thread keeps replacing the stored pictures: every
    // picture handed out is one that was stored, whole.
    void concurrentRequestsSeeWholePictures()
    {
        constexpr int kThreads = 8;
        constexpr int kColours = 16;
        // Picture k is (40 + k) x 30, all of colour k.
        const auto colourOf = [](int k) { return QColor::fromHsv(k * 360 / kColours, 255, 255); };
        const auto pictureOf = [&](int k) { return solid(QSize(40 + k, 30), QImage::Format_RGB32, colourOf(k)); };
        const auto isStored = [&](const QImage& image) {
            // The width tells which picture this claims to be, and height and colour must then
            // agree. A width of 43 means k = 3, so a picture mixed from two stores' writes fails
            // on colour or uniformity. The range and size tests come first, so a null image never
            // reaches the pixel access.
            const int k = image.width() - 40;
            return k >= 0 && k < kColours && image.height() == 30 && isUniform(image)
                && image.pixel(0, 0) == colourOf(k).rgb();
        };
        // All three stores are filled before a thread starts; an empty one would return a null
        // image or the clear mask pixel and count as a failure.
        SegmentImageStore::setFrame(pictureOf(0));
        SegmentImageStore::setMask(pictureOf(1));
        ClipPreviewImageStore::setFrame(pictureOf(2));

        std::atomic<bool> stop{false};
        std::atomic<int> failures{0};
        std::atomic<int> requests{0};
        const QString stripTile = ornikId(strip, "?frame=3&count=8");
        // std::thread, whose start and join ThreadSanitizer sees (QThread's are not).
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            // t is copied because the loop changes it while threads run. Everything else is
            // captured by reference, so these locals must outlive the threads, which the joins
            // below ensure.
            threads.emplace_back([&, t] {
                // Each thread has its own providers, which leaves the stores and whatever the
                // providers share internally as the common state under test.
                OrnikImageProvider ornik;
                SegmentImageProvider segment;
                ClipPreviewImageProvider clipPreview;
                TextStylePreviewImageProvider textStyle;
                // At least four rounds run even if stop is already set, so every thread reaches
                // the branch for i % 4 == t % 4 once or more.
                for (int i = 0; !stop.load() || i < 4; ++i) {
                    const QString rev = QStringLiteral("?rev=%1").arg(i);
                    bool ok = isStored(segment.requestImage(QStringLiteral("frame") + rev, nullptr, QSize()));
                    ok = ok && isStored(segment.requestImage(QStringLiteral("mask") + rev, nullptr, QSize()));
                    ok = ok && isStored(clipPreview.requestImage(rev, nullptr, QSize()));
                    // Decoding and text drawing are slow, so a thread does them in one round out
                    // of four, staggered by its number: thread 5 takes rounds 1, 5, 9 and so on.
                    if (i % 4 == t % 4) {
                        ok = ok && ornik.requestImage(stripTile, nullptr, QSize()).size() == QSize(120, 68);
                        ok = ok && textStyle.requestImage(QStringLiteral("title"), nullptr, QSize()).size()
                                       == QSize(240, 108);
                    }
                    // Failures are counted and compared after the join, because a QVERIFY in here
                    // would only return from the lambda and let the test go on.
                    if (!ok)
                        ++failures;
                    ++requests;
                }
            });
        }
        QElapsedTimer elapsed;
        elapsed.start();
        // Ends only when 1.5 seconds have passed and 200 requests are done, so a slow,
        // instrumented build still gets enough overlap between reads and writes.
        for (int k = 0; elapsed.elapsed() < 1500 || requests.load() < 200; ++k) {
            SegmentImageStore::setFrame(pictureOf(k % kColours));
            // The offsets 5 and 9 keep the three stores on different pictures at each step; with k
            // = 12 they hold 12, 1 and 5.
            SegmentImageStore::setMask(pictureOf((k + 5) % kColours));
            ClipPreviewImageStore::setFrame(pictureOf((k + 9) % kColours));
        }
        // Has to come before the joins, as the threads loop until they see it; the failure count
        // is final only once all have ended.
        stop.store(true);
        for (std::thread& thread : threads)
            thread.join();
        QCOMPARE(failures.load(), 0);
    }
};

QTEST_MAIN(TestProviders)
#include "tst_providers.moc"
