/*
 * Checks the face track code through its free functions: sampling between frames, turning a face
 * into shader uniforms, the JSON file and its errors, the cache of loaded tracks and the place new
 * tracks go. face() and trackOf() build tracks in memory from one base number per face, so an
 * expected value can be worked out by hand. The file tests write such a track into a temporary
 * folder and read it back, and the cache test rewrites one path and watches which pointer comes
 * back. The tests share no members, so their order does not matter.
 */
#include "render/FaceTrack.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <sys/stat.h>
#include <unistd.h>

using namespace ornik;

namespace {

// Each coordinate and radius gets its own offset from base, 0.01 apart, so two fields swapped in a
// file or a uniform show up as a wrong number: face(0.3) has leftEye.x 0.3, center.y 0.47 and
// eyeRadius 0.5. Presence is a fixed 0.9, which sampling between two such faces must leave as it
// is.
FaceAnchors face(double base, double angle = 0.0, bool valid = true)
{
    FaceAnchors f;
    f.valid = valid;
    f.leftEye = QPointF(base, base + 0.01);
    f.rightEye = QPointF(base + 0.02, base + 0.03);
    f.nose = QPointF(base + 0.04, base + 0.05);
    f.mouth = QPointF(base + 0.06, base + 0.07);
    f.mouthLeft = QPointF(base + 0.08, base + 0.09);
    f.mouthRight = QPointF(base + 0.10, base + 0.11);
    f.chin = QPointF(base + 0.12, base + 0.13);
    f.forehead = QPointF(base + 0.14, base + 0.15);
    f.center = QPointF(base + 0.16, base + 0.17);
    f.rx = base + 0.18;
    f.ry = base + 0.19;
    f.angle = angle;
    f.eyeRadius = base + 0.2;
    f.presence = 0.9;
    return f;
}

// Each inner list is one frame, and a face's place in it is its slot. At the default 10 fps, frame
// n lies at n * 100000 us.
FaceTrack trackOf(std::initializer_list<QList<FaceAnchors>> frames, int fps = 10)
{
    FaceTrack t;
    t.fps = fps;
    for (const QList<FaceAnchors>& faces : frames)
        t.frames.append(FaceTrackFrame{faces});
    return t;
}

bool near(double a, double b, double tolerance = 1e-9)
{
    return std::abs(a - b) <= tolerance;
}

// f closes and flushes on leaving the function, so the bytes are there for whoever opens the path
// next.
void writeText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
}

} // namespace

class TestFaceTrack : public QObject
{
    Q_OBJECT

private slots:
    // Test mode points QStandardPaths at separate test folders, so paths() does not create its
    // folder among the user's own data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void sampling();
    void uniforms();
    void fileRoundTrip();
    void readErrors_data();
    void readErrors();
    void writeFailuresKeepOldFile();
    void cache();
    void paths();
};

void TestFaceTrack::sampling()
{
    const FaceTrack track = trackOf({{face(0.1)}, {face(0.2)}, {face(0.4)}, {face(0.5), face(0.7)}, {face(0.6)}});
    // 150000 us at 10 fps is position 1.5, halfway from frame 1 (base 0.2) to frame 2 (base 0.4):
    // the left eye's x is 0.3 and the eye radius 0.3 + 0.2 = 0.5.
    const FaceAnchors half = track.sample(150000, 0);
    QVERIFY(half.valid);
    QVERIFY(near(half.leftEye.x(), 0.3));
    QVERIFY(near(half.eyeRadius, 0.5));
    QVERIFY(near(half.presence, 0.9));

    // The blend goes the short way round the circle: from 3.0 to -3.0 past pi is 0.28 rad, and its
    // middle is pi or -pi, hence the abs. A plain average would give 0.
    const FaceTrack angles = trackOf({{face(0, 3.0)}, {face(0, -3.0)}});
    QVERIFY(near(std::abs(angles.sample(50000, 0).angle), M_PI, 1e-3));

    // Times outside the track hold the first or last frame, and the first one comes back with its
    // coordinates even though it is marked invalid.
    const FaceTrack invalidStart = trackOf({{face(0.3, 0, false)}, {face(0.4)}});
    QCOMPARE(invalidStart.sample(-100, 0), face(0.3, 0, false));
    QCOMPARE(track.sample(9000000, 0), face(0.6));
    QCOMPARE(track.sample(9000000, 1), FaceAnchors{}); // the last frame has fewer slots

    // Slot 1 exists in frame 3 only: between frames 3 and 4 it is lost.
    QCOMPARE(track.sample(350000, 1), FaceAnchors{});

    // A negative slot, a rate of 0 and a track with no frames each give a default FaceAnchors, not
    // a held frame.
    QCOMPARE(track.sample(150000, -1), FaceAnchors{});
    FaceTrack noRate = track;
    noRate.fps = 0;
    QCOMPARE(noRate.sample(0, 0), FaceAnchors{});
    QCOMPARE(FaceTrack{}.sample(0, 0), FaceAnchors{});
    QCOMPARE(track.sampleAll(300000).size(), 2);
    QVERIFY(FaceTrack{}.sampleAll(0).isEmpty());

    // The frame position is fractional: 7 fps at 1 s lies 0.333 of the way from frame 7 to 8.
    FaceTrack sevens = trackOf({}, 7);
    for (int i = 0; i < 10; ++i)
        sevens.frames.append(FaceTrackFrame{{face(i * 0.01)}});
    // 1000000 us at 7 fps is position 7, whose face has base 0.07. A frame length cut to whole
    // microseconds, 142857, would give 7.000007 and an x 7e-8 too large, which the 1e-9 tolerance
    // rejects.
    QVERIFY(near(sevens.sample(1000000, 0).leftEye.x(), 0.07, 1e-9));
}

void TestFaceTrack::uniforms()
{
    const QList<FaceAnchors> faces{face(0.1), face(0.3)};
    QMap<QString, QVariant> p{{"faceIndex", 1}, {"u_strength", 0.5}};
    // faceIndex picks the face and is then taken out of the map, while the effect's own u_strength
    // stays.
    applyFaceUniforms(&p, faces);
    QVERIFY(!p.contains("faceIndex"));
    QCOMPARE(p.value("u_strength"), QVariant(0.5));
    QCOMPARE(p.value("u_faceValid"), QVariant(1.0));
    QCOMPARE(p.value("u_faceLeftEyeX").toDouble(), 0.3);
    QCOMPARE(p.value("u_faceCenterY").toDouble(), 0.3 + 0.17);
    QCOMPARE(p.value("u_faceEyeRadius").toDouble(), 0.5);
    // u_strength and u_faceValid, x and y of nine points, then rx, ry, angle and eye radius: 24
    // entries. Presence is not handed on.
    QCOMPARE(p.size(), 2 + 18 + 4);
    QVERIFY(!p.contains("u_facePresence"));

    // Index 2 lies past the two faces: u_faceValid becomes 0 and no coordinates are added. A map
    // without an index, as in the last case, gets face 0.
    QMap<QString, QVariant> missing{{"faceIndex", 2}, {"u_strength", 0.5}};
    applyFaceUniforms(&missing, faces);
    QCOMPARE(missing, (QMap<QString, QVariant>{{"u_strength", 0.5}, {"u_faceValid", 0.0}}));
    QMap<QString, QVariant> first;
    applyFaceUniforms(&first, faces);
    QCOMPARE(first.value("u_faceNoseX").toDouble(), 0.1 + 0.04);
}

void TestFaceTrack::fileRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.json");
    // The empty middle frame must survive, since a frame's time comes from its place in the list;
    // dropping it would move the third frame one step earlier.
    FaceTrack track = trackOf({{face(0.123456789, 1.5)}, {}, {face(0.2), face(0.3, -2.0, false)}}, 25);
    track.startSrcUs = 1234567;
    QString error;
    QVERIFY2(writeFaceTrack(path, track, &error), qPrintable(error));
    QVERIFY(!QFile::exists(path + ".part"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    QVERIFY(!text.contains('\n'));
    QVERIFY(text.contains("\"version\":1"));
    // Numbers are rounded on writing: 0.123456789 becomes 0.12346, which is 3.2e-6 off, so the
    // values read back are compared within 1e-5.
    QVERIFY(text.contains("0.12346"));

    FaceTrack back;
    QVERIFY2(readFaceTrack(path, &back, &error), qPrintable(error));
    QCOMPARE(back.fps, 25);
    QCOMPARE(back.startSrcUs, TimeUs(1234567));
    QCOMPARE(back.frames.size(), 3);
    QCOMPARE(back.frames[1].faces.size(), 0);
    const FaceAnchors a = back.frames[0].faces[0];
    const FaceAnchors b = track.frames[0].faces[0];
    QVERIFY(near(a.leftEye.x(), b.leftEye.x(), 1e-5));
    QVERIFY(near(a.angle, b.angle, 1e-5));
    QVERIFY(!back.frames[2].faces[1].valid);
    QVERIFY(near(back.frames[2].faces[1].presence, 0.9, 1e-5));
}

void TestFaceTrack::readErrors_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    // face() fills 24 values for a face: the valid flag, 18 coordinates, rx, ry, angle, eye radius
    // and presence. A slot with one number fewer is refused.
    const QByteArray slot23 = "[1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]";
    QTest::newRow("not json") << QByteArray("{oops") << "Face track %1 is not valid JSON";
    QTest::newRow("array") << QByteArray("[1]") << "Face track %1 is not valid JSON";
    QTest::newRow("version 2") << QByteArray(R"({"version":2,"fps":10})") << "Face track %1 has an unsupported format version";
    QTest::newRow("23 numbers") << QByteArray(R"({"version":1,"fps":10,"frames":[[)" + slot23 + "]]}")
                                << "Face track %1 has a malformed entry";
    QTest::newRow("a number past a million")
        << QByteArray(R"({"version":1,"fps":10,"frames":[[[1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,-1e308,0]]]})")
        << "Face track %1 has a malformed entry";
    QTest::newRow("no frame rate") << QByteArray(R"({"version":1,"fps":0,"frames":[[]]})") << "Face track %1 has no frame rate";
}

void TestFaceTrack::readErrors()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath("bad.json");
    writeText(path, content);
    FaceTrack track;
    QString error;
    QVERIFY(!readFaceTrack(path, &track, &error));
    QCOMPARE(error, message.arg(path));
    // currentDataTag() returns a char pointer, so one side is made a QByteArray to compare the
    // text and not the addresses.
    if (QTest::currentDataTag() == QByteArray("no frame rate"))
        QCOMPARE(track.frames.size(), 1); // frames were read before the rate was checked

    QVERIFY(!readFaceTrack(dir.filePath("missing.json"), &track, &error));
    QCOMPARE(error, QStringLiteral("Could not read %1").arg(dir.filePath("missing.json")));
}

// A full disk or a failed rename leaves the old track in place and no ".part" file behind.
void TestFaceTrack::writeFailuresKeepOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.json");
    const FaceTrack old = trackOf({{face(0.1)}});
    QString error;
    QVERIFY(writeFaceTrack(path, old, &error));
    const FaceTrack big = trackOf({{face(0.2)}, {face(0.3)}});

    // /dev/full can be opened but fails each write as a full disk would. Linking the .part name to
    // it makes the write step fail before the target is touched.
    QVERIFY(QFile::link("/dev/full", path + ".part"));
    QVERIFY(!writeFaceTrack(path, big, &error));
    QCOMPARE(error, QStringLiteral("Could not write %1").arg(path + ".part"));
    QVERIFY(!QFileInfo::exists(path + ".part"));
    FaceTrack back;
    QVERIFY(readFaceTrack(path, &back, &error));
    QCOMPARE(back.frames.size(), 1);

    // A folder in the target's place: the rename fails and the folder stays.
    const QString folderTarget = dir.filePath("folder.json");
    // A file cannot be renamed over a folder; the inner folder shows that the target was not
    // removed to make room.
    QVERIFY(QDir().mkpath(folderTarget + "/inside"));
    QVERIFY(!writeFaceTrack(folderTarget, big, &error));
    QCOMPARE(error, QStringLiteral("Could not finalize %1").arg(folderTarget));
    QVERIFY(!QFileInfo::exists(folderTarget + ".part"));
    QVERIFY(QFileInfo(folderTarget + "/inside").isDir());

    // Replacing an existing file works.
    QVERIFY(writeFaceTrack(path, big, &error));
    QVERIFY(readFaceTrack(path, &back, &error));
    QCOMPARE(back.frames.size(), 2);
}

void TestFaceTrack::cache()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cached.json");
    QString error;
    QVERIFY(writeFaceTrack(path, trackOf({{face(0.1)}}), &error));
    const auto first = loadFaceTrackCached(path);
    QVERIFY(first);
    QCOMPARE(loadFaceTrackCached(path), first);

    // The wait gives the rewritten file a later modification time even where file times move in
    // steps of several milliseconds.
    QTest::qWait(20);
    QVERIFY(writeFaceTrack(path, trackOf({{face(0.1)}, {face(0.2)}}), &error));
    const auto second = loadFaceTrackCached(path);
    QVERIFY(second && second != first);
    QCOMPARE(first->frames.size(), 1); // the old track stays valid for its holders
    QCOMPARE(second->frames.size(), 2);

    // Same size and modification time: the cached track comes back without reading.
    const QDateTime stamp = QFileInfo(path).lastModified();
    const QByteArray original = [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    QByteArray altered = original;
    // The new text has the same length but another rate, so a track parsed afresh would be a new
    // object with fps 20, not the pointer held in second.
    altered.replace("\"fps\":10", "\"fps\":20");
    QCOMPARE(altered.size(), original.size());
    writeText(path, altered);
    QFile touch(path);
    // ReadWrite opens the file without truncating it, and setFileTime() needs an open file.
    QVERIFY(touch.open(QIODevice::ReadWrite));
    QVERIFY(touch.setFileTime(stamp, QFileDevice::FileModificationTime));
    touch.close();
    QCOMPARE(loadFaceTrackCached(path), second);

    const QString broken = dir.filePath("broken.json");
    writeText(broken, "{");
    QVERIFY(!loadFaceTrackCached(broken));
    // A failed load gives null each time but must not stick: once the file is good, it loads.
    QVERIFY(!loadFaceTrackCached(broken));
    QTest::qWait(20);
    QVERIFY(writeFaceTrack(broken, trackOf({{face(0.5)}}), &error));
    QVERIFY(loadFaceTrackCached(broken));

    QVERIFY(!loadFaceTrackCached(QString()));
    QVERIFY(!loadFaceTrackCached(dir.filePath("missing.json")));
}

void TestFaceTrack::paths()
{
    const QString dir = faceTrackCacheDir();
    QVERIFY(dir.endsWith("/facetracks"));
    // Asking for the folder also creates it, so a caller can write to newFaceTrackPath() at once.
    QVERIFY(QFileInfo(dir).isDir());
    QVERIFY(dir.startsWith(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
    const QString path = newFaceTrackPath();
    QCOMPARE(QFileInfo(path).absolutePath(), dir);
    QVERIFY2(QRegularExpression("^face-\\d+-\\d{5}\\.json$").match(QFileInfo(path).fileName()).hasMatch(),
             qPrintable(path));
}

// Nothing here draws, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestFaceTrack)
#include "tst_facetrack.moc"
