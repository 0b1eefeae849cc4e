// The runtime the installer places is the one the program finds: scripts/install-onnxruntime.sh runs in a
// temporary home (fed from a download cache seeded with the real runtime, so nothing is fetched), and
// this process, with that home, no runtime variables and the program's own data folder (no test mode),
// finds, lists and binds it. A runtime named by the variable still comes first. Each tool's placement
// sentence names the data folder's full path, with or without the add-on route.
#include "addonstore/AddonManager.h"
#include "ai/ModelPlacement.h"
#include "ai/OrtRuntime.h"
#include "shell/AppIdentity.h"

#include "ChildProcess.h"
#include "OrtTestKit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One version serves as the script's argument, as part of the cache path and as the value expected
// from the listing, the status and the bound library, so all of them move together when it
// changes.
const QString kVersion = QStringLiteral("1.27.0");

} // namespace

// Qt Test runs the slots in the order they are declared, and the later ones rely on it: the
// installer test fills the data folder that the variable, status and binding tests then read. Run
// alone, those tests find no placed runtime.
class TestRuntimeInstallLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void installerPlacesTheRuntimeInTheDataFolder();
    void variableStillComesFirst();
    void placementSentences_data();
    void placementSentences();
    void statusListsRuntimeAndMissingModels();
    void programBindsThePlacedRuntime();

private:
    // The name appears twice because Qt builds AppDataLocation from the organisation name followed
    // by the application name. The path is spelled out here rather than asked from Qt, so that
    // initTestCase can compare the two.
    QString dataFolder() const { return QDir(home_.path()).filePath(QStringLiteral(".local/share/Quorbel Ornik/Quorbel Ornik")); }
    QString runtimeFolder() const { return QDir(dataFolder()).filePath(QStringLiteral("onnxruntime")); }

    // Both folders live as long as the test object, since every slot shares them, and are deleted
    // with it.
    QTemporaryDir home_;
    QTemporaryDir cache_;
};

void TestRuntimeInstallLayout::initTestCase()
{
    // A failure in initTestCase keeps Qt Test from running the other slots, so a machine without
    // the real library reports this text once.
    QVERIFY2(!OrtTestKit::realLibrary().isEmpty(), qPrintable(OrtTestKit::missingRuntimeText()));
    QVERIFY(home_.isValid() && cache_.isValid());
    // The download cache the installer reads first, holding the real runtime.
    const QString cached = QDir(cache_.path()).filePath(QStringLiteral("onnxruntime-%1/lib/libonnxruntime.so.1").arg(kVersion));
    // QFile::link does not create parent folders, so the lib folder has to exist first. On Unix
    // the link is symbolic and the library itself is not copied.
    QVERIFY(QDir().mkpath(QFileInfo(cached).absolutePath()));
    QVERIFY(QFile::link(OrtTestKit::realLibrary(), cached));

    qputenv("HOME", home_.path().toLocal8Bit());
    qputenv("ORNIK_CACHE_DIR", cache_.path().toLocal8Bit());
    // A leftover XDG_DATA_HOME would take precedence over HOME and move the data folder out of the
    // temporary home; a leftover runtime or model variable would bring in folders from the
    // developer's machine.
    for (const char* name : { "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "ORNIK_ONNXRUNTIME_DIR",
             "ORNIK_ORT_EP", "ORNIK_WHISPER_MODEL_DIR", "ORNIK_SAM2_MODEL_DIR", "ORNIK_FACE_MODEL_DIR",
             "ORNIK_DENOISE_MODEL_DIR" })
        qunsetenv(name);
    // The organisation and application names are part of AppDataLocation, so they must be set
    // before the comparison below.
    AppIdentity::apply();
    QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), dataFolder());
}

void TestRuntimeInstallLayout::installerPlacesTheRuntimeInTheDataFolder()
{
    for (int run = 0; run < 2; ++run) {
        const ChildResult installer
            = ChildProcess::run(QStringLiteral("/bin/bash"), { QStringLiteral(ORNIK_INSTALL_ORT_SCRIPT), kVersion }, 60000);
        QVERIFY2(installer.succeeded(), installer.standardError.constData());
        // Standard output carries nothing but the folder's path, while messages go to standard
        // error. Both runs must print the path, even when the second has nothing to place.
        QCOMPARE(QString::fromLocal8Bit(installer.standardOutput).trimmed(), runtimeFolder());
        // The second run finds the version in place and leaves it.
        QCOMPARE(installer.standardError.contains("Placed ONNX Runtime"), run == 0);
    }
    const QFileInfo library(QDir(runtimeFolder()).filePath(QStringLiteral("lib/libonnxruntime.so.1")));
    QVERIFY(library.isFile());
    // QFileInfo follows symbolic links, so this compares the size of the library's content, not of
    // a link.
    QCOMPARE(library.size(), QFileInfo(OrtTestKit::realLibrary()).size());

    const QList<ornik::ort::RuntimeInfo> runtimes = ornik::ort::installedRuntimes();
    // Exactly one entry shows that the second run added no duplicate and that no runtime from
    // elsewhere on the machine is listed.
    QCOMPARE(runtimes.size(), 1);
    QCOMPARE(runtimes.first().folder, runtimeFolder());
    QCOMPARE(runtimes.first().variant, QStringLiteral("cpu"));
    QCOMPARE(runtimes.first().version, kVersion);
    QVERIFY(ornik::ort::available());
    // The folder users are told to fill must be the same one the search reads.
    QCOMPARE(ornik::ModelPlacement::placementFolder(QStringLiteral("onnxruntime")), runtimeFolder());
}

void TestRuntimeInstallLayout::variableStillComesFirst()
{
    QTemporaryDir own;
    // The library is the same as the installed one, so the made-up version "mine" in the manifest
    // is what tells the two entries apart.
    QVERIFY(OrtTestKit::makeRuntimeFolder(own.path(), OrtTestKit::realLibrary(), QStringLiteral("lib/libonnxruntime.so.1"),
        R"({"variant": "cpu", "ortVersion": "mine"})"));
    qputenv("ORNIK_ONNXRUNTIME_DIR", own.path().toLocal8Bit());
    const QList<ornik::ort::RuntimeInfo> runtimes = ornik::ort::installedRuntimes();
    // Cleared before the checks, because a failing QCOMPARE returns from the function at once and
    // would leave the variable set for the later tests.
    qunsetenv("ORNIK_ONNXRUNTIME_DIR");
    // The variable puts its folder in front of the installed runtime and does not hide it: "mine"
    // is at 0, the data folder's runtime at 1.
    QCOMPARE(runtimes.size(), 2);
    QCOMPARE(runtimes.at(0).version, QStringLiteral("mine"));
    QCOMPARE(runtimes.at(1).folder, runtimeFolder());
}

// Each row pairs a kind and whether downloads are available with the complete expected sentence,
// so a change of wording in the program has to be repeated here. Every %1 becomes the absolute
// data folder.
void TestRuntimeInstallLayout::placementSentences_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("downloads");
    QTest::addColumn<QString>("sentence");
    const QString data = dataFolder();
    const QString noRuntime = QStringLiteral("No ONNX Runtime installed. ");
    QTest::newRow("runtime, no downloads") << "onnxruntime" << false
        << noRuntime + QStringLiteral("Place one in %1/onnxruntime (its library as lib/libonnxruntime.so.1), or point "
                                      "ORNIK_ONNXRUNTIME_DIR at an extracted onnxruntime release.").arg(data);
    QTest::newRow("runtime, downloads") << "onnxruntime" << true
        << noRuntime + QStringLiteral("Install one from the Addon Manager, place one in %1/onnxruntime, or point "
                                      "ORNIK_ONNXRUNTIME_DIR at an extracted onnxruntime release.").arg(data);
    const QString speech = QStringLiteral("Whisper speech model not found. Place encoder_model_fp16.onnx, "
                                          "decoder_model_fp16.onnx, decoder_with_past_model_fp16.onnx, vocab.json "
                                          "and generation_config.json in %1/models/whisper-small, or set "
                                          "ORNIK_WHISPER_MODEL_DIR to the folder that holds them.").arg(data);
    const QString cutout = QStringLiteral("SAM 2.1 cut-out model not found. Place constants.json, vision_encoder.onnx, "
                                          "mask_decoder.onnx, memory_encoder.onnx, memory_attention.onnx and "
                                          "pointer_tpos.onnx (the .onnx files may also sit in a sub-folder named onnx) "
                                          "in %1/models/sam2, or set ORNIK_SAM2_MODEL_DIR to the folder that holds "
                                          "them.").arg(data);
    // These two kinds give the same sentence with and without downloads, so the loop makes four
    // rows from two texts, such as "speech, no downloads" and "cut-out, downloads".
    for (const bool downloads : { false, true }) {
        const char* tag = downloads ? "downloads" : "no downloads";
        QTest::addRow("speech, %s", tag) << "whisper-model" << downloads << speech;
        QTest::addRow("cut-out, %s", tag) << "sam2-model" << downloads << cutout;
    }
    // Only the tail of the sentence. The rows put "Place " or "Install it from the add-on manager,
    // or place " before it, so the file list and the variable are written once. The noise rows
    // below work the same way.
    const QString face = QStringLiteral("constants.json, face_detector.onnx and face_landmark.onnx in %1/models/face, "
                                        "or set ORNIK_FACE_MODEL_DIR to the folder that holds them.").arg(data);
    QTest::newRow("face, no downloads") << "face-model" << false
        << QStringLiteral("Face tracking model not found. Place ") + face;
    QTest::newRow("face, downloads") << "face-model" << true
        << QStringLiteral("Face tracking model not found. Install it from the add-on manager, or place ") + face;
    const QString noise = QStringLiteral("deepfilter.onnx, deepfilter-auxiliary.bin and config.json in "
                                         "%1/models/deepfilternet3, or set ORNIK_DENOISE_MODEL_DIR to the folder that "
                                         "holds them.").arg(data);
    QTest::newRow("noise, no downloads") << "denoise-model" << false
        << QStringLiteral("DeepFilterNet3 noise removal model not found. Place ") + noise;
    QTest::newRow("noise, downloads") << "denoise-model" << true
        << QStringLiteral("DeepFilterNet3 noise removal model not found. Install it from the add-on manager, or "
                          "place ") + noise;
    // A kind without a placement sentence gives an empty string.
    QTest::newRow("other kind") << "fonts" << false << QString();
}

void TestRuntimeInstallLayout::placementSentences()
{
    QFETCH(QString, kind);
    QFETCH(bool, downloads);
    QFETCH(QString, sentence);
    // The address is never asked for: the manager is made with its index request off.
    AddonManager manager(downloads ? QStringLiteral("https://127.0.0.1:1/v1/index") : QString(), QString());
    // An address alone makes downloads available and an empty one makes them unavailable, which is
    // how each row selects its wording.
    QCOMPARE(manager.downloadsAvailable(), downloads);
    QCOMPARE(manager.placementHint(kind), sentence);
}

void TestRuntimeInstallLayout::statusListsRuntimeAndMissingModels()
{
    // The braces matter: with parentheses, C++ would read this line as the declaration of a
    // function taking two functions that return QString.
    AddonManager manager { QString(), QString() };
    const QVariantMap status = manager.aiStatus();
    const QVariantMap runtime = status.value(QStringLiteral("runtime")).toMap();
    QCOMPARE(runtime.value(QStringLiteral("present")).toBool(), true);
    QCOMPARE(runtime.value(QStringLiteral("version")).toString(), kVersion);
    QCOMPARE(runtime.value(QStringLiteral("variant")).toString(), QStringLiteral("cpu"));
    QCOMPARE(runtime.value(QStringLiteral("folder")).toString(), runtimeFolder());
    QStringList kinds;
    for (const QVariant& value : status.value(QStringLiteral("models")).toList()) {
        const QVariantMap model = value.toMap();
        const QString kind = model.value(QStringLiteral("kind")).toString();
        kinds.append(kind);
        QCOMPARE(model.value(QStringLiteral("present")).toBool(), false);
        QCOMPARE(model.value(QStringLiteral("folder")).toString(), ornik::ModelPlacement::placementFolder(kind));
        QCOMPARE(model.value(QStringLiteral("hint")).toString(), manager.placementHint(kind));
        QVERIFY(!manager.modelPresent(kind));
    }
    // An empty model list would skip the loop and its checks, so this comparison also proves that
    // the loop ran. It fixes the order too, which the use of first() below depends on.
    QCOMPARE(kinds, (QStringList { "whisper-model", "sam2-model", "face-model", "denoise-model" }));

    // A speech model folder placed in the data folder counts, with no add-on behind it.
    const QString speech = ornik::ModelPlacement::placementFolder(QStringLiteral("whisper-model"));
    // A single one-byte encoder file is enough for the model to count as present; its content is
    // not examined here.
    QVERIFY(OrtTestKit::writeFile(QDir(speech).filePath(QStringLiteral("encoder_model_fp16.onnx")), "x"));
    QVERIFY(manager.modelPresent(QStringLiteral("whisper-model")));
    QVERIFY(!manager.hasKind(QStringLiteral("whisper-model")));
    // The status is asked for again because the earlier map is a copy taken before the file
    // existed. The same manager must notice the new file without being recreated.
    const QVariantMap first = manager.aiStatus().value(QStringLiteral("models")).toList().first().toMap();
    QCOMPARE(first.value(QStringLiteral("present")).toBool(), true);
    QCOMPARE(first.value(QStringLiteral("folder")).toString(), speech);
    QVERIFY(QDir(speech).removeRecursively());
}

void TestRuntimeInstallLayout::programBindsThePlacedRuntime()
{
    QString error;
    // With the variable unset, the placed runtime is the one left to bind, and its version and
    // variant must match what the listing reported earlier. On failure the error text becomes the
    // test's message.
    QVERIFY2(ornik::ort::ensureLoaded(&error), qPrintable(error));
    QCOMPARE(ornik::ort::activeVersion(), kVersion);
    QCOMPARE(ornik::ort::activeVariant(), QStringLiteral("cpu"));
}

int main(int argc, char** argv)
{
    // The application object comes first, so it exists when initTestCase applies the names and
    // outlives the test object with its temporary folders.
    QGuiApplication app(argc, argv);
    TestRuntimeInstallLayout test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_runtimeinstalllayout.moc"
