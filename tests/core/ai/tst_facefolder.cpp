// Which face model folder resolves: files on disk only, nothing is loaded.
#include "ai/FaceLandmarker.h"
#include "ai/FaceLandmarkerImpl.h"

#include "addons/AddonFolders.h"
#include "addons/AddonRegistry.h"
#include "addons/PackageInfo.h"

#include "OrtTestKit.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace ornik;

namespace {

// Builds up to four candidate folders on disk for each data row and compares the path
// FaceLandmarker resolves with the row's expected winner. init starts each row with a fresh home,
// no variable and no program folder; search then registers the add-on, sets the variable, fills
// the folders and asks. The files hold a single "x", so a row can be decided by which names exist,
// not by what is in them.
const QStringList kModelFiles { QStringLiteral("constants.json"), QStringLiteral("face_detector.onnx"),
    QStringLiteral("face_landmark.onnx") };

// This candidate lies beside the test binary, outside the temporary home, so it would survive into
// the next row unless removed explicitly.
QString appFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("models/face"));
}

} // namespace

class TestFaceFolder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void search_data();
    void search();

private:
    // Replaced before each data row; the assignment destroys the preceding QTemporaryDir, which
    // deletes its folder.
    std::unique_ptr<QTemporaryDir> home_;
};

void TestFaceFolder::initTestCase()
{
    // On Unix, test mode derives the data location from the home directory and ignores
    // XDG_DATA_HOME, so the HOME set in init moves it.
    QStandardPaths::setTestModeEnabled(true);
}

void TestFaceFolder::init()
{
    home_ = std::make_unique<QTemporaryDir>();
    QVERIFY(home_->isValid());
    qputenv("HOME", QFile::encodeName(home_->path()));
    qunsetenv("ORNIK_FACE_MODEL_DIR");
    QDir(appFolder()).removeRecursively();
    // Comes after HOME has changed, so that the registry does not carry the preceding row's add-on
    // into this one.
    addon::reloadAddonRegistry();
}

void TestFaceFolder::cleanup()
{
    QDir(appFolder()).removeRecursively();
    qunsetenv("ORNIK_FACE_MODEL_DIR");
}

void TestFaceFolder::search_data()
{
    // The four candidates in search order: the variable's folder, the "face-model" add-on root, the
    // program's models/face and the data folder's models/face. Each holds all model files ("all"), all but
    // one (the file left out), or nothing (""). `resolved` names the winner, "" for none.
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("addon");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("resolved");

    QTest::newRow("variable first") << "all" << "all" << "all" << "all" << "variable";
    QTest::newRow("add-on before the program folder") << "" << "all" << "all" << "all" << "addon";
    QTest::newRow("program folder before the data folder") << "" << "" << "all" << "all" << "program";
    QTest::newRow("data folder last") << "" << "" << "" << "all" << "data";
    QTest::newRow("no constants: skipped") << "constants.json" << "all" << "" << "" << "addon";
    QTest::newRow("no detector: skipped") << "all" << "" << "" << "" << "variable";
    // The variable's folder still holds the constants and the landmark model, yet the search must
    // pass it and two empty candidates.
    QTest::newRow("no detector in the variable's folder") << "face_detector.onnx" << "" << "" << "all" << "data";
    QTest::newRow("no landmark model anywhere") << "face_landmark.onnx" << "face_landmark.onnx"
                                                << "face_landmark.onnx" << "face_landmark.onnx" << "";
    QTest::newRow("nothing") << "" << "" << "" << "" << "";
}

void TestFaceFolder::search()
{
    QFETCH(QString, variable);
    QFETCH(QString, addon);
    QFETCH(QString, program);
    QFETCH(QString, data);
    QFETCH(QString, resolved);

    addon::PackageInfo info;
    info.id = QStringLiteral("face.model");
    // The add-on is recorded in every row, even when its folder stays empty. The "model" here must
    // agree with the "/model" appended to the install folder below.
    info.provides = { { QStringLiteral("face-model"), QStringLiteral("model"), 1 } };
    QVERIFY(addon::recordInstalledAddon(info, nullptr));
    const QString variableFolder = QDir(home_->path()).filePath(QStringLiteral("from-variable"));
    qputenv("ORNIK_FACE_MODEL_DIR", variableFolder.toLocal8Bit());
    const QString dataFolder = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                                   .filePath(QStringLiteral("models/face"));
    // Stops the row before anything is written if the data folder is not under the temporary home.
    QVERIFY(dataFolder.startsWith(home_->path()));

    const QList<QPair<QString, QString>> candidates { { QStringLiteral("variable"), variableFolder },
        { QStringLiteral("addon"), addon::addonInstallDir(info.id) + QStringLiteral("/model") },
        { QStringLiteral("program"), appFolder() }, { QStringLiteral("data"), dataFolder } };
    // Same order as `candidates`, because the loop pairs the two by index.
    const QStringList contents { variable, addon, program, data };
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        if (contents[i].isEmpty())
            continue;
        // A column naming a file skips just that file; "all" equals no file name, so all three are
        // written.
        for (const QString& file : kModelFiles) {
            if (file != contents[i])
                QVERIFY(OrtTestKit::writeFile(QDir(candidates[i].second).filePath(file), "x"));
        }
    }

    // Stays empty when `resolved` is "", since no candidate has that name.
    QString expected;
    for (const auto& [name, folder] : candidates) {
        if (name == resolved)
            expected = folder;
    }
    QCOMPARE(FaceLandmarker::Impl::resolveModelFolder(), expected);
    QCOMPARE(FaceLandmarker::modelPresent(), !expected.isEmpty());
    // Answering from the disk touches no engine state.
    QCOMPARE(FaceLandmarker::instance().lastError(), QString());
}

QTEST_GUILESS_MAIN(TestFaceFolder)
#include "tst_facefolder.moc"
