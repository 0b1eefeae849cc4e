// Reading "constants.json" of a face model folder into the engine's constants.
#include "ai/FaceLandmarkerImpl.h"

#include "OrtTestKit.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace ornik;

namespace {

// The constants as one comparable line.
QString describe(const FaceLandmarker::Impl& impl)
{
    // Strides are joined apart from the other fields because their number varies: an unchanged set
    // reads [8,16,32], a single negative one reads [-8].
    QStringList strides;
    for (int stride : impl.strides)
        strides.append(QString::number(stride));
    // Each arg call fills the lowest marker still left, so the order of the calls fixes the order
    // of the fields. A whole floating-point value prints without decimals, which is why a scale of
    // 2 appears as "2".
    return QStringLiteral("%1 %2 %3 %4 %5 %6 [%7]")
        .arg(impl.detectorInputSize)
        .arg(impl.landmarkInputSize)
        .arg(impl.scoreThreshold)
        .arg(impl.suppressionThreshold)
        .arg(impl.cropScale)
        .arg(impl.presenceThreshold)
        .arg(strides.join(QLatin1Char(',')));
}

// Same field order as describe() writes; a change in one has to be made in the other.
const QString kDefaults = QStringLiteral("640 192 0.4 0.3 1.5 0.5 [8,16,32]");
const QString kUnusable = QStringLiteral("Face model constants.json has unusable values");

} // namespace

class TestFaceConstants : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void folderNamedConstants();

private:
    QTemporaryDir temp_;
};

// The third column also holds for refused rows because values are stored before they are judged: a
// refused size of 0 is still found in the constants.
void TestFaceConstants::read_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("constants"); // after the read, also when refused

    QTest::newRow("not JSON: defaults") << QByteArray("{ not json") << true << kDefaults;
    QTest::newRow("an array: defaults") << QByteArray("[1, 2]") << true << kDefaults;
    QTest::newRow("empty object") << QByteArray("{}") << true << kDefaults;
    // No value here equals its default, so a key that is skipped or stored in the wrong field
    // changes the line.
    QTest::newRow("every key")
        << QByteArray(R"({"detector_input_size": 320, "landmark_input_size": 96, "detector_score_threshold": 0.6,
                         "detector_nms_threshold": 0.45, "roi_scale": 2, "face_presence_threshold": 0.7,
                         "detector_strides": [16, 32, 64]})")
        << true << QStringLiteral("320 96 0.6 0.45 2 0.7 [16,32,64]");
    // A string, a boolean and a bare number in place of a list count like absent keys: the read
    // still succeeds.
    QTest::newRow("wrong types keep the values")
        << QByteArray(R"({"detector_input_size": "320", "roi_scale": true, "detector_strides": 8})") << true
        << kDefaults;
    // 320.5 is neither rounded nor cut to 320; the previous 640 stays.
    QTest::newRow("a fraction keeps the whole number") << QByteArray(R"({"detector_input_size": 320.5})") << true
                                                        << kDefaults;
    QTest::newRow("empty strides keep 8, 16, 32") << QByteArray(R"({"detector_strides": []})") << true << kDefaults;
    QTest::newRow("input size 0") << QByteArray(R"({"detector_input_size": 0})") << false
                                  << QStringLiteral("0 192 0.4 0.3 1.5 0.5 [8,16,32]");
    QTest::newRow("landmark size -1") << QByteArray(R"({"landmark_input_size": -1})") << false
                                      << QStringLiteral("640 -1 0.4 0.3 1.5 0.5 [8,16,32]");
    // Strides divide the input side and size the reads of the detector outputs.
    QTest::newRow("a stride that is no whole number becomes 0")
        << QByteArray(R"({"detector_strides": [8, 16.5, "32"]})") << false
        << QStringLiteral("640 192 0.4 0.3 1.5 0.5 [8,0,0]");
    // A negative whole number is stored as it stands, unlike 16.5 or "32" above, which turn into
    // 0. Either way the whole file is refused.
    QTest::newRow("a negative stride") << QByteArray(R"({"detector_strides": [-8]})") << false
                                       << QStringLiteral("640 192 0.4 0.3 1.5 0.5 [-8]");
    // Input sides size the input buffers.
    QTest::newRow("input size past 4096") << QByteArray(R"({"detector_input_size": 100000})") << false
                                          << QStringLiteral("100000 192 0.4 0.3 1.5 0.5 [8,16,32]");
    // The upper limit is inclusive.
    QTest::newRow("input size 4096") << QByteArray(R"({"detector_input_size": 4096})") << true
                                     << QStringLiteral("4096 192 0.4 0.3 1.5 0.5 [8,16,32]");
}

void TestFaceConstants::read()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, accepted);
    QFETCH(QString, constants);

    // Each row gets a folder named after its tag, so tags must differ for rows not to share a
    // file.
    const QString folder = temp_.filePath(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(OrtTestKit::writeFile(QDir(folder).filePath(QStringLiteral("constants.json")), json));
    // A new object per row, since keys that are absent or of the wrong type leave the earlier
    // value in place.
    FaceLandmarker::Impl impl;
    QCOMPARE(impl.loadConstants(folder), accepted);
    QCOMPARE(impl.lastError, accepted ? QString() : kUnusable);
    QCOMPARE(describe(impl), constants);
}

void TestFaceConstants::folderNamedConstants()
{
    const QString folder = temp_.filePath(QStringLiteral("folder"));
    // Makes a directory with the file's name: the path exists but cannot be read as a file. That
    // counts as missing and fails, whereas a readable file with broken JSON falls back to the
    // defaults.
    QVERIFY(QDir().mkpath(QDir(folder).filePath(QStringLiteral("constants.json"))));
    FaceLandmarker::Impl impl;
    QVERIFY(!impl.loadConstants(folder));
    QCOMPARE(impl.lastError, QStringLiteral("Face model constants.json missing"));
}

QTEST_GUILESS_MAIN(TestFaceConstants)
#include "tst_faceconstants.moc"
