/*
 * Checks the effect catalog from effect.json packages in temporary folders through lookup and
 * parameter merging to the filter text built for an effect, or refused. initTestCase() points HOME
 * and ORNIK_EFFECTS_DIR into home_ before the catalog is first used, which the first test depends
 * on. The catalog is shared by the whole process and outlives a test, so tests that need certain
 * packages write them below dir_ and reload it themselves. The filter text tests use hand-built
 * entries instead, and the last test reads from several threads during reloads.
 */
#include "addons/EffectCatalog.h"

#include "addons/CatalogTestFiles.h"
#include "AllocationCounter.h"

#include <QJsonArray>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

using namespace ornik;

// QTest::addColumn and QFETCH need their types known to Qt's meta-type system. The macro has to
// stand outside any namespace, hence the full names.
Q_DECLARE_METATYPE(ornik::Effect)
Q_DECLARE_METATYPE(ornik::EffectPresetEntry)

namespace {

// An empty category or an order of 0 is left out of the manifest, so the catalog has to cope with
// the missing key.
QJsonObject compositorEffect(const QString& id, const QString& category = {}, int order = 0)
{
    QJsonObject object { { "backend", "compositor" }, { "id", id } };
    if (!category.isEmpty())
        object.insert("category", category);
    if (order)
        object.insert("order", order);
    return object;
}

Effect effect(const QString& name, const QVariantMap& parameters = {}, const QString& catalogId = {})
{
    Effect e;
    e.name = name;
    e.parameters = parameters;
    e.catalogId = catalogId;
    return e;
}

// A graphTemplate is the whole filter text with {{key}} placeholders; without one the text is
// filterName followed by key=value pairs.
EffectPresetEntry libavEntry(const QString& filterName, const QString& graphTemplate = {})
{
    EffectPresetEntry entry;
    entry.id = QStringLiteral("fx");
    entry.filterName = filterName;
    entry.graphTemplate = graphTemplate;
    return entry;
}

// The default is a number even for a switch; isBool makes the resolved value true or false.
EffectParamSpec numberSpec(const QString& key, double defaultValue, bool isBool = false)
{
    return { key, key, 0.0, 10.0, defaultValue, isBool };
}

} // namespace

class TestEffectCatalog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    // QTest runs the slots in the order declared here, so this one has to stay ahead of any test
    // that touches the catalog.
    void firstUseReadsDefaultFolders();
    void emptyCatalog();
    void categories();
    void lookupAndReload();
    void resolvedParameters();
    void filterText_data();
    void filterText();
    void unsafeFilterText_data();
    void unsafeFilterText();
    void readersDuringReloads();

private:
    QString writePackage(const QString& relativeDir, const QJsonObject& manifest);

    // Lives as long as the test object, because the environment variables keep pointing into it.
    QTemporaryDir home_;
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestEffectCatalog::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(home_.isValid());
    qputenv("HOME", QFile::encodeName(home_.path()));
    // The package sits one level below the folder that the variable names.
    QVERIFY(test::writeJson(home_.filePath("env/first/pkg"), "effect.json", compositorEffect("from_env")));
    qputenv("ORNIK_EFFECTS_DIR", QFile::encodeName(home_.filePath("env/first")));
}

// QTest calls this before each test function and each data row. Replacing dir_ deletes the
// previous folder, while a catalog built from it stays loaded until the next reload.
void TestEffectCatalog::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

// Returns the full path of the package folder. It aborts through qFatal because QVERIFY returns
// without a value and so can't be used in a function that returns one.
QString TestEffectCatalog::writePackage(const QString& relativeDir, const QJsonObject& manifest)
{
    const QString path = dir_->filePath(relativeDir);
    if (!test::writeJson(path, "effect.json", manifest))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestEffectCatalog::firstUseReadsDefaultFolders()
{
    // Runs first: nothing has built the catalog yet.
    QCOMPARE(effectPresetIds(), QStringList { "from_env" });
    QVERIFY(effectDefForId("from_env"));
}

void TestEffectCatalog::emptyCatalog()
{
    // The given folders replace the default ones instead of adding to them, so "from_env" is gone
    // afterwards.
    reloadEffectCatalog({ dir_->path() });
    QVERIFY(effectCatalog().isEmpty());
    QVERIFY(!effectDefForId("from_env"));
    // These four categories are listed in this order even when no effect uses them.
    const QList<QPair<QString, QString>> expected {
        { "glitch", "Glitch & Distortion" },
        { "retro", "Retro / Analog" },
        { "dreamy", "Dreamy & Stylish" },
        { "impact", "Impact" },
    };
    QCOMPARE(effectCategories(), expected);

    // An empty list means the default folders again.
    reloadEffectCatalog({});
    QCOMPARE(effectPresetIds(), QStringList { "from_env" });
}

void TestEffectCatalog::categories()
{
    writePackage("p/a", compositorEffect("a", "blurs", 3));
    writePackage("p/b", compositorEffect("b", "blurs_distortions", 3));
    writePackage("p/c", compositorEffect("c", "film_grain", 4));
    writePackage("p/d", compositorEffect("d", "other", 2));
    writePackage("p/e", compositorEffect("e", "zeta", 1));
    writePackage("p/f", compositorEffect("f", "Retro", 0));
    writePackage("p/g", compositorEffect("g", "Funny", 5));
    reloadEffectCatalog({ dir_->filePath("p") });

    const QList<QPair<QString, QString>> categories = effectCategories();
    // The four fixed categories come first. "Retro" of package f counts as the fixed "retro", so
    // seven packages add only six categories: 4 + 6 = 10.
    const QList<QPair<QString, QString>> extra = categories.mid(4);
    // Sorted by the order of their effects: zeta 1, other 2, both blurs 3, film_grain 4, funny 5.
    // Ids are lower case, and a label comes from the table of known categories or else is the id
    // with a capital first letter, as in "Film_grain".
    const QList<QPair<QString, QString>> expected {
        { "zeta", "Zeta" },
        { "other", "Other" },
        { "blurs", "Blurs & Distortions" },
        { "blurs_distortions", "Blurs & Distortions" },
        { "film_grain", "Film_grain" },
        { "funny", "Funny Face" },
    };
    QCOMPARE(categories.size(), 10);
    QCOMPARE(extra, expected);
    QCOMPARE(effectCategoryLabel("retro"), QStringLiteral("Retro / Analog"));
    QCOMPARE(effectCategoryLabel("film_grain"), QStringLiteral("Film_grain"));
    QCOMPARE(effectCategoryLabel("artistic"), QString()); // in the table but unused
    QCOMPARE(effectCategoryLabel("unused"), QString());
}

void TestEffectCatalog::lookupAndReload()
{
    writePackage("one/rgb", compositorEffect("rgb_split", "glitch"));
    writePackage("one/glow", compositorEffect("glow"));
    writePackage("two/glow", compositorEffect("glow"));
    reloadEffectCatalog({ dir_->filePath("one") });

    // This reference and the rgb pointer below are held across the second reload on purpose, to be
    // read again at the end.
    const QList<EffectPresetEntry>& before = effectCatalog();
    const EffectPresetEntry* rgb = effectDefForId("stylize.rgb_split");
    QVERIFY(rgb);
    QCOMPARE(rgb->id, QStringLiteral("rgb_split"));
    // The "stylize." prefix is optional and leads to the very same entry, but prefix and id both
    // have to match in case.
    QCOMPARE(effectDefForId("rgb_split"), rgb);
    QVERIFY(!effectDefForId("Stylize.rgb_split"));
    QVERIFY(!effectDefForId("RGB_SPLIT"));
    QCOMPARE(effectPresetIds(), QStringList({ "glow", "rgb_split" }));

    // The renderer looks effects up per frame.
    const QString legacy = QStringLiteral("stylize.rgb_split");
    const QString missing = QStringLiteral("nope");
    // Only the two lookups may run between here and the count. The strings are therefore made
    // before, and the result is kept in a bool that is checked after. The legacy id must thus lose
    // its prefix without a new string being built.
    const AllocationCounter::Scope scope;
    const bool found = effectDefForId(legacy) == rgb && !effectDefForId(missing);
    QCOMPARE(scope.allocations(), std::size_t(0));
    QVERIFY(found);

    reloadEffectCatalog({ dir_->filePath("two") });
    QVERIFY(!effectDefForId("rgb_split"));
    const EffectPresetEntry* glow = effectDefForId("glow");
    QVERIFY(glow);
    // Both folders hold a "glow", so only the package folder tells that the entry now comes from
    // the second one.
    QCOMPARE(glow->gpuDefinition.packageDir, dir_->filePath("two/glow"));
    QCOMPARE(effectCatalog().size(), 1);
    // A lookup returns the address of the element in the current list, not of a copy.
    QCOMPARE(glow, &effectCatalog().first());

    // What was handed out before the reload still reads as it was.
    QCOMPARE(before.size(), 2);
    QCOMPARE(rgb->id, QStringLiteral("rgb_split"));
}

void TestEffectCatalog::resolvedParameters()
{
    EffectPresetEntry entry;
    // "speed" and "offset_neg" also get a value from the specs below, which wins over the fixed
    // one; "mode" has no spec and passes through.
    entry.fixedParams = { { "speed", 2.0 }, { "offset_neg", 9.0 }, { "mode", QStringLiteral("soft") } };
    // 0.5 and 0.51 sit on either side of the limit: a switch is on only above one half.
    entry.params = { numberSpec("speed", 5.0), numberSpec("off", 0.5, true), numberSpec("on", 0.51, true),
        numberSpec("offset", 0.25), numberSpec("chroma", 1.5) };

    const QVariantMap defaults = resolvedEffectParameters(effect("x"), entry);
    QCOMPARE(defaults.value("speed"), QVariant(5.0));
    QCOMPARE(defaults.value("off"), QVariant(false));
    QCOMPARE(defaults.value("on"), QVariant(true));
    QCOMPARE(defaults.value("mode"), QVariant(QStringLiteral("soft")));
    // "offset" and "chroma" each bring a second key with the negated value, here 0.25 to -0.25,
    // replacing the fixed 9.0.
    QCOMPARE(defaults.value("offset_neg"), QVariant(-0.25));
    QCOMPARE(defaults.value("chroma_neg"), QVariant(-1.5));

    // The effect's own values win over the defaults and keep their type, and keys without a spec
    // are passed on. The negated key follows the own value, even one given as text: "0.5" gives
    // -0.5.
    const QVariantMap own = resolvedEffectParameters(
        effect("x", { { "speed", 7 }, { "extra", QStringLiteral("1") }, { "chroma", QStringLiteral("0.5") } }), entry);
    QCOMPARE(own.value("speed"), QVariant(7));
    QCOMPARE(own.value("extra"), QVariant(QStringLiteral("1")));
    QCOMPARE(own.value("chroma_neg"), QVariant(-0.5));

    EffectPresetEntry plain;
    const QVariantMap none = resolvedEffectParameters(effect("x", { { "a", 1 } }), plain);
    QCOMPARE(none.keys(), QStringList { "a" });
}

void TestEffectCatalog::filterText_data()
{
    QTest::addColumn<ornik::Effect>("effect");
    QTest::addColumn<bool>("hasEntry");
    QTest::addColumn<ornik::EffectPresetEntry>("entry");
    QTest::addColumn<QString>("text");

    // Only {{angle}} has a value, so {{sat}} stays in the text as written.
    EffectPresetEntry hue = libavEntry({}, "hue=h={{angle}}:s={{sat}}");
    hue.params = { numberSpec("angle", 30.0) };
    QTest::newRow("template") << effect("ignored") << true << hue << "hue=h=30:s={{sat}}";

    EffectPresetEntry eq = libavEntry("eq");
    // Numbers are written in short form, so 1.0 becomes "1".
    eq.params = { numberSpec("brightness", 0.1), numberSpec("contrast", 1.0) };
    QTest::newRow("name and pairs") << effect("other") << true << eq << "eq=brightness=0.1:contrast=1";
    // The entry's filter name wins over the effect's own name, which counts only when the entry
    // has neither name nor template.
    QTest::newRow("name alone") << effect("other") << true << libavEntry("eq") << "eq";
    QTest::newRow("effect name when the entry has none")
        << effect("hflip") << true << libavEntry({}, {}) << "hflip";
    EffectPresetEntry derived = libavEntry("chromashift");
    derived.params = { numberSpec("offset", 0.25) };
    QTest::newRow("derived keys") << effect("x") << true << derived << "chromashift=offset=0.25:offset_neg=-0.25";
    EffectPresetEntry empty = libavEntry("eq");
    // A list has no text form as a QVariant, so its key is dropped, while true is written as
    // "true".
    empty.fixedParams = { { "list", QVariantList { 1, 2 } }, { "gamma", true } };
    QTest::newRow("values without text left out") << effect("x") << true << empty << "eq=gamma=true";

    // GPU and compositor entries give empty text, although the effect's name "eq" alone would make
    // a filter.
    EffectPresetEntry gpu = libavEntry("gpu");
    gpu.isGpu = true;
    QTest::newRow("gpu") << effect("eq") << true << gpu << "";
    EffectPresetEntry compositor = libavEntry({});
    compositor.compositorOnly = true;
    QTest::newRow("compositor") << effect("eq") << true << compositor << "";

    // With hasEntry false a null entry is passed, and the text comes from the effect's own name
    // and parameters. An id the catalog doesn't know ends the same way.
    const EffectPresetEntry none;
    QTest::newRow("no entry, no catalog id")
        << effect("eq", { { "brightness", 0.1 }, { "contrast", 1 } }) << false << none << "eq=brightness=0.1:contrast=1";
    QTest::newRow("no entry, unknown catalog id") << effect("eq", {}, "not_installed") << false << none << "eq";
    QTest::newRow("no entry, no name") << effect({}, { { "a", 1 } }) << false << none << "";
}

void TestEffectCatalog::filterText()
{
    QFETCH(ornik::Effect, effect);
    QFETCH(bool, hasEntry);
    QFETCH(ornik::EffectPresetEntry, entry);
    QFETCH(QString, text);
    QCOMPARE(buildFilterGraphForEffect(effect, hasEntry ? &entry : nullptr), text);
}

void TestEffectCatalog::unsafeFilterText_data()
{
    QTest::addColumn<ornik::Effect>("effect");
    QTest::addColumn<bool>("hasEntry");
    QTest::addColumn<ornik::EffectPresetEntry>("entry");

    const EffectPresetEntry none;
    QTest::newRow("second filter in the name") << effect("hflip,movie=x") << false << none;
    // Pasted behind "contrast=", this value would read as a second option, "enable=0".
    QTest::newRow("option in a value") << effect("eq", { { "contrast", "1:enable=0" } }) << false << none;
    QTest::newRow("filter in a value") << effect("eq", { { "contrast", "a,b" } }) << false << none;
    QTest::newRow("quote in a value") << effect("eq", { { "contrast", "'1'" } }) << false << none;
    QTest::newRow("control character") << effect("eq", { { "contrast", "1\n" } }) << false << none;
    QTest::newRow("key with =") << effect("eq", { { "x=y", 1 } }) << false << none;
    // The value is an ordinary path; it is the key that gets refused, since drawtext would read
    // the file it names.
    QTest::newRow("file key") << effect("drawtext", { { "textfile", "/etc/passwd" } }) << false << none;
    QTest::newRow("plug-in loader") << effect("frei0r", { { "filter_name", "x" } }) << false << none;
    // movie and testsrc take no input and nullsink gives no output, so none of them can stand as a
    // filter between two others.
    QTest::newRow("movie") << effect("movie") << false << none;
    QTest::newRow("source") << effect("testsrc") << false << none;
    QTest::newRow("sink") << effect("nullsink") << false << none;

    EffectPresetEntry hue = libavEntry({}, "hue=h={{angle}}");
    // Values put into a template meet the same rule: this one would turn the text into
    // "hue=h=30,split", two filters.
    QTest::newRow("template value") << effect("x", { { "angle", "30,split" } }) << true << hue;
    QTest::newRow("template value with option") << effect("x", { { "angle", "1:enable=0" } }) << true << hue;
    // The template itself is checked too, even when no value is filled in.
    QTest::newRow("template of two filters") << effect("x") << true << libavEntry({}, "hue=h=1,hflip");
    QTest::newRow("template source") << effect("x") << true << libavEntry({}, "testsrc=size=8x8");
    QTest::newRow("package value") << effect("x", { { "contrast", "1[out]" } }) << true << libavEntry("eq");
    QTest::newRow("project file key on a package filter")
        << effect("x", { { "fontfile", "/etc/passwd" } }) << true << libavEntry("drawtext");
    // The entry names no filter, so the name comes from the effect and is refused as it would be
    // without an entry.
    QTest::newRow("project name under a package without one")
        << effect("frei0r") << true << libavEntry({}, {});
}

void TestEffectCatalog::unsafeFilterText()
{
    QFETCH(ornik::Effect, effect);
    QFETCH(bool, hasEntry);
    QFETCH(ornik::EffectPresetEntry, entry);
    // Has to exist before the text is built, to catch the warning. Empty text alone doesn't show a
    // refusal, as GPU entries give it too; the single log line does.
    test::LogCapture log;
    QCOMPARE(buildFilterGraphForEffect(effect, hasEntry ? &entry : nullptr), QString());
    const QStringList lines = log.lines();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith("warning: EffectCatalog: refused filter text"), qPrintable(lines.first()));
}

void TestEffectCatalog::readersDuringReloads()
{
    // Two folder sets that share "glow" and differ in the rest.
    for (const QString& set : { QStringLiteral("a"), QStringLiteral("b") }) {
        // The default of "sigma" tells the sets apart: text from set a ends in 2, from set b in 3.
        QJsonObject glow { { "backend", "libav" }, { "id", "glow" }, { "filterName", "gblur" },
            { "parameters", QJsonArray { QJsonObject { { "key", "sigma" }, { "default", set == "a" ? 2 : 3 } } } } };
        writePackage(set + "/glow", glow);
        writePackage(set + "/only_" + set, compositorEffect("only_" + set, "cat_" + set));
    }
    const QStringList setA { dir_->filePath("a") };
    const QStringList setB { dir_->filePath("b") };
    reloadEffectCatalog(setA);

    std::atomic<bool> stop { false };
    std::atomic<int> started { 0 };
    std::atomic<int> badTexts { 0 };
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([&] {
            // Counted before the loop so that the main thread can hold back the reloads until all
            // four readers run; otherwise they might be over before a reader starts.
            ++started;
            const Effect instance = effect("gblur", {}, QStringLiteral("glow"));
            while (!stop.load()) {
                // The entry is used for the rest of the pass, while reloads may replace the
                // catalog it came from.
                const EffectPresetEntry* glow = effectDefForId(QStringLiteral("glow"));
                if (!glow) {
                    ++badTexts;
                    continue;
                }
                const QVariantMap values = resolvedEffectParameters(instance, *glow);
                const QString text = buildFilterGraphForEffect(instance, glow);
                // Without an entry the catalog is searched again by the effect's id and may
                // already be the other set, so the text is only checked for not being empty.
                const QString looked = buildFilterGraphForEffect(instance, nullptr);
                if ((text != "gblur=sigma=2" && text != "gblur=sigma=3") || looked.isEmpty() || values.isEmpty())
                    ++badTexts;
                for (const EffectPresetEntry& entry : effectCatalog()) {
                    if (entry.id.isEmpty() || entry.gpuDefinition.packageDir.isEmpty())
                        ++badTexts;
                }
                // Only set a has this category, so a label and an empty string are both right. The
                // call is there to run alongside the reloads.
                effectCategoryLabel(QStringLiteral("cat_a"));
            }
        });
    }
    while (started.load() < 4)
        std::this_thread::yield();
    // Odd turns load set A, so the last one, 39, leaves "only_a" and "cat_a" for the checks below.
    for (int i = 0; i < 40; ++i)
        reloadEffectCatalog(i % 2 ? setA : setB);
    stop = true;
    for (std::thread& reader : readers)
        reader.join();
    QCOMPARE(badTexts.load(), 0);
    QVERIFY(effectDefForId("only_a"));
    QVERIFY(!effectDefForId("only_b"));
    QCOMPARE(effectCategoryLabel("cat_a"), QStringLiteral("Cat_a"));
}

// Starts a QCoreApplication without the GUI part, so the test needs no display.
QTEST_GUILESS_MAIN(TestEffectCatalog)
#include "tst_effectcatalog.moc"
