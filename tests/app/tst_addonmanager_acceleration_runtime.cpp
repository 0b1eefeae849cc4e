#include "OrtTestKit.h"
#include "addonstore/AddonManager.h"

#include "ai/OrtRuntime.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The acceleration choice against the real binding: a runtime is loaded once per process, so this runs
// apart from the other acceleration tests.
class TestAddonManagerAccelerationRuntime : public QObject
{
    Q_OBJECT

private slots:
    void choosingAnotherInstalledRuntimeNeedsARestart();
};

void TestAddonManagerAccelerationRuntime::choosingAnotherInstalledRuntimeNeedsARestart()
{
    QVERIFY2(!OrtTestKit::realRuntimeFolder().isEmpty(), qPrintable(OrtTestKit::missingRuntimeText()));
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    qputenv("HOME", QFile::encodeName(temp.path()));
    QStandardPaths::setTestModeEnabled(true);
    qunsetenv("ORNIK_ORT_EP");
    qputenv("ORNIK_ONNXRUNTIME_EP_DIR", temp.filePath(QStringLiteral("none")).toLocal8Bit());
    QSettings().remove(QStringLiteral("ort/variant"));

    // A cpu runtime, and a second one that a CUDA provider library beside it makes a cuda runtime.
    const QString cpu = temp.filePath(QStringLiteral("cpu"));
    const QString cuda = temp.filePath(QStringLiteral("cuda"));
    QVERIFY(OrtTestKit::makeRuntimeFolder(cpu, OrtTestKit::realLibrary()));
    QVERIFY(OrtTestKit::makeRuntimeFolder(cuda, OrtTestKit::realLibrary()));
    QVERIFY(OrtTestKit::writeFile(QDir(cuda).filePath(QStringLiteral("lib/libonnxruntime_providers_cuda.so")), ""));
    qputenv("ORNIK_ONNXRUNTIME_DIR", (cpu + QLatin1Char(':') + cuda).toLocal8Bit());

    QString error;
    QVERIFY2(ornik::ort::ensureLoaded(&error), qPrintable(error));
    QCOMPARE(ornik::ort::activeVariant(), QStringLiteral("cpu"));

    AddonManager manager { QString(), QString() };
    QVERIFY(manager.runtimeAvailable());
    QCOMPARE(manager.accelerationOptions().size(), 3);
    QVERIFY(!manager.runtimeRestartRequired());
    manager.setAcceleration(QStringLiteral("cuda"));
    QVERIFY(manager.runtimeRestartRequired());
    // The loaded runtime stays until the next start.
    QCOMPARE(ornik::ort::activeVariant(), QStringLiteral("cpu"));
}

QTEST_MAIN(TestAddonManagerAccelerationRuntime)
#include "tst_addonmanager_acceleration_runtime.moc"
