// What the runtime and provider search reads from disk and from the preference; nothing is loaded here.
#include "ai/OrtRuntime.h"

#include "OrtTestKit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace ornik::ort;

namespace {

// Makes the files of `specs` under `root`: "path" an empty file, "path->target" a symbolic link.
// "$ROOT" and "$OUTSIDE" in a spec stand for `root` and `outside`.
void makeFiles(const QString& root, const QString& outside, const QStringList& specs)
{
    // Each spec is taken by value because `replace` edits the string in place, and the caller's
    // list has to stay unchanged.
    for (QString spec : specs) {
        spec.replace(QStringLiteral("$ROOT"), root).replace(QStringLiteral("$OUTSIDE"), outside);
        // A plain path gives one part, while "lib/x.so->$OUTSIDE/evil.so" gives two: where the
        // link goes and what it points at.
        const QStringList parts = spec.split(QStringLiteral("->"));
        const QString path = QDir(root).filePath(parts.at(0));
        // `QFile::link` does not create missing parent folders, so they are made first. With an
        // empty `specs` the loop never runs, and even `root` is not created here.
        QDir().mkpath(QFileInfo(path).absolutePath());
        // A failing QVERIFY in this helper returns from the helper alone: the test is marked as
        // failed, but its caller carries on with the next statement.
        if (parts.size() == 2)
            QVERIFY(QFile::link(parts.at(1), path));
        else
            QVERIFY(OrtTestKit::writeFile(path, "x"));
    }
}

// Turns a result list into one comparable string, such as "cpu||b;cuda||c". An empty version
// leaves nothing between the bars. Only the last folder name is kept, because the temporary path
// above it differs on every run. An empty list gives "", which the data rows use for "nothing
// found".
QString describe(const QList<RuntimeInfo>& runtimes)
{
    QStringList parts;
    for (const RuntimeInfo& runtime : runtimes)
        parts.append(QStringLiteral("%1|%2|%3").arg(runtime.variant, runtime.version, QDir(runtime.folder).dirName()));
    return parts.join(QLatin1Char(';'));
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in `_data` fills the table for the slot
// of the same name, which then runs once per row.
class TestOrtSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void runtimeFolders_data();
    void runtimeFolders();
    void runtimesKeepSearchOrder();
    void selectableVariants();

    void preference_data();
    void preference();
    void setPreferredVariantNormalises();

    void pluginFolders_data();
    void pluginFolders();

    void cstrsPointAtTheNames();
};

void TestOrtSearch::initTestCase()
{
    // Moves the user's configuration path to a test location before the first QSettings object is
    // made, so that writing and removing "ort/variant" does not touch real settings.
    QStandardPaths::setTestModeEnabled(true);
}

void TestOrtSearch::cleanup()
{
    // Runs after each test and each data row, also when a check failed and the test returned
    // early. Without it, the " Cuda " of one preference row would still be set in the next row,
    // which expects the stored text to apply.
    qunsetenv("ORNIK_ONNXRUNTIME_DIR");
    qunsetenv("ORNIK_ONNXRUNTIME_EP_DIR");
    qunsetenv("ORNIK_ORT_EP");
    QSettings().remove(QStringLiteral("ort/variant"));
}

void TestOrtSearch::runtimeFolders_data()
{
    QTest::addColumn<QStringList>("files");
    // A null array means that no runtime.json is written, which differs from a file without usable
    // content.
    QTest::addColumn<QByteArray>("runtimeJson");
    QTest::addColumn<QString>("expected"); // variant|version|folder name, or "" when skipped

    // A CUDA provider file counts only beside the chosen library, so the variant shows which one won.
    QTest::newRow("lib/.so.1 beats a top-level .so")
        << QStringList { "lib/libonnxruntime.so.1", "libonnxruntime.so", "lib/libonnxruntime_providers_cuda.so" }
        << QByteArray() << "cuda||rt";
    // With no provider file and no JSON, the variant falls back to "cpu".
    QTest::newRow("top-level .so.1 alone") << QStringList { "libonnxruntime.so.1" } << QByteArray() << "cpu||rt";
    QTest::newRow("provider in lib/ is not beside a top-level library")
        << QStringList { "libonnxruntime.so", "lib/libonnxruntime_providers_cuda.so" } << QByteArray() << "cpu||rt";
    // Neither a foreign library nor the ".so.2" name counts as the runtime, and a runtime.json
    // naming a variant does not make up for that.
    QTest::newRow("no library: skipped") << QStringList { "lib/libother.so", "libonnxruntime.so.2" }
                                         << QByteArray(R"({"variant":"cuda"})") << "";
    QTest::newRow("provider file beside: cuda")
        << QStringList { "libonnxruntime.so.1", "libonnxruntime_providers_cuda.so" } << QByteArray() << "cuda||rt";
    // The target is listed before the link, so it exists by the time the link is made. A link to a
    // regular file counts like the file itself.
    QTest::newRow("provider link beside: cuda") << QStringList { "lib/libonnxruntime.so", "lib/real_provider.so",
        "lib/libonnxruntime_providers_cuda.so->$ROOT/lib/real_provider.so" }
                                                << QByteArray() << "cuda||rt";
    QTest::newRow("provider folder beside is not a file")
        << QStringList { "libonnxruntime.so", "libonnxruntime_providers_cuda/x" } << QByteArray() << "cpu||rt";
    // Only the variant is normalised: " CUDA " becomes "cuda", while the version keeps its outer
    // spaces.
    QTest::newRow("variant trimmed and lowered, version as written")
        << QStringList { "libonnxruntime.so" } << QByteArray(R"({"variant":" CUDA ","ortVersion":" 1.27 x "})")
        << "cuda| 1.27 x |rt";
    // The name from the JSON is reported even though the provider file present is for another
    // variant. It is lowered but not checked against the files.
    QTest::newRow("named variant wins over provider files")
        << QStringList { "libonnxruntime.so", "libonnxruntime_providers_cuda.so" }
        << QByteArray(R"({"variant":"OpenVINO"})") << "openvino||rt";
    // Two spaces trim to nothing, which counts as no variant given, so the provider file decides.
    QTest::newRow("blank variant: from the files")
        << QStringList { "libonnxruntime.so", "libonnxruntime_providers_cuda.so" } << QByteArray(R"({"variant":"  "})")
        << "cuda||rt";
    // The text stops after the comma, so parsing fails as a whole. The "cuda" already read is not
    // used, and with no provider file the result is "cpu".
    QTest::newRow("broken JSON counts as empty")
        << QStringList { "libonnxruntime.so" } << QByteArray(R"({"variant":"cuda",)") << "cpu||rt";
    QTest::newRow("JSON array counts as empty")
        << QStringList { "libonnxruntime.so" } << QByteArray(R"(["cuda"])") << "cpu||rt";
}

void TestOrtSearch::runtimeFolders()
{
    QFETCH(QStringList, files);
    QFETCH(QByteArray, runtimeJson);
    QFETCH(QString, expected);
    QTemporaryDir temp;
    // A fixed subfolder name gives the expected strings a stable last part, "rt".
    const QString root = temp.filePath(QStringLiteral("rt"));
    makeFiles(root, temp.path(), files);
    // Tests for null rather than empty, matching the `QByteArray()` of the rows without a JSON
    // file.
    if (!runtimeJson.isNull())
        QVERIFY(OrtTestKit::writeFile(QDir(root).filePath(QStringLiteral("runtime.json")), runtimeJson));
    qputenv("ORNIK_ONNXRUNTIME_DIR", root.toLocal8Bit());
    QCOMPARE(describe(installedRuntimes()), expected);
    // `available()` has to agree with the list: true exactly when the row expects a runtime.
    QCOMPARE(available(), !expected.isEmpty());
}

void TestOrtSearch::runtimesKeepSearchOrder()
{
    QTemporaryDir temp;
    QStringList folders;
    // The names are deliberately not in alphabetical order, so a sorted result would fail. "empty"
    // exists as a folder but holds no library, so it must drop out without disturbing the others.
    for (const QString& name : QStringList { "b", "a", "empty", "c" }) {
        folders.append(temp.filePath(name));
        QDir().mkpath(folders.last());
        if (name != QLatin1String("empty"))
            QVERIFY(OrtTestKit::writeFile(QDir(folders.last()).filePath(QStringLiteral("libonnxruntime.so")), "x"));
    }
    // Gives "c" a variant of its own, which also shows that each folder's JSON applies to that
    // folder alone.
    QVERIFY(OrtTestKit::writeFile(temp.filePath(QStringLiteral("c/runtime.json")), R"({"variant":"cuda"})"));
    // Empty entries of the variable are skipped; a repeated folder is listed once.
    qputenv("ORNIK_ONNXRUNTIME_DIR",
        (folders.join(QLatin1Char(':')) + QStringLiteral("::") + folders.first()).toLocal8Bit());
    // The variable reads b:a:empty:c::b, with full paths. "b" keeps its first position, and its
    // repeat at the end adds nothing.
    QCOMPARE(describe(installedRuntimes()), QStringLiteral("cpu||b;cpu||a;cuda||c"));
}

void TestOrtSearch::selectableVariants()
{
    QTemporaryDir temp;
    QStringList runtimes;
    for (const QString& variant : QStringList { "cpu", "cuda", "cuda" }) {
        // The size is read before the append, so the folders become rt0, rt1 and rt2.
        runtimes.append(temp.filePath(QStringLiteral("rt%1").arg(runtimes.size())));
        QVERIFY(OrtTestKit::writeFile(QDir(runtimes.last()).filePath(QStringLiteral("lib/libonnxruntime.so.1")), "x"));
        QVERIFY(OrtTestKit::writeFile(QDir(runtimes.last()).filePath(QStringLiteral("runtime.json")),
            QStringLiteral(R"({"variant":"%1"})").arg(variant).toUtf8()));
    }
    QStringList plugins;
    // "WebGPU" adds a variant no runtime has, in mixed case. "cuda" repeats one that the runtimes
    // already offer.
    for (const QString& variant : QStringList { "WebGPU", "cuda" }) {
        plugins.append(temp.filePath(QStringLiteral("ep%1").arg(plugins.size())));
        QVERIFY(OrtTestKit::writeFile(QDir(plugins.last()).filePath(QStringLiteral("ep.so")), "x"));
        QVERIFY(OrtTestKit::writeFile(QDir(plugins.last()).filePath(QStringLiteral("ep.json")),
            QStringLiteral(R"({"variant":"%1","library":"ep.so"})").arg(variant).toUtf8()));
    }
    qputenv("ORNIK_ONNXRUNTIME_DIR", runtimes.join(QLatin1Char(':')).toLocal8Bit());
    qputenv("ORNIK_ONNXRUNTIME_EP_DIR", plugins.join(QLatin1Char(':')).toLocal8Bit());
    // The runtime list keeps both "cuda" folders, since they are different installations. Merging
    // equal variants happens only in the next check.
    QCOMPARE(describe(installedRuntimes()), QStringLiteral("cpu||rt0;cuda||rt1;cuda||rt2"));
    // The full qualification is needed: inside this member function the bare name would find the
    // test slot itself. Runtime variants come first, then new ones from the plugins, each listed
    // once.
    QCOMPARE(ornik::ort::selectableVariants(), (QStringList { "cpu", "cuda", "webgpu" }));
}

void TestOrtSearch::preference_data()
{
    QTest::addColumn<QByteArray>("environment"); // null: unset
    QTest::addColumn<QVariant>("stored"); // invalid: nothing stored
    QTest::addColumn<QString>("preferred");
    QTest::addColumn<bool>("isExplicit");

    QTest::newRow("nothing set: auto") << QByteArray() << QVariant() << "auto" << false;
    // Whitespace alone counts as unset, so the stored " CUDA " is used, trimmed and lowered, and
    // is explicit.
    QTest::newRow("blank variable: the setting applies") << QByteArray("  \t ") << QVariant(" CUDA ") << "cuda" << true;
    // An automatic choice in the variable still hides the stored "cpu", and it does not count as
    // explicit.
    QTest::newRow("AUTO in capitals is automatic") << QByteArray("AUTO") << QVariant("cpu") << "auto" << false;
    QTest::newRow("variable wins over the setting") << QByteArray(" Cuda ") << QVariant("openvino") << "cuda" << true;
    // A stored empty string is not the same as nothing stored: it comes back as "" instead of
    // "auto". Both are non-explicit.
    QTest::newRow("stored empty text") << QByteArray() << QVariant(QString()) << "" << false;
    QTest::newRow("stored cpu") << QByteArray() << QVariant("cpu") << "cpu" << true;
}

void TestOrtSearch::preference()
{
    QFETCH(QByteArray, environment);
    QFETCH(QVariant, stored);
    QFETCH(QString, preferred);
    QFETCH(bool, isExplicit);
    // A blank value such as "  \t " is not null, so it really is set in the environment. Only a
    // null one leaves the variable unset.
    if (!environment.isNull())
        qputenv("ORNIK_ORT_EP", environment);
    // `QVariant(QString())` is valid although its text is null, so the empty-text row does write
    // the setting.
    if (stored.isValid())
        QSettings().setValue(QStringLiteral("ort/variant"), stored);
    QCOMPARE(preferredVariant(), preferred);
    QCOMPARE(variantExplicit(), isExplicit);
}

void TestOrtSearch::setPreferredVariantNormalises()
{
    // The variable is set while the setting is written, to show that the setter changes the stored
    // value and not what currently wins.
    qputenv("ORNIK_ORT_EP", "cuda");
    setPreferredVariant(QStringLiteral(" OpenVINO "));
    QCOMPARE(QSettings().value(QStringLiteral("ort/variant")).toString(), QStringLiteral("openvino"));
    // The variable still hides the new setting. Once it is removed below, the same stored value
    // takes effect without another write.
    QCOMPARE(preferredVariant(), QStringLiteral("cuda"));
    qunsetenv("ORNIK_ORT_EP");
    QCOMPARE(preferredVariant(), QStringLiteral("openvino"));
    // Storing a null string does not bring back "auto": the preference reads as empty and is not
    // explicit.
    setPreferredVariant(QString());
    QCOMPARE(preferredVariant(), QString());
    QVERIFY(!variantExplicit());
}

void TestOrtSearch::pluginFolders_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("epJson"); // "$ROOT" and "$OUTSIDE" replaced
    QTest::addColumn<QString>("expected"); // variant|library below the folder|minApiVersion, or ""

    const QString lib = QStringLiteral("lib/x.so");
    QTest::newRow("no minApiVersion: 23, library in lib/")
        << QStringList { lib } << R"({"variant":"WebGPU","library":"x.so"})"
        << "webgpu|lib/x.so|23";
    // 24.5 is neither rounded nor cut to 24: a value that is not a whole number gives the default
    // 23.
    QTest::newRow("fractional minApiVersion: 23")
        << QStringList { lib } << R"({"variant":"x","library":"x.so","minApiVersion":24.5})"
        << "x|lib/x.so|23";
    QTest::newRow("text minApiVersion: 23")
        << QStringList { lib } << R"({"variant":"x","library":"x.so","minApiVersion":"25"})"
        << "x|lib/x.so|23";
    QTest::newRow("minApiVersion 25") << QStringList { lib } << R"({"variant":"x","library":"x.so","minApiVersion":25})"
                                      << "x|lib/x.so|25";
    // Both places hold x.so, and the one in lib/ is chosen.
    QTest::newRow("lib/ before the folder") << QStringList { lib, "x.so" } << R"({"variant":"x","library":"x.so"})"
                                            << "x|lib/x.so|23";
    // lib/ exists here but holds another file, so the search goes on to the provider's folder
    // itself.
    QTest::newRow("in the folder when lib/ lacks it")
        << QStringList { "lib/y.so", "x.so" } << R"({"variant":"x","library":"x.so"})"
        << "x|x.so|23";
    QTest::newRow("relative path inside") << QStringList { "sub/x.so" } << R"({"variant":"x","library":"sub/x.so"})"
                                          << "x|sub/x.so|23";
    QTest::newRow("absolute path inside the folder")
        << QStringList { "x.so" } << R"({"variant":"x","library":"$ROOT/x.so"})"
        << "x|x.so|23";
    QTest::newRow("library missing") << QStringList { "lib/y.so" } << R"({"variant":"x","library":"x.so"})"
                                     << "";
    QTest::newRow("empty variant") << QStringList { lib } << R"({"variant":" ","library":"x.so"})"
                                   << "";
    QTest::newRow("no library value") << QStringList { lib } << R"({"variant":"x"})"
                                      << "";
    QTest::newRow("broken ep.json") << QStringList { lib } << R"({"variant":"x","library":)"
                                    << "";
    // A null string means that no ep.json is written at all.
    QTest::newRow("no ep.json") << QStringList { lib } << QString() << "";
    // The runtime would load whatever the value names: it must stay inside the provider's folder.
    QTest::newRow("absolute path outside") << QStringList {} << R"({"variant":"x","library":"$OUTSIDE/evil.so"})"
                                           << "";
    // From providers/ep, two steps up lead to the temporary folder, where evil.so really exists.
    // The row is therefore refused for its location and not for a missing file.
    QTest::newRow("relative path climbing out") << QStringList {} << R"({"variant":"x","library":"../../evil.so"})"
                                                << "";
    // The same file seen from providers/ep/lib, which needs one more step up. This covers the
    // lookup that starts in lib/.
    QTest::newRow("lib/ path climbing out") << QStringList {} << R"({"variant":"x","library":"../../../evil.so"})"
                                            << "";
    // The path itself lies inside the folder, so comparing path text is not enough. The link has
    // to be resolved before the location is judged.
    QTest::newRow("link inside pointing outside")
        << QStringList { "lib/x.so->$OUTSIDE/evil.so" } << R"({"variant":"x","library":"x.so"})"
        << "";
}

void TestOrtSearch::pluginFolders()
{
    QFETCH(QStringList, files);
    QFETCH(QString, epJson);
    QFETCH(QString, expected);
    QTemporaryDir temp;
    const QString outside = temp.path();
    QVERIFY(OrtTestKit::writeFile(QDir(outside).filePath(QStringLiteral("evil.so")), "x"));
    // The depth of two folders is what the "../" counts in the climbing rows rely on. Changing it
    // would point those rows at files that do not exist.
    const QString root = temp.filePath(QStringLiteral("providers/ep"));
    // Rows without files leave `root` uncreated in `makeFiles`, and ep.json is written into it
    // below.
    QVERIFY(QDir().mkpath(root));
    makeFiles(root, outside, files);
    if (!epJson.isNull()) {
        epJson.replace(QStringLiteral("$ROOT"), root).replace(QStringLiteral("$OUTSIDE"), outside);
        QVERIFY(OrtTestKit::writeFile(QDir(root).filePath(QStringLiteral("ep.json")), epJson.toUtf8()));
    }
    qputenv("ORNIK_ONNXRUNTIME_EP_DIR", root.toLocal8Bit());
    QStringList found;
    for (const PluginEp& ep : installedPluginEps()) {
        // Listing the plugins leaves `name` empty; the rows identify an entry by its variant and
        // library.
        QVERIFY(ep.name.isEmpty());
        // The path is made relative to `root`, so it shows whether the library came from lib/ or
        // from the folder itself. The first `arg` call fills %1 and %2, the second fills %3 with
        // the number.
        found.append(
            QStringLiteral("%1|%2|%3").arg(ep.variant, QDir(root).relativeFilePath(ep.library)).arg(ep.minApiVersion));
    }
    QCOMPARE(found.join(QLatin1Char(';')), expected);
}

void TestOrtSearch::cstrsPointAtTheNames()
{
    QVERIFY(cstrs({}).empty());
    // The empty name in the middle must keep its place: three names give three pointers in the
    // same order. `names` stays alive until the last comparison, as the pointers do not own any
    // text.
    const std::vector<std::string> names { "A", "", "long name" };
    const std::vector<const char*> pointers = cstrs(names);
    QCOMPARE(pointers.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i)
        QCOMPARE(pointers[i], names[i].c_str());
}

// Starts a QCoreApplication, so no display is needed. The .moc include below is required because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestOrtSearch)
#include "tst_ortsearch.moc"
