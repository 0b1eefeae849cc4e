/*
 * Checks how folders of audio-effect.json manifests become a catalog of effects, and how the
 * effects of a clip become the specs that mixing works from. Manifests are written to temporary
 * folders, the catalog is loaded from them, and then its entries, its log lines or the resulting
 * specs are compared. The catalog is shared by the whole process: each reload replaces it for the
 * tests that follow, so the test of the default folders has to come before any reload. Two tests
 * use it from several threads at once.
 */
#include "audio/AudioEffectCatalog.h"

#include "addons/AddonFolders.h"
#include "addons/AddonRegistry.h"
#include "addons/CatalogTestFiles.h"
#include "addons/PackageInfo.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

using namespace ornik;

namespace {

// The smallest manifest that is accepted. Tests add or remove single keys, so that a refusal can
// be traced to one of them.
QJsonObject manifest(const QString& id, const QString& processor = QStringLiteral("echo"))
{
    return { { "backend", "juce" }, { "id", id }, { "processor", processor } };
}

// Two parameters, of which only the first one's default varies; "delay" shows what happens to a
// parameter the effect doesn't set.
QJsonArray mixParameter(double defaultValue)
{
    return { QJsonObject { { "identifier", "mix" }, { "default", defaultValue } },
        QJsonObject { { "identifier", "delay" }, { "default", 120 } } };
}

Effect effect(const QString& catalogId, const QMap<QString, QVariant>& parameters = {})
{
    Effect e;
    e.catalogId = catalogId;
    e.parameters = parameters;
    return e;
}

using Categories = QList<QPair<QString, QString>>;

// Lies beside the test program and thus outside the temporary home, so it has to be removed
// explicitly.
QString appFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/audio-effects");
}

} // namespace

class TestAudioEffectCatalog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    // Qt Test runs these slots in the order of their declaration; moved behind a test that
    // reloads, this one would no longer see the first build.
    void firstUseFromWorkerThreads();
    void refusals();
    void entryValues();
    void specs();
    void readersDuringReloads();

private:
    // Home for the entire run, holding the default folders; dir_ in contrast is new for each test.
    QTemporaryDir home_;
    std::unique_ptr<QTemporaryDir> dir_;
    QString addonRoot_;
};

// Fills three of the default search folders before anything asks for the catalog: "radio" in the
// environment's folder, and "echo" both in an add-on and beside the program. The two echoes differ
// in their display name, which later tells which one was taken.
void TestAudioEffectCatalog::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(home_.isValid());
    // Set before the add-on's folder is looked up below, so that the lookup doesn't lead into the
    // real home.
    qputenv("HOME", QFile::encodeName(home_.path()));
    qputenv("ORNIK_AUDIO_EFFECTS_DIR", QFile::encodeName(home_.filePath("env")));

    QVERIFY(test::writeJson(home_.filePath("env/radio"), "audio-effect.json", manifest("radio", "walkie")));

    addon::PackageInfo info;
    info.id = QStringLiteral("fx.pack");
    info.provides = { { QStringLiteral("audio-effects"), QStringLiteral("audio-effects"), 1 } };
    addonRoot_ = addon::addonInstallDir(info.id) + QStringLiteral("/audio-effects");
    QJsonObject addonEcho = manifest("echo");
    addonEcho.insert("displayName", "Add-on echo");
    QVERIFY(test::writeJson(addonRoot_ + "/echo", "audio-effect.json", addonEcho));
    // The add-on's folder is searched because of this record, not merely because it exists.
    QVERIFY(addon::recordInstalledAddon(info, nullptr));

    // An aborted earlier run may have left its folder behind.
    QDir(appFolder()).removeRecursively();
    QJsonObject appEcho = manifest("echo");
    appEcho.insert("displayName", "Application echo");
    QVERIFY(test::writeJson(appFolder() + "/echo", "audio-effect.json", appEcho));
}

void TestAudioEffectCatalog::cleanupTestCase()
{
    QDir(appFolder()).removeRecursively();
}

// Qt Test calls this before each test. Replacing the pointer deletes the previous test's folder,
// so no manifest carries over.
void TestAudioEffectCatalog::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

// Runs first: the catalog is built by whichever mixing thread asks first, from the default folders.
void TestAudioEffectCatalog::firstUseFromWorkerThreads()
{
    const QStringList paths = defaultAudioEffectSearchPaths();
    // This order also decides between equal ids: the environment's folder comes first, then
    // add-ons, then the program's own. The fourth path is only counted.
    QCOMPARE(paths.mid(0, 3), QStringList({ home_.filePath("env"), addonRoot_, appFolder() }));
    QCOMPARE(paths.size(), 4);

    const test::LogCapture log;
    const QList<Effect> effects { effect("echo"), effect("radio"), effect("missing") };
    std::atomic<int> ready { 0 };
    std::atomic<int> bad { 0 };
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            ++ready;
            // Holds each thread until all four are running, so that their first requests meet an
            // unbuilt catalog at nearly the same time.
            while (ready.load() < 4)
                std::this_thread::yield();
            const QList<AudioEffectSpec> specs = audioEffectSpecsFor(effects);
            // The unknown effect is left out, and the others keep the order of the request.
            // Results are only counted here and compared on the main thread after joining, since
            // QCOMPARE would merely leave the lambda.
            if (specs.size() != 2 || specs.at(0).processor != QLatin1String("echo")
                || specs.at(1).processor != QLatin1String("walkie"))
                ++bad;
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    QCOMPARE(bad.load(), 0);

    // The ids are sorted and not in search order, as the folder with "radio" is searched first.
    QCOMPARE(audioEffectPresetIds(), QStringList({ "echo", "radio" }));
    QCOMPARE(audioEffectDefForId("echo")->displayName, QStringLiteral("Add-on echo"));
    const QString duplicate = QStringLiteral("debug: AudioEffectCatalog: duplicate id 'echo' in %1 (ignored)")
                                  .arg(appFolder() + "/echo");
    // A build logs the skipped duplicate once, so a single line means that four simultaneous
    // requests led to a single build.
    QCOMPARE(log.lines().count(duplicate), 1);
}

// Each case spoils one manifest and names the expected log line. A bad package is skipped with a
// warning and doesn't keep the good one beside it from loading.
void TestAudioEffectCatalog::refusals()
{
    // The letters that begin the folder names put the packages in the order of the list, so that
    // log line i belongs to case i.
    struct Case
    {
        const char* folder;
        QByteArray text;
        const char* reason;
    };
    const QJsonObject noBackend { { "id", "x" }, { "processor", "echo" } };
    // Lacks two keys; the warning about the backend shows which of them is checked first.
    const QJsonObject noIdNoBackend { { "processor", "echo" } };
    QJsonObject avfilter = manifest("x");
    avfilter.insert("backend", "avfilter");
    QJsonObject upper = manifest("x");
    upper.insert("backend", "JUCE");
    QJsonObject noId = manifest("x");
    noId.remove("id");
    QJsonObject noProcessor = manifest("x");
    noProcessor.remove("processor");
    QJsonObject badParameter = manifest("x");
    // The first parameter is fine and the second has no identifier: one bad parameter is enough to
    // refuse the package.
    badParameter.insert("parameters", QJsonArray { QJsonObject { { "identifier", "mix" } }, QJsonObject { { "label", "Mix" } } });
    const auto json = [](const QJsonObject& object) { return QJsonDocument(object).toJson(); };

    // The array is valid JSON but not an object, so its message ends with the parser's own "no
    // error occurred".
    const QList<Case> cases {
        { "a_empty", "", "empty audio-effect.json" },
        { "b_array", "[]", "invalid JSON: no error occurred" },
        { "c_broken", "{\"backend\": ", "invalid JSON: " },
        { "d_no_backend", json(noBackend), "audio-effect.json missing backend" },
        { "e_no_id_no_backend", json(noIdNoBackend), "audio-effect.json missing backend" },
        { "f_avfilter", json(avfilter),
            "backend 'avfilter' is no longer supported; audio effects are JUCE processors" },
        { "g_upper", json(upper), "unsupported backend 'JUCE'" },
        { "h_no_id", json(noId), "audio-effect.json missing id" },
        { "i_no_processor", json(noProcessor), "audio-effect.json missing processor" },
        { "j_reverb", json(manifest("x", "reverb")), "unknown processor 'reverb'" },
        { "k_bad_parameter", json(badParameter), "parameter missing identifier" },
    };
    for (const Case& c : cases)
        QVERIFY(test::writeFile(dir_->filePath(QStringLiteral("p/%1/audio-effect.json").arg(c.folder)), c.text));
    QVERIFY(test::writeJson(dir_->filePath("p/z_good"), "audio-effect.json", manifest("good")));
    // A folder without a manifest is passed over silently; a warning for it would break the line
    // count below.
    QVERIFY(QDir().mkpath(dir_->filePath("p/no_manifest")));

    const test::LogCapture log;
    reloadAudioEffectCatalog({ dir_->filePath("p") });
    QCOMPARE(audioEffectPresetIds(), QStringList({ "good" }));

    const QStringList lines = log.lines();
    QCOMPARE(lines.size(), cases.size());
    for (int i = 0; i < cases.size(); ++i) {
        const QString expected = QStringLiteral("warning: AudioEffectCatalog: skip %1: %2")
                                     .arg(dir_->filePath(QStringLiteral("p/%1").arg(cases[i].folder)),
                                         QString::fromUtf8(cases[i].reason));
        QVERIFY2(lines.at(i).startsWith(expected), qPrintable(lines.at(i)));
        // Case 2 is the broken JSON, where the parser's wording follows the prefix, so only the
        // beginning is compared.
        if (i != 2)
            QCOMPARE(lines.at(i), expected);
    }
}

// The package folders are numbered against the expected order, b, c, a, so that the result can
// only come from sorting.
void TestAudioEffectCatalog::entryValues()
{
    QJsonObject voice = manifest("b");
    voice.insert("category", "Voice FX");
    voice.insert("order", 2);
    voice.insert("icon", "mic");
    // Large, yet within a 32-bit int, whose maximum is 2147483647. Together with the -5 below it
    // shows that the value is taken as written and not limited to a range.
    voice.insert("prerollMs", 2000000000);
    voice.insert("displayName", "Robot");
    QJsonObject plain = manifest("c");
    plain.insert("order", 1);
    plain.insert("prerollMs", -5);
    // Names a file that doesn't exist, so the entry's path stays empty. Package 3 has no such key,
    // but its thumbnail.png is found by name.
    plain.insert("thumbnail", "missing.png");
    QJsonObject first = manifest("a", "chorus");
    first.insert("order", 1);
    first.insert("category", "texture");
    first.insert("parameters", mixParameter(0.5));
    QVERIFY(test::writeJson(dir_->filePath("p/1"), "audio-effect.json", voice));
    QVERIFY(test::writeJson(dir_->filePath("p/2"), "audio-effect.json", plain));
    QVERIFY(test::writeJson(dir_->filePath("p/3"), "audio-effect.json", first));
    QVERIFY(test::writeFile(dir_->filePath("p/3/thumbnail.png"), "png"));
    // A missing folder and an empty path in the list are tolerated and add nothing.
    reloadAudioEffectCatalog({ dir_->filePath("p"), dir_->filePath("absent"), QString() });

    // The "order" value decides first: a and c have 1, b has 2.
    QCOMPARE(audioEffectPresetIds(), QStringList({ "a", "c", "b" }));
    // Categories follow the order of the entries that first use them. "Voice FX" becomes the key
    // voice_fx, whose label only capitalises the first letter, and c, which names no category,
    // falls under "space".
    QCOMPARE(audioEffectCategories(),
        Categories({ { "texture", "Texture" }, { "space", "Space" }, { "voice_fx", "Voice_fx" } }));
    QCOMPARE(audioEffectCategoryLabel(QString()), QStringLiteral("Other"));
    QCOMPARE(audioEffectCategoryLabel("transmission"), QStringLiteral("Transmission"));

    // Kept on purpose beyond the reload at the end, where it is read again.
    const AudioEffectEntry* b = audioEffectDefForId("b");
    QVERIFY(b);
    QCOMPARE(b->displayName, QStringLiteral("Robot"));
    QCOMPARE(b->category, QStringLiteral("voice_fx"));
    QCOMPARE(b->icon, QStringLiteral("mic"));
    QCOMPARE(b->prerollMs, 2000000000);
    QCOMPARE(b->packageDir, dir_->filePath("p/1"));
    QCOMPARE(b->thumbnailPath, QString());

    const AudioEffectEntry* c = audioEffectDefForId("c");
    QCOMPARE(c->displayName, QStringLiteral("c"));
    QCOMPARE(c->category, QStringLiteral("space"));
    QCOMPARE(c->prerollMs, -5);
    QCOMPARE(c->thumbnailPath, QString());

    const AudioEffectEntry& a = audioEffectCatalog().first();
    QCOMPARE(a.processor, QStringLiteral("chorus"));
    QCOMPARE(a.thumbnailPath, dir_->filePath("p/3/thumbnail.png"));
    QCOMPARE(a.parameters.size(), 2);
    QCOMPARE(a.parameters.at(0).key, QStringLiteral("mix"));
    QCOMPARE(a.parameters.at(0).defaultValue, 0.5);
    // Ids are compared case-sensitively.
    QVERIFY(!audioEffectDefForId("A"));

    // An entry taken before a reload still reads as it was.
    reloadAudioEffectCatalog({ dir_->filePath("absent") });
    QVERIFY(audioEffectCatalog().isEmpty());
    QVERIFY(audioEffectCategories().isEmpty());
    QVERIFY(!audioEffectDefForId("b"));
    QCOMPARE(b->displayName, QStringLiteral("Robot"));
}

void TestAudioEffectCatalog::specs()
{
    QJsonObject mixed = manifest("mixed");
    mixed.insert("parameters", mixParameter(0.5));
    mixed.insert("prerollMs", 250);
    QVERIFY(test::writeJson(dir_->filePath("p/mixed"), "audio-effect.json", mixed));
    QVERIFY(test::writeJson(dir_->filePath("p/bare"), "audio-effect.json", manifest("bare", "pitch")));
    reloadAudioEffectCatalog({ dir_->filePath("p") });

    const Effect text = effect("mixed", { { "mix", QStringLiteral("0.3") }, { "extra", 9 } });
    // Keeps a stored value in its own type, here a text, adds the default of "delay", and drops
    // "extra", which the entry doesn't declare.
    const QVariantMap resolved = resolvedAudioEffectParameters(text, *audioEffectDefForId("mixed"));
    QCOMPARE(resolved, QVariantMap({ { "mix", QStringLiteral("0.3") }, { "delay", 120.0 } }));

    const QList<AudioEffectSpec> specs = audioEffectSpecsFor(
        { text, effect("unknown"), effect("bare", { { "pitch", 2 } }), effect("mixed", { { "mix", "abc" } }) });
    // Four effects go in and three specs come out, because "unknown" has no entry.
    QCOMPARE(specs.size(), 3);
    // Only at this stage does the text "0.3" become the number 0.3f.
    QCOMPARE(specs.at(0), (AudioEffectSpec { "echo", 250, { { "mix", 0.3f }, { "delay", 120.0f } } }));
    // This entry declares no parameters, so the stored "pitch" isn't passed on.
    QCOMPARE(specs.at(1), (AudioEffectSpec { "pitch", 0, {} }));
    // A text that is no number gives 0, not the default of 0.5. The fallback of -1 tells a missing
    // parameter from a zero.
    QCOMPARE(specs.at(2).params.value("mix", -1.0f), 0.0f);
    QVERIFY(audioEffectSpecsFor({}).isEmpty());

    // Numbers no float holds become the largest float of their sign; a text "nan" counts as no number.
    const float largest = std::numeric_limits<float>::max();
    // 1e-320 is the opposite case: too small for a float, it becomes 0.
    const QList<std::pair<QVariant, float>> narrowed { { 1e308, largest }, { -1e308, -largest },
        { QStringLiteral("inf"), largest }, { QStringLiteral("-inf"), -largest }, { QStringLiteral("nan"), 0.0f },
        { 1e-320, 0.0f } };
    for (const auto& [stored, expected] : narrowed) {
        const QList<AudioEffectSpec> one = audioEffectSpecsFor({ effect("mixed", { { "mix", stored } }) });
        QCOMPARE(one.at(0).params.value("mix", -1.0f), expected);
    }
}

// Mixing threads turn effects into specs while another thread reloads between two folder sets.
void TestAudioEffectCatalog::readersDuringReloads()
{
    for (const QString& set : { QStringLiteral("a"), QStringLiteral("b") }) {
        QJsonObject shared = manifest("shared", set == "a" ? "echo" : "chorus");
        shared.insert("parameters", mixParameter(set == "a" ? 0.25 : 0.75));
        QVERIFY(test::writeJson(dir_->filePath(set + "/shared"), "audio-effect.json", shared));
        QVERIFY(test::writeJson(dir_->filePath(set + "/only"), "audio-effect.json", manifest("only_" + set)));
    }
    const QStringList setA { dir_->filePath("a") };
    const QStringList setB { dir_->filePath("b") };
    reloadAudioEffectCatalog(setA);

    // "only_a" exists in set a alone: a reader gets two specs from that set and one from the
    // other, with "shared" first in both cases.
    const QList<Effect> effects { effect("shared"), effect("only_a") };
    std::atomic<bool> stop { false };
    std::atomic<int> started { 0 };
    std::atomic<int> bad { 0 };
    std::atomic<long> reads { 0 };
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([&] {
            ++started;
            while (!stop.load()) {
                const QList<AudioEffectSpec> specs = audioEffectSpecsFor(effects);
                if (specs.isEmpty() || specs.size() > 2)
                    ++bad;
                else if (!(specs.first().processor == QLatin1String("echo") && specs.first().params.value("mix") == 0.25f)
                    && !(specs.first().processor == QLatin1String("chorus") && specs.first().params.value("mix") == 0.75f))
                    ++bad;
                // Walks the entries while reloads replace the catalog; an entry that disappeared
                // during the walk would show up as empty fields or a crash.
                for (const AudioEffectEntry& entry : audioEffectCatalog()) {
                    if (entry.id.isEmpty() || entry.processor.isEmpty())
                        ++bad;
                }
                ++reads;
            }
        });
    }
    // Without this wait the reloads could be over before a reader has started.
    while (started.load() < 4)
        std::this_thread::yield();
    // i = 0 loads set b and i = 39 loads set a, so the run ends on set a, which the last two
    // checks rely on.
    for (int i = 0; i < 40; ++i)
        reloadAudioEffectCatalog(i % 2 ? setA : setB);
    stop = true;
    for (std::thread& reader : readers)
        reader.join();
    QCOMPARE(bad.load(), 0);
    // With no reads at all, a count of zero bad results would prove nothing.
    QVERIFY(reads.load() > 0);
    QVERIFY(audioEffectDefForId("only_a"));
    QVERIFY(!audioEffectDefForId("only_b"));
}

// Creates a QCoreApplication before the tests run, which appFolder() needs for
// applicationDirPath().
QTEST_GUILESS_MAIN(TestAudioEffectCatalog)
#include "tst_audioeffectcatalog.moc"
