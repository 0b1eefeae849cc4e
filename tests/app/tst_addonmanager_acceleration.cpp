/*
 * Builds small runtime and provider folders under a temporary directory, names them in two
 * environment variables, and checks what AddonManager then offers, stores and reports. A test lays
 * out folders with install(), creates the manager with start(), and reads the result through the
 * manager's public methods. The environment and the "ort/variant" setting belong to the whole
 * process, so init() resets them before each test and each data row. start() also fixes which
 * variant counts as loaded, which the restart flag is measured against.
 */
#include "OrtTestKit.h"
#include "addonstore/AddonManager.h"

#include <QDir>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

using Rows = QList<QStringList>; // value, label

// Keeps the order of `options`, so comparing the result with a table checks the order of the
// choices as well as their text.
Rows valueAndLabel(const QVariantList& options)
{
    Rows rows;
    for (const QVariant& option : options) {
        const QVariantMap row = option.toMap();
        rows.append({ row.value(QStringLiteral("value")).toString(), row.value(QStringLiteral("label")).toString() });
    }
    return rows;
}

} // namespace

// The acceleration choice over runtime and provider folders on disk; the loaded runtime's variant comes
// through the manager's seam (no runtime is ever loaded in this process).
class TestAddonManagerAcceleration : public QObject
{
    Q_OBJECT

private slots:
    // HOME is redirected before a test creates a QSettings or an AddonManager, so the paths they
    // derive from it lead into the temporary folder and not to the user's own files.
    void initTestCase();
    void init();
    void cleanup();

    void optionsListTheInstalledVariants_data();
    void optionsListTheInstalledVariants();
    void choosingThePreferenceAgainEmitsNothing();
    void restartOnlyForAnotherRuntimeLibrary_data();
    void restartOnlyForAnotherRuntimeLibrary();
    void environmentPreferenceWinsOverTheStoredOne();
    void qmlSeesTheAccelerationMethods();

private:
    // Runtime folders of `runtimes` and provider folders of `providers` (variant names), searched in order.
    void install(const QStringList& runtimes, const QStringList& providers);
    // The reference stays valid until the next start() or cleanup(), which destroy the manager
    // behind it.
    AddonManager& start(const QString& loadedVariant);

    QTemporaryDir home_;
    std::unique_ptr<QTemporaryDir> folders_;
    std::unique_ptr<AddonManager> manager_;
};

void TestAddonManagerAcceleration::initTestCase()
{
    QVERIFY(home_.isValid());
    qputenv("HOME", QFile::encodeName(home_.path()));
    QStandardPaths::setTestModeEnabled(true);
}

void TestAddonManagerAcceleration::init()
{
    // A choice made by one test is written to QSettings and would otherwise become the starting
    // preference of the next. The final install({}, {}) replaces variables that still name the
    // previous test's folders.
    qunsetenv("ORNIK_ORT_EP");
    QSettings().remove(QStringLiteral("ort/variant"));
    folders_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folders_->isValid());
    install({}, {});
}

void TestAddonManagerAcceleration::cleanup()
{
    manager_.reset();
    qunsetenv("ORNIK_ORT_EP");
}

// Overwrites both variables in full, so a second call in a test replaces the search list of the
// first. For runtimes { "cpu", "cuda" } the first one becomes
// "<dir>/none:<dir>/rt-cpu:<dir>/rt-cuda".
void TestAddonManagerAcceleration::install(const QStringList& runtimes, const QStringList& providers)
{
    // This folder is never created. It gives the variable one path even when `runtimes` is empty,
    // and makes each row start with a path that has to be skipped.
    QStringList runtimeFolders { folders_->filePath(QStringLiteral("none")) };
    for (const QString& variant : runtimes) {
        const QString folder = folders_->filePath(QStringLiteral("rt-") + variant);
        // Plain text is enough for the library, since these tests never load it.
        QVERIFY(OrtTestKit::writeFile(QDir(folder).filePath(QStringLiteral("lib/libonnxruntime.so.1")), "stand-in"));
        QVERIFY(OrtTestKit::writeFile(
            QDir(folder).filePath(QStringLiteral("runtime.json")), QStringLiteral("{\"variant\":\"%1\"}").arg(variant).toUtf8()));
        runtimeFolders.append(folder);
    }
    QStringList providerFolders { folders_->filePath(QStringLiteral("none")) };
    for (const QString& variant : providers) {
        const QString folder = folders_->filePath(QStringLiteral("ep-") + variant);
        QVERIFY(OrtTestKit::writeFile(QDir(folder).filePath(QStringLiteral("libep.so")), "stand-in"));
        // The "library" entry has to match the name of the file written just above.
        QVERIFY(OrtTestKit::writeFile(QDir(folder).filePath(QStringLiteral("ep.json")),
            QStringLiteral("{\"variant\":\"%1\",\"library\":\"libep.so\"}").arg(variant).toUtf8()));
        providerFolders.append(folder);
    }
    qputenv("ORNIK_ONNXRUNTIME_DIR", runtimeFolders.join(QLatin1Char(':')).toLocal8Bit());
    qputenv("ORNIK_ONNXRUNTIME_EP_DIR", providerFolders.join(QLatin1Char(':')).toLocal8Bit());
}

AddonManager& TestAddonManagerAcceleration::start(const QString& loadedVariant)
{
    manager_ = std::make_unique<AddonManager>(QString(), QString());
    // The lambda copies `loadedVariant`, because the manager can call it long after start() has
    // returned. An empty string means that no runtime is loaded.
    manager_->setRuntimeVariantSource([loadedVariant] { return loadedVariant; });
    return *manager_;
}

void TestAddonManagerAcceleration::optionsListTheInstalledVariants_data()
{
    QTest::addColumn<QStringList>("runtimes");
    QTest::addColumn<QStringList>("providers");
    QTest::addColumn<Rows>("expected");
    QTest::addColumn<bool>("runtimeAvailable");

    const QStringList automatic { "auto", "Automatic (recommended)" };
    const QStringList cpu { "cpu", "This computer" };
    // "auto" and "cpu" are offered even with no runtime folder at all, so the list cannot tell
    // whether a runtime exists; runtimeAvailable() has to.
    QTest::newRow("nothing installed") << QStringList {} << QStringList {} << Rows { automatic, cpu } << false;
    QTest::newRow("cpu runtime only") << QStringList { "cpu" } << QStringList {} << Rows { automatic, cpu } << true;
    // "cuda" is both a runtime and a provider but appears once, at the place of its runtime
    // folder. The providers follow in search order, and "openvino" is expected as its name in
    // capitals.
    QTest::newRow("runtimes and providers")
        << QStringList { "cpu", "cuda" } << QStringList { "webgpu", "openvino", "cuda" }
        << Rows { automatic, cpu, { "cuda", "NVIDIA graphics (faster)" }, { "webgpu", "Graphics card (faster)" },
               { "openvino", "OPENVINO" } }
        << true;
}

void TestAddonManagerAcceleration::optionsListTheInstalledVariants()
{
    QFETCH(QStringList, runtimes);
    QFETCH(QStringList, providers);
    QFETCH(Rows, expected);
    QFETCH(bool, runtimeAvailable);
    install(runtimes, providers);
    AddonManager& manager = start(QString());

    const QVariantList options = manager.accelerationOptions();
    QCOMPARE(valueAndLabel(options), expected);
    for (const QVariant& option : options) {
        const QVariantMap row = option.toMap();
        // The three keys are value, label and available; a further key in the row fails here.
        QCOMPARE(row.size(), 3);
        QCOMPARE(row.value(QStringLiteral("available")), QVariant(true));
    }
    QCOMPARE(manager.runtimeAvailable(), runtimeAvailable);
}

void TestAddonManagerAcceleration::choosingThePreferenceAgainEmitsNothing()
{
    AddonManager& manager = start(QStringLiteral("cpu"));
    QSignalSpy kinds(&manager, &AddonManager::kindChanged);
    // init() removed the stored value, so "auto" is the answer for no preference. Choosing it
    // again must neither signal nor write the setting.
    QCOMPARE(manager.acceleration(), QStringLiteral("auto"));
    manager.setAcceleration(QStringLiteral("auto"));
    QCOMPARE(kinds.count(), 0);
    QVERIFY(!QSettings().contains(QStringLiteral("ort/variant")));

    manager.setAcceleration(QStringLiteral("cpu"));
    QCOMPARE(kinds.count(), 1);
    // A new preference is announced as a change of the "onnxruntime" kind, although no add-on was
    // installed or removed.
    QCOMPARE(kinds.first().first().toString(), QStringLiteral("onnxruntime"));
    QCOMPARE(manager.acceleration(), QStringLiteral("cpu"));
    manager.setAcceleration(QStringLiteral("cpu"));
    QCOMPARE(kinds.count(), 1);
}

void TestAddonManagerAcceleration::restartOnlyForAnotherRuntimeLibrary_data()
{
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<QStringList>("runtimes");
    QTest::addColumn<QStringList>("providers");
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<QList<bool>>("flagAfterEach");

    // Compare the row "the loaded variant, then auto": folders and loaded variant are the same,
    // yet "auto" ends true here and false there. Going to "auto" leaves the flag as the choice
    // before it set it.
    QTest::newRow("cpu loaded, cuda runtime installed, then auto")
        << "cpu" << QStringList { "cpu", "cuda" } << QStringList {} << QStringList { "cuda", "auto" }
        << QList<bool> { true, true };
    QTest::newRow("cuda loaded, back to cpu")
        << "cuda" << QStringList { "cpu", "cuda" } << QStringList {} << QStringList { "cpu" } << QList<bool> { true };
    QTest::newRow("the loaded variant, then auto")
        << "cpu" << QStringList { "cpu", "cuda" } << QStringList {} << QStringList { "cpu", "auto" }
        << QList<bool> { false, false };
    QTest::newRow("nothing loaded yet")
        << "" << QStringList { "cpu", "cuda" } << QStringList {} << QStringList { "cuda", "cpu" }
        << QList<bool> { false, false };
    // The provider works with the runtime library that is already loaded, so no other library is
    // needed.
    QTest::newRow("variant only a provider serves")
        << "cpu" << QStringList { "cpu" } << QStringList { "webgpu" } << QStringList { "webgpu" } << QList<bool> { false };
    // The choice is still stored and reported, but there is no runtime folder to change to.
    QTest::newRow("variant not installed")
        << "cpu" << QStringList { "cpu" } << QStringList {} << QStringList { "cuda" } << QList<bool> { false };
}

void TestAddonManagerAcceleration::restartOnlyForAnotherRuntimeLibrary()
{
    QFETCH(QString, loaded);
    QFETCH(QStringList, runtimes);
    QFETCH(QStringList, providers);
    QFETCH(QStringList, choices);
    QFETCH(QList<bool>, flagAfterEach);
    install(runtimes, providers);
    AddonManager& manager = start(loaded);
    QSignalSpy kinds(&manager, &AddonManager::kindChanged);
    for (int i = 0; i < choices.size(); ++i) {
        manager.setAcceleration(choices[i]);
        // One signal per step holds only because each choice differs from the one before it, with
        // "auto" before the first. A row that repeats a choice would break the count.
        QCOMPARE(kinds.count(), i + 1);
        QCOMPARE(kinds.last().first().toString(), QStringLiteral("onnxruntime"));
        QCOMPARE(manager.acceleration(), choices[i]);
        QCOMPARE(manager.runtimeRestartRequired(), flagAfterEach[i]);
    }
}

void TestAddonManagerAcceleration::environmentPreferenceWinsOverTheStoredOne()
{
    install({ "cpu", "cuda" }, {});
    qputenv("ORNIK_ORT_EP", "cuda");
    AddonManager& manager = start(QStringLiteral("cuda"));
    QCOMPARE(manager.acceleration(), QStringLiteral("cuda"));
    manager.setAcceleration(QStringLiteral("cpu"));
    // The choice is written although the variable overrides it, so the setting and acceleration()
    // differ here.
    QCOMPARE(QSettings().value(QStringLiteral("ort/variant")).toString(), QStringLiteral("cpu"));
    QCOMPARE(manager.acceleration(), QStringLiteral("cuda"));
}

void TestAddonManagerAcceleration::qmlSeesTheAccelerationMethods()
{
    install({ "cpu", "cuda" }, {});
    AddonManager& manager = start(QStringLiteral("cpu"));
    QVariantList options;
    // Calls by name go through the meta-object and succeed only for methods exposed to it with
    // these argument and return types. Direct calls would compile without that.
    QVERIFY(QMetaObject::invokeMethod(&manager, "accelerationOptions", Q_RETURN_ARG(QVariantList, options)));
    QCOMPARE(options.size(), 3);
    QVERIFY(QMetaObject::invokeMethod(&manager, "setAcceleration", Q_ARG(QString, QStringLiteral("cuda"))));
    QString preference;
    QVERIFY(QMetaObject::invokeMethod(&manager, "acceleration", Q_RETURN_ARG(QString, preference)));
    QCOMPARE(preference, QStringLiteral("cuda"));
    bool restart = false;
    QVERIFY(QMetaObject::invokeMethod(&manager, "runtimeRestartRequired", Q_RETURN_ARG(bool, restart)));
    // "cpu" counts as loaded and "cuda" has a runtime folder of its own, so the choice above needs
    // another library.
    QVERIFY(restart);
    bool available = false;
    QVERIFY(QMetaObject::invokeMethod(&manager, "runtimeAvailable", Q_RETURN_ARG(bool, available)));
    QVERIFY(available);
}

QTEST_MAIN(TestAddonManagerAcceleration)
#include "tst_addonmanager_acceleration.moc"
