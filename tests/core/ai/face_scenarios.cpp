// The face engine's one-time load. The load is final per process once the runtime is bound, so ctest runs
// each test function in a process of its own (face_scenarios_<function>).
#include "ai/FaceLandmarker.h"
#include "fs/AppFolders.h"

#include "FaceTestKit.h"
#include "OrtTestKit.h"
#include "WarningLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace ornik;

namespace {

// What the engine says while no folder holds the model: its files and the data folder's place for them.
QString notFoundText()
{
    return QStringLiteral("Face tracking model not found. Place constants.json, face_detector.onnx and "
                          "face_landmark.onnx in ")
        + QDir(fs::appFolderPath(fs::AppFolder::AppData)).filePath(QStringLiteral("models/face"))
        + QStringLiteral(", or set ORNIK_FACE_MODEL_DIR to the folder that holds them.");
}

// Matches where the runtime offers cuda but cannot start it, so brokenLandmarkAuto() depends on
// such a machine.
const QString kProviderLine
    = QStringLiteral(R"(^info: \[face\] cuda is present but could not be initialised \(.+\); using CPU\.$)");
// Group 1 is the reason the first attempt failed, including any brackets inside it.
const QString kRetryLine = QStringLiteral(
    R"(^info: \[face\] the auto-selected execution provider could not create a session \((.+)\); retrying on CPU\.$)");

} // namespace

// The tests share one engine per process. A model that is missing is looked for again, but one
// that was found and refused stays refused, so each test prepares its folder before the call that
// decides.
class FaceScenarios : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void notFoundThenInstalled();
    void constantsFolder();
    void constantsUnusable();
    void brokenLandmarkAuto();
    void brokenLandmarkCpu();

private:
    // Nothing creates this folder until a test does, which is the starting point of
    // notFoundThenInstalled().
    QString modelFolder() const { return temp_.filePath(QStringLiteral("model")); }
    QString modelFile(const QString& name) const { return QDir(modelFolder()).filePath(name); }
    // The load fails with `expected`; later calls repeat it at once, also after the folder is repaired.
    void expectFinalFailure(const QString& expected);
    // A broken landmark file: the load fails and logs these "[face]" lines; returns the last error.
    QString failOnBrokenLandmark(QStringList* lines);

    QTemporaryDir temp_;
};

void FaceScenarios::initTestCase()
{
    // The environment has to be complete before a test first uses the engine.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(temp_.isValid());
    QVERIFY2(!OrtTestKit::realRuntimeFolder().isEmpty(), qPrintable(OrtTestKit::missingRuntimeText()));
    qputenv("ORNIK_ONNXRUNTIME_DIR", OrtTestKit::realRuntimeFolder().toLocal8Bit());
    qputenv("ORNIK_FACE_MODEL_DIR", modelFolder().toLocal8Bit());
    qputenv("HOME", QFile::encodeName(temp_.filePath(QStringLiteral("home"))));
    // Clears an inherited provider choice so that the automatic one applies; brokenLandmarkCpu()
    // sets its own.
    qunsetenv("ORNIK_ORT_EP");
}

void FaceScenarios::expectFinalFailure(const QString& expected)
{
    FaceLandmarker& engine = FaceLandmarker::instance();
    QVERIFY(!engine.available());
    QCOMPARE(engine.lastError(), expected);
    // Starts again from nothing, because the broken state may be a folder in the place of
    // constants.json.
    QVERIFY(QDir(modelFolder()).removeRecursively());
    const QString made = FaceTestKit::makeModelFolder(modelFolder());
    QVERIFY2(made.isEmpty(), qPrintable(made));
    // The files are all there again, so the old error below can only be the remembered one.
    QVERIFY(FaceLandmarker::modelPresent());
    QVERIFY(!engine.available());
    QCOMPARE(engine.lastError(), expected);
    // A loaded engine finds one face in this same frame, see notFoundThenInstalled(), so the empty
    // result here is due to the failed load and not to the picture.
    QCOMPARE(engine.detect(FaceTestKit::frame({ { 2, 2 } }), nullptr).size(), 0);
}

void FaceScenarios::notFoundThenInstalled()
{
    FaceLandmarker& engine = FaceLandmarker::instance();
    QVERIFY(!FaceLandmarker::modelPresent());
    QVERIFY(!engine.available());
    QCOMPARE(engine.lastError(), notFoundText());
    // Without a model, detect() returns an empty list.
    QCOMPARE(engine.detect(FaceTestKit::frame({ { 2, 2 } }), nullptr).size(), 0);

    // Looked for again on the next call.
    const QString made = FaceTestKit::makeModelFolder(modelFolder());
    QVERIFY2(made.isEmpty(), qPrintable(made));
    QVERIFY(FaceLandmarker::modelPresent());
    QVERIFY2(engine.available(), qPrintable(engine.lastError()));
    // The frame that gave nothing before now gives one face, which shows that the new model is
    // really in use.
    QCOMPARE(engine.detect(FaceTestKit::frame({ { 2, 2 } }), nullptr).size(), 1);
}

void FaceScenarios::constantsFolder()
{
    const QString made = FaceTestKit::makeModelFolder(modelFolder());
    QVERIFY2(made.isEmpty(), qPrintable(made));
    // The file must be gone before mkpath() can create a folder of the same name.
    QVERIFY(QFile::remove(modelFile(QStringLiteral("constants.json"))));
    QVERIFY(QDir().mkpath(modelFile(QStringLiteral("constants.json"))));
    // The search is satisfied by the name alone, so the failure comes later, when the content is
    // read.
    QVERIFY(FaceLandmarker::modelPresent());
    expectFinalFailure(QStringLiteral("Face model constants.json missing"));
}

void FaceScenarios::constantsUnusable()
{
    // This is valid JSON, so the refusal concerns the value: an input size of 0 is not accepted.
    const QString made = FaceTestKit::makeModelFolder(modelFolder(), R"({"detector_input_size": 0})");
    QVERIFY2(made.isEmpty(), qPrintable(made));
    expectFinalFailure(QStringLiteral("Face model constants.json has unusable values"));
}

QString FaceScenarios::failOnBrokenLandmark(QStringList* lines)
{
    // A set-up error is returned as the text, since QVERIFY cannot be used in a function that
    // returns a QString.
    const QString made = FaceTestKit::makeModelFolder(modelFolder());
    if (!made.isEmpty())
        return made;
    // Only the landmark file is spoiled; the detector stays valid, so the load fails on this one
    // graph.
    QFile::remove(modelFile(QStringLiteral("face_landmark.onnx")));
    OrtTestKit::writeFile(modelFile(QStringLiteral("face_landmark.onnx")), "not a model");
    // Must be created before the engine's first call, because the load logs its lines only once.
    WarningLog log(QStringLiteral("[face]"), true);
    FaceLandmarker& engine = FaceLandmarker::instance();
    const bool loaded = engine.available();
    *lines = log.messages();
    return loaded ? QStringLiteral("loaded") : engine.lastError();
}

void FaceScenarios::brokenLandmarkAuto()
{
    QStringList lines;
    const QString error = failOnBrokenLandmark(&lines);
    // The provider the automatic choice asks for, then one retry on the CPU that fails the same way.
    QCOMPARE(lines.size(), 2);
    // The order matters: the provider's line comes first, the retry second.
    QVERIFY2(QRegularExpression(kProviderLine).match(lines[0]).hasMatch(), qPrintable(lines[0]));
    const QRegularExpressionMatch retry = QRegularExpression(kRetryLine).match(lines[1]);
    QVERIFY2(retry.hasMatch(), qPrintable(lines[1]));
    QVERIFY2(retry.captured(1).contains(QStringLiteral("Protobuf parsing failed")), qPrintable(lines[1]));
    // The engine puts its own prefix before the runtime's reason, and that reason is the same text
    // the retry line quotes in brackets.
    QCOMPARE(error, QStringLiteral("Failed to load face model: ") + retry.captured(1));
    // Asking again after the failure must not bring the engine up.
    QVERIFY(!FaceLandmarker::instance().available());
}

void FaceScenarios::brokenLandmarkCpu()
{
    // Has to be set before the first use of the engine. With the CPU named explicitly there is
    // neither a cuda attempt nor a retry, so the log stays empty.
    qputenv("ORNIK_ORT_EP", "cpu");
    QStringList lines;
    const QString error = failOnBrokenLandmark(&lines);
    QCOMPARE(lines, QStringList());
    // Only the start and the end are fixed; the part between them is left open.
    QVERIFY2(error.startsWith(QStringLiteral("Failed to load face model: Load model from ")), qPrintable(error));
    QVERIFY2(error.endsWith(QStringLiteral("Protobuf parsing failed.")), qPrintable(error));
    QVERIFY(!FaceLandmarker::instance().available());
}

QTEST_GUILESS_MAIN(FaceScenarios)
#include "face_scenarios.moc"
