/*
 * Writes transition packages to disk, loads them into the process-wide catalog and checks
 * categories, lookups, merged parameters and reads during reloads. The environment folder is
 * filled before the first use of the catalog, and later tests replace the content by reloading
 * with folders of their own. Entries are handed out as pointers into a published list, which must
 * stay readable after a reload. The last test puts this under load with four reader threads.
 */
#include "addons/TransitionCatalog.h"

#include "addons/TestPackageFiles.h"
#include "AllocationCounter.h"

#include <QJsonArray>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

using namespace ornik;

namespace {

// Empty text and order 0 leave the field out of the manifest, so the loader's own default is what
// gets tested.
QJsonObject transition(const QString& id, const QString& category = {}, int order = 0, const QString& curve = {})
{
    QJsonObject object = test::transitionManifest(id);
    if (!category.isEmpty())
        object.insert("category", category);
    if (order)
        object.insert("order", order);
    if (!curve.isEmpty())
        object.insert("audioCurve", curve);
    return object;
}

using Categories = QList<std::pair<QString, QString>>;

} // namespace

class TestTransitionCatalog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    // Must stay the first test: Qt Test runs the slots in the order they are declared, and a
    // reload in another test would build the catalog before this one could see the first use.
    void firstUseReadsDefaultFolders();
    void labels();
    void lookupAndReload();
    void resolvedParameters();
    void readersDuringReloads();

private:
    // Lives as long as the test object, because the reload with an empty list in labels() reads
    // the env folder again.
    QTemporaryDir home_;
    // Replaced before each test, which deletes the packages of the one before.
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestTransitionCatalog::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(home_.isValid());
    qputenv("HOME", QFile::encodeName(home_.path()));
    QVERIFY(test::writeTransitionPackage(home_.filePath("env/fade"), transition("fade", "basic", 5)));
    QVERIFY(test::writeTransitionPackage(home_.filePath("env/shatter"), transition("shatter", "Glitch", 0)));
    // Set before anything asks for the catalog, since the first use reads it.
    qputenv("ORNIK_TRANSITIONS_DIR", QFile::encodeName(home_.filePath("env")));
}

void TestTransitionCatalog::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TestTransitionCatalog::firstUseReadsDefaultFolders()
{
    // Runs first: nothing has built the catalog yet.
    QCOMPARE(transitionCategories(), Categories({ { "glitch", "Glitch & Digital" }, { "basic", "Basic" } }));
    // Sorted by order, 0 before 5, and the categories above follow the first transition that uses
    // them.
    QCOMPARE(transitionPresetIds(), QList<QString>({ "shatter", "fade" }));
}

void TestTransitionCatalog::labels()
{
    QVERIFY(test::writeTransitionPackage(dir_->filePath("p/grid"), transition("grid", "Grid & Geometric", 1)));
    QVERIFY(test::writeTransitionPackage(dir_->filePath("p/odd"), transition("odd", "?!", 2)));
    QVERIFY(test::writeTransitionPackage(dir_->filePath("p/wave"), transition("wave", "liquid", 3)));
    QVERIFY(test::writeTransitionPackage(dir_->filePath("p/melt"), transition("melt", "liquid", 0)));
    // By order the transitions are melt 0, grid 1, odd 2, wave 3. Melt therefore puts "liquid"
    // first, and wave adds no second entry for it.
    reloadTransitionCatalog({ dir_->filePath("p") });
    // Only the given folder: the environment's transitions are gone.
    QVERIFY(!transitionDefForId("fade"));
    // "Grid & Geometric" is reduced to the id "grid_geometric", which has no label of its own and
    // so shows the id with a capital. "?!" leaves nothing usable and falls into "misc".
    QCOMPARE(transitionCategories(),
        Categories({ { "liquid", "Particle & Liquid" }, { "grid_geometric", "Grid_geometric" }, { "misc", "Misc" } }));

    // A folder that does not exist empties the catalog; there is no fall back to the default
    // folders.
    reloadTransitionCatalog({ dir_->filePath("none") });
    QVERIFY(transitionCatalog().isEmpty());
    QVERIFY(transitionCategories().isEmpty());
    QVERIFY(!transitionDefForId("melt"));

    // No folders at all, in contrast, means the default ones, so the environment's transitions
    // return.
    reloadTransitionCatalog({});
    QCOMPARE(transitionPresetIds(), QList<QString>({ "shatter", "fade" }));
}

void TestTransitionCatalog::lookupAndReload()
{
    QVERIFY(test::writeTransitionPackage(dir_->filePath("one/dip"), transition("dip_black", {}, 0, "dip")));
    QVERIFY(test::writeTransitionPackage(dir_->filePath("one/wipe"), transition("wipe")));
    QVERIFY(test::writeTransitionPackage(dir_->filePath("two/wipe"), transition("wipe", {}, 0, "hold")));
    reloadTransitionCatalog({ dir_->filePath("one") });

    // This pointer is kept across the reload below on purpose and read again at the end.
    const TransitionPresetEntry* dip = transitionDefForId("dip_black");
    QVERIFY(dip);
    QCOMPARE(dip->audioCurve, QStringLiteral("dip"));
    // Ids match with case, and an empty id finds nothing.
    QVERIFY(!transitionDefForId("Dip_black"));
    QVERIFY(!transitionDefForId("WIPE"));
    QVERIFY(!transitionDefForId(QString()));

    // The mixer looks kinds up on the audio thread.
    const QString kind = QStringLiteral("wipe");
    const QString missing = QStringLiteral("nope");
    // Counting starts after both keys exist and ends before the result is verified, so what is
    // counted is the two lookups, one that hits and one that misses.
    const AllocationCounter::Scope scope;
    const bool found = transitionDefForId(kind) && !transitionDefForId(missing);
    QCOMPARE(scope.allocations(), std::size_t(0));
    QVERIFY(found);

    reloadTransitionCatalog({ dir_->filePath("two") });
    QVERIFY(!transitionDefForId("dip_black"));
    const TransitionPresetEntry* wipe = transitionDefForId("wipe");
    QVERIFY(wipe);
    // The lookup returns the address of the listed entry itself, not of a copy.
    QCOMPARE(wipe, &transitionCatalog().first());
    QCOMPARE(wipe->audioCurve, QStringLiteral("hold"));
    // An entry taken before the reload still reads as it was.
    QCOMPARE(dip->id, QStringLiteral("dip_black"));
    QVERIFY(dip->gpuDefinition.valid);
}

void TestTransitionCatalog::resolvedParameters()
{
    TransitionPresetEntry entry;
    // Three layers set a value, each over the one before: fixed parameters, declared defaults,
    // then the transition's own. Softness goes from 0.3 to 0.5 to 0.8, while seed is set by the
    // first layer alone and stays 7.0.
    entry.fixedParams = { { "softness", 0.3 }, { "seed", 7.0 } };
    // The last flag makes a parameter a switch whose number becomes a bool: 0.5 gives false and
    // 0.51 gives true, so the value must be above one half.
    entry.params = { { "softness", "Softness", 0.0, 1.0, 0.5, false }, { "off", "Off", 0.0, 1.0, 0.5, true },
        { "on", "On", 0.0, 1.0, 0.51, true } };

    Transition own;
    // "extra" is not declared by the entry and still comes through unchanged.
    own.parameters = { { "softness", 0.8 }, { "extra", 1 } };
    const QMap<QString, QVariant> withOwn = resolvedTransitionParameters(own, entry);
    const QMap<QString, QVariant> expected { { "softness", 0.8 }, { "seed", 7.0 }, { "extra", 1 }, { "off", false },
        { "on", true } };
    QCOMPARE(withOwn, expected);

    const QMap<QString, QVariant> defaults = resolvedTransitionParameters(Transition {}, entry);
    QCOMPARE(defaults.value("softness"), QVariant(0.5));
    QCOMPARE(defaults.value("seed"), QVariant(7.0));
    QCOMPARE(defaults.value("off"), QVariant(false));
    QCOMPARE(defaults.value("on"), QVariant(true));
}

void TestTransitionCatalog::readersDuringReloads()
{
    // Both sets hold "crossfade", so a reader must find it at any moment; the curve and the
    // "only_" entry tell the sets apart.
    for (const QString& set : { QStringLiteral("a"), QStringLiteral("b") }) {
        QVERIFY(test::writeTransitionPackage(dir_->filePath(set + "/xfade"), transition("crossfade", {}, 0, set == "a" ? "dip" : "hold")));
        QVERIFY(test::writeTransitionPackage(dir_->filePath(set + "/only"), transition("only_" + set)));
    }
    const QList<QString> setA { dir_->filePath("a") };
    const QList<QString> setB { dir_->filePath("b") };
    reloadTransitionCatalog(setA);

    std::atomic<bool> stop { false };
    std::atomic<int> started { 0 };
    // Readers count what is wrong instead of using the test macros, which are meant for the test's
    // own thread; the count is compared after the joins.
    std::atomic<int> bad { 0 };
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([&] {
            ++started;
            const QString kind = QStringLiteral("crossfade");
            while (!stop.load()) {
                const TransitionPresetEntry* entry = transitionDefForId(kind);
                // Either curve is right, as a reload may happen between two reads, but the rest of
                // the entry must be complete whichever set it came from.
                if (!entry || (entry->audioCurve != QLatin1String("dip") && entry->audioCurve != QLatin1String("hold"))
                    || !entry->gpuDefinition.valid || entry->gpuDefinition.passes.size() != 1
                    || entry->gpuDefinition.passes.first().fragmentSource != QLatin1String("void main() {}"))
                    ++bad;
                for (const TransitionPresetEntry& listed : transitionCatalog()) {
                    if (listed.id.isEmpty())
                        ++bad;
                }
            }
        });
    }
    // Without this wait the reloads could be over before a reader has begun.
    while (started.load() < 4)
        std::this_thread::yield();
    // Even steps load b and odd steps load a. The last step is 39, so set a is what remains for
    // the checks at the end.
    for (int i = 0; i < 40; ++i)
        reloadTransitionCatalog(i % 2 ? setA : setB);
    stop = true;
    for (std::thread& reader : readers)
        reader.join();
    QCOMPARE(bad.load(), 0);
    QVERIFY(transitionDefForId("only_a"));
    QVERIFY(!transitionDefForId("only_b"));
}

QTEST_GUILESS_MAIN(TestTransitionCatalog)
#include "tst_transitioncatalog.moc"
