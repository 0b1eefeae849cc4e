/*
 * Runs FFmpeg filters on small pictures in memory and compares the result byte for byte with the
 * same change made by Qt, or with the input where nothing may happen. An effect gets its filter
 * from a catalog package or from its own name and options, and the allowed ones in a list run
 * together as one graph. The cache tests count how many graphs were built under a clip key. The
 * refusal tests combine three signs: an unchanged picture, one warning and no event on a watched
 * folder. The packages are written and loaded once, before the other methods, which all rely on
 * them.
 */
#include "addons/EffectCatalog.h"
#include "render/EffectProcessor.h"
#include "render/FilterGraphCache.h"

#include "addons/TestPackageFiles.h"

#include "FolderWatch.h"
#include "WarningLog.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>


using namespace ornik;

Q_DECLARE_METATYPE(ornik::Effect)

namespace {

Effect filter(const QString& name, const QVariantMap& parameters = {}, const QString& catalogId = {})
{
    Effect effect;
    effect.name = name;
    effect.parameters = parameters;
    effect.catalogId = catalogId;
    return effect;
}

// Opaque pixels that all differ, so every flip shows.
QImage picture(QSize size = QSize(6, 4))
{
    // At the default size the values stay within 0 to 255: the last pixel (5, 3) is (200, 180,
    // 115). Red follows x and green follows y, so a horizontal and a vertical flip give different
    // bytes.
    QImage image(size, QImage::Format_RGBA8888);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(x, y, QColor(40 * x, 60 * y, 10 + 7 * x * y, 255));
    }
    return image;
}

// Size and format are compared first, so the buffers have equal meaning when their bytes are. RGBA
// rows take 4 bytes per pixel and need no padding, so no undefined bytes enter the comparison: 6x4
// gives 96 bytes.
bool sameBytes(const QImage& a, const QImage& b)
{
    return a.size() == b.size() && a.format() == b.format()
        && QByteArray(reinterpret_cast<const char*>(a.constBits()), a.sizeInBytes())
        == QByteArray(reinterpret_cast<const char*>(b.constBits()), b.sizeInBytes());
}


} // namespace

class TestEffectProcessor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(packages_.isValid());
        using test::writeEffectManifest;
        QVERIFY(writeEffectManifest(packages_.path(), "time_echo", { { "backend", "compositor" }, { "id", "time_echo" } }));
        // Names its filter directly, while the next package gives a template for the same flip, so
        // both ways of describing a filter are covered with one expected picture.
        QVERIFY(writeEffectManifest(packages_.path(), "lib_flip",
            { { "backend", "libav" }, { "id", "lib_flip" }, { "filterName", "hflip" } }));
        QVERIFY(writeEffectManifest(packages_.path(), "lib_template_flip",
            { { "backend", "libav" }, { "id", "lib_template_flip" }, { "graphTemplate", "hflip" } }));
        QVERIFY(writeEffectManifest(packages_.path(), "lib_blur",
            { { "backend", "libav" }, { "id", "lib_blur" }, { "graphTemplate", "gblur=sigma={{sigma}}" } }));
        QVERIFY(writeEffectManifest(packages_.path(), "lib_logo",
            { { "backend", "libav" }, { "id", "lib_logo" }, { "graphTemplate", "removelogo=filename={{mask}}" } }));
        QVERIFY(writeEffectManifest(packages_.path(), "compositor_fx", { { "backend", "compositor" }, { "id", "compositor_fx" } }));
        reloadEffectCatalog({ packages_.path() });
        // Checks every id now, because an id missing from the catalog falls back to the effect's
        // own name and a later failure would be harder to trace to the package.
        for (const char* id : { "time_echo", "lib_flip", "lib_template_flip", "lib_blur", "lib_logo", "compositor_fx" })
            QVERIFY2(effectDefForId(id), id);
    }

    void nothingToDo()
    {
        const QImage image = picture();
        // Equal cache keys mean that the very same image data came back: the picture was neither
        // copied nor sent through a graph. A comparison of bytes could not show that.
        QCOMPARE(EffectProcessor::applyEffects(image, {}, 0, {}).cacheKey(), image.cacheKey());
        QVERIFY(EffectProcessor::applyEffects(QImage(), { filter("hflip") }, 0, {}).isNull());
        // Empty filter texts build no graph; the time echo and compositor entries are skipped.
        const QList<Effect> skipped { filter({}), filter("ignored", {}, "time_echo"), filter("hflip", {}, "compositor_fx") };
        // The last effect in the list carries the name hflip, so the picture would be mirrored if
        // a compositor entry were run by its name.
        QCOMPARE(EffectProcessor::applyEffects(image, skipped, 0, {}).cacheKey(), image.cacheKey());
    }

    void libavCatalogEffectsRun()
    {
        // A package's filter name or its template makes the filter, whatever the effect's own name.
        const QImage image = picture();
        const QImage mirrored = image.mirrored(true, false);
        // The effect's own name is no FFmpeg filter, so a mirrored result can only come from the
        // package.
        QVERIFY(sameBytes(EffectProcessor::applyEffects(image, { filter("ignored", {}, "lib_flip") }, 0, {}), mirrored));
        QVERIFY(sameBytes(EffectProcessor::applyEffects(image, { filter({}, {}, "lib_template_flip") }, 0, {}), mirrored));
        // Two package flips and a plain vflip run as one graph.
        QVERIFY(sameBytes(EffectProcessor::applyEffects(image,
                              { filter({}, {}, "lib_flip"), filter("vflip"), filter({}, {}, "lib_template_flip") }, 0, {}),
            image.mirrored(false, true)));
        // The sigma parameter fills the placeholder in the template. The exact blur is left open;
        // it is enough that the picture changed.
        QVERIFY(!sameBytes(
            EffectProcessor::applyEffects(image, { filter({}, { { "sigma", 2 } }, "lib_blur") }, 0, {}), image));

        // A template goes through the same guard as project text: a file option is refused, logged once.
        QVERIFY(test::writeFile(packages_.filePath("media/logo.png"), QByteArray(64, 'x')));
        // Starts after the file was written, so the test's own write is not among the events.
        FolderWatch watch(packages_.filePath("media"), IN_OPEN | IN_ACCESS);
        WarningLog warnings(QStringLiteral("EffectCatalog: "));
        const Effect logo = filter({}, { { "mask", packages_.filePath("media/logo.png") } }, "lib_logo");
        // The refused effect was the only one, so the input has to come back with identical bytes.
        QVERIFY(sameBytes(EffectProcessor::applyEffects(image, { logo }, 0, {}), image));
        QCOMPARE(watch.events(), 0);
        QCOMPARE(warnings.messages().size(), 1);
    }

    void graphKeptPerClip()
    {
        // The graph under a key is built once and rebuilt when the effects or the picture size change.
        FilterGraphCache& cache = FilterGraphCache::instance();
        // The cache is one instance for the whole process and other methods use it too, so the
        // counts below are taken relative to its state at the start.
        const QImage image = picture();
        const QList<Effect> flip { filter("hflip") };
        const int before = cache.graphsBuilt();
        for (int frame = 0; frame < 3; ++frame)
            QVERIFY(sameBytes(EffectProcessor::applyEffects(image, flip, frame, {}, "clip_a"), image.mirrored(true, false)));
        // Three frames with the same key, effects and size share one graph.
        QCOMPARE(cache.graphsBuilt(), before + 1);
        const QList<Effect> brighter { filter("eq", { { "brightness", 0.2 } }) };
        const QImage first = EffectProcessor::applyEffects(image, brighter, 0, {}, "clip_a");
        // Another filter under the same key replaces the flip, which makes the second graph.
        QCOMPARE(cache.graphsBuilt(), before + 2);
        const QImage changed
            = EffectProcessor::applyEffects(image, { filter("eq", { { "brightness", 0.4 } }) }, 0, {}, "clip_a");
        // Only the option value differs, 0.4 instead of 0.2, and that alone needs a new graph. The
        // brighter pixel below shows that the new value was used and not the one from the graph
        // before.
        QCOMPARE(cache.graphsBuilt(), before + 3);
        QVERIFY(changed.pixelColor(0, 0).red() > first.pixelColor(0, 0).red());
        // Same key and same effects, but 8x8 instead of 6x4. A configured graph is tied to its
        // input size, so this is the fourth build.
        EffectProcessor::applyEffects(picture(QSize(8, 8)), { filter("eq", { { "brightness", 0.4 } }) }, 0, {}, "clip_a");
        QCOMPARE(cache.graphsBuilt(), before + 4);
        // Each FFmpeg run around a GPU step has a graph of its own; a refused text builds none and is
        // logged the first time only.
        WarningLog warnings(QStringLiteral("EffectCatalog: "));
        const QList<Effect> refused { filter("vidstabdetect", { { "result", packages_.filePath("media/out.trf") } }) };
        for (int frame = 0; frame < 3; ++frame)
            QVERIFY(sameBytes(EffectProcessor::applyEffects(image, refused, frame, {}, "clip_b"), image));
        QCOMPARE(warnings.messages().size(), 1);
        // Still four: the refused text was turned away before a graph was built, on each of the
        // three frames.
        QCOMPARE(cache.graphsBuilt(), before + 4);
        QVERIFY(!QFile::exists(packages_.filePath("media/out.trf")));
    }

    void flipsRunAsOneGraph()
    {
        const QImage image = picture();
        // A horizontal and a vertical flip together. Either one missing, or one applied twice,
        // would give other bytes.
        const QImage turned = image.mirrored(true, true);
        // Effects without a catalog id, or with one the catalog does not hold, bring their own filter.
        const QImage result = EffectProcessor::applyEffects(
            image, { filter("hflip"), filter({}), filter("vflip", {}, "not.in.catalog") }, 0, {});
        QVERIFY(sameBytes(result, turned));
        // The last argument lists the filters the graph may hold. The closing format filter has to
        // be in it too, although it only sets the output layout.
        QVERIFY(sameBytes(
            EffectProcessor::runFilterGraph(image, "[in] hflip,vflip,format=rgba [out]", { "hflip", "vflip", "format" }),
            turned));
        // A picture in another format goes in as RGBA.
        QVERIFY(sameBytes(EffectProcessor::applyEffects(image.convertToFormat(QImage::Format_ARGB32),
                              { filter("hflip"), filter("vflip") }, 0, {}),
            turned));
    }

    void scaleChangesSize()
    {
        // Goes from 6x4 to 12x2, wider but lower, so swapped or ignored options would show. The
        // output takes the size FFmpeg reports and not that of the input.
        const QImage result
            = EffectProcessor::applyEffects(picture(), { filter("scale", { { "w", 12 }, { "h", 2 } }) }, 0, {});
        QCOMPARE(result.size(), QSize(12, 2));
        QCOMPARE(result.format(), QImage::Format_RGBA8888);
    }

    // Four threads with 50 frames each make 200 calls under one key. The threads only count
    // mismatches, and the comparison follows after the join, on the thread that runs the test. The
    // join also has to come first because the threads use the local pictures by reference.
    void oneKeyFromSeveralThreads()
    {
        // A graph in use is not shared: each thread gets the right picture.
        const QImage image = picture(QSize(40, 30));
        const QImage mirrored = image.mirrored(true, false);
        std::atomic<int> wrong { 0 };
        std::vector<std::thread> threads;
        for (int i = 0; i < 4; ++i) {
            threads.emplace_back([&] {
                for (int frame = 0; frame < 50; ++frame) {
                    if (!sameBytes(EffectProcessor::applyEffects(image, { filter("hflip") }, frame, {}, "shared"), mirrored))
                        ++wrong;
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        QCOMPARE(wrong.load(), 0);
    }

    // Both filters are allowed and their options are numbers, so the texts pass the check. They
    // fail later, when FFmpeg sets them up: a 100x100 crop does not fit a 6x4 picture, and a blur
    // sigma cannot be negative.
    void failingGraphKeepsPicture_data()
    {
        QTest::addColumn<QList<Effect>>("effects");
        // Texts the guard lets through that FFmpeg cannot configure.
        QTest::newRow("crop larger than the picture") << QList<Effect> { filter("crop", { { "w", 100 }, { "h", 100 } }) };
        QTest::newRow("value out of range") << QList<Effect> { filter("gblur", { { "sigma", -5 } }) };
    }
    void failingGraphKeepsPicture()
    {
        QFETCH(QList<Effect>, effects);
        const QImage image = picture();
        WarningLog warnings(QString {});
        QVERIFY(sameBytes(EffectProcessor::applyEffects(image, effects, 0, {}), image));
        // A graph that cannot be configured gives back the input and leaves no warning in this
        // log, unlike a refused text, which is reported.
        QCOMPARE(warnings.messages(), QStringList());
    }

    // Each row has to be turned away as text. Several use FFmpeg's own syntax: a comma starts
    // another filter, a colon ends an option, so "1:enable=0" would be read as brightness=1 and a
    // second option, and square brackets mark a link label. Other rows name a file, a source
    // without input, or a filter or option that does not exist.
    void projectFilterTextStaysOneFilter_data()
    {
        QTest::addColumn<QList<Effect>>("effects");
        // Only the path is needed here; the test method writes the file before it starts to watch.
        const QString media = packages_.filePath("media/clip.mp4");
        QTest::newRow("graph syntax in the name") << QList<Effect> { filter("hflip,vflip") };
        QTest::newRow("movie opening a file") << QList<Effect> { filter("movie", { { "filename", media } }) };
        QTest::newRow("zmq") << QList<Effect> { filter("zmq") };
        QTest::newRow("option added through a value") << QList<Effect> { filter("eq", { { "brightness", "1:enable=0" } }) };
        QTest::newRow("label in a value") << QList<Effect> { filter("eq", { { "brightness", "[x]" } }) };
        QTest::newRow("file key") << QList<Effect> { filter("drawtext", { { "textfile", media } }) };
        QTest::newRow("subtitles") << QList<Effect> { filter("subtitles", { { "f", media } }) };
        QTest::newRow("source") << QList<Effect> { filter("testsrc") };
        QTest::newRow("unknown filter") << QList<Effect> { filter("nosuchfilter") };
        QTest::newRow("unknown option") << QList<Effect> { filter("hflip", { { "nosuchoption", 1 } }) };
        // A real FFmpeg filter that opens no file. It is refused because it is not among the
        // allowed ones, so being harmless to the file system is not enough.
        QTest::newRow("filter off the list") << QList<Effect> { filter("reverse") };
        QTest::newRow("text value where a number goes") << QList<Effect> { filter("scale", { { "w", "wide" } }) };
        QTest::newRow("removelogo reading an image") << QList<Effect> { filter("removelogo", { { "f", media } }) };
        QTest::newRow("curves reading a preset file") << QList<Effect> { filter("curves", { { "psfile", media } }) };
        QTest::newRow("other letter case") << QList<Effect> { filter("HFLIP") };
    }
    void projectFilterTextStaysOneFilter()
    {
        QFETCH(QList<Effect>, effects);
        // Written for each row and before the watch starts, so the file exists to be opened and
        // its creation is not counted.
        QVERIFY(test::writeFile(packages_.filePath("media/clip.mp4"), QByteArray(64, 'x')));
        const QImage image = picture();
        FolderWatch watch(packages_.filePath("media"), IN_OPEN | IN_ACCESS);
        QVERIFY(watch.isValid());
        WarningLog warnings(QStringLiteral("EffectCatalog: "));
        QVERIFY(sameBytes(EffectProcessor::applyEffects(image, effects, 0, {}), image));
        // Read before the test opens the file itself; the call also empties the queue, so the
        // later count holds only that open.
        QCOMPARE(watch.events(), 0);
        QCOMPARE(warnings.messages().size(), 1);
        // The watch does see an open.
        QFile opened(packages_.filePath("media/clip.mp4"));
        // Control for the zero above: if the folder were not being watched, every row would pass
        // that check, so the test opens the file once and expects an event.
        QVERIFY(opened.open(QIODevice::ReadOnly));
        QVERIFY(watch.events() > 0);
    }

    // Counterpart to the refusals: the filter that was refused with a bad value in the rows above
    // has to run with a plain number. Pixel (0, 0) has red 0, so the brightness step must lift it.
    void allowedFilterStillRuns()
    {
        const QImage image = picture();
        const QImage result = EffectProcessor::applyEffects(image, { filter("eq", { { "brightness", 0.1 } }) }, 0, {});
        QCOMPARE(result.size(), image.size());
        QVERIFY(!sameBytes(result, image));
        QVERIFY(result.pixelColor(0, 0).red() > image.pixelColor(0, 0).red());
    }

    void configuredGraphHoldsOnlyItsFilters()
    {
        // These calls hand over graph text directly. The allowed names are compared with what the
        // configured graph really contains, and here hflip is not in the list, so the input comes
        // back.
        const QImage image = picture();
        // A filter outside the batch, and a second source, discard the graph.
        QVERIFY(sameBytes(EffectProcessor::runFilterGraph(image, "[in] hflip,format=rgba [out]", { "format" }), image));
        QVERIFY(sameBytes(EffectProcessor::runFilterGraph(image,
                              "[in] hflip [a]; color=c=red:s=6x4 [b]; [a][b] overlay,format=rgba [out]",
                              { "hflip", "overlay", "format" }),
            image));
        // Conversions FFmpeg inserts are allowed: hqx takes BGRA only.
        const QImage scaled = EffectProcessor::runFilterGraph(image, "[in] hqx,format=rgba [out]", { "hqx", "format" });
        // The filter enlarges three times by default, so 6x4 becomes 18x12. That size proves that
        // the graph ran and was not discarded because of the inserted conversion.
        QCOMPARE(scaled.size(), image.size() * 3);
    }

private:
    // Holds the packages and also the media folder that the watches observe. It lives as long as
    // the test object, so the catalog's files stay in place for every method.
    QTemporaryDir packages_;
};

QTEST_MAIN(TestEffectProcessor)
#include "tst_effectprocessor.moc"
