/*
 * Pins how a project is read from JSON and written back, using small inline documents and three
 * files on disk. A document goes through Project::fromJson, mostly by way of the read and readFile
 * helpers, while a lone transition or version 1 clip goes straight to the detail functions; the
 * resulting fields are then compared with exact values. The cases cover defaults, clamped numbers,
 * older layouts and repeated or malformed entries. The last test closes the loop by writing,
 * reading and writing again.
 */
#include "model/Project.h"
#include "model/ProjectJsonInternal.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QtTest>

using namespace ornik;

namespace {

// Parses an inline document and hands its root object to the reader. Text that does not parse
// gives an empty object, so a typo in a literal is read like {} and not reported here.
Project read(const char* text)
{
    // The error starts out non-null so that a reader that leaves it untouched on success is
    // noticed; this shows as a warning in the log and does not fail the test.
    QString error = QStringLiteral("not cleared");
    const Project p = Project::fromJson(QJsonDocument::fromJson(text).object(), &error);
    if (!error.isNull())
        qWarning("error not cleared");
    return p;
}

// Stops the whole run through qFatal when the document cannot be opened, since the checks that
// follow index into clips and assets.
Project readFile(const char* name)
{
    QFile f(QFINDTESTDATA(QString("data/") + name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing test document %s", name);
    return Project::fromJson(QJsonDocument::fromJson(f.readAll()).object(), nullptr);
}

bool isModelId(const QString& id)
{
    static const QRegularExpression uuid("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$");
    return uuid.match(id).hasMatch();
}

} // namespace

class TestProjectJson : public QObject
{
    Q_OBJECT

private slots:
    void envelope();
    void numbers_data();
    void numbers();
    void assets();
    void manyAssetsReadInLinearTime();
    void backgroundTransitionsDates();
    void versionOneClips();
    void documentsOnDisk();
    void writeReadWriteIsStable();
};

void TestProjectJson::envelope()
{
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    const Project p = read("{}");
    QCOMPARE(p.projectName, QStringLiteral("Untitled Project"));
    // A document without tracks still gets one default track, which lets the numbers test use
    // tracks[0] on documents such as {"fps":0}.
    QCOMPARE(p.tracks.size(), 1);
    QCOMPARE(p.tracks[0], Track{});
    QVERIFY(isModelId(p.id));
    QVERIFY(p.createdAt >= before);
    QCOMPARE(p.createdAt, p.modifiedAt);

    const Project nonObject = read(R"({"tracks":[5]})");
    QCOMPARE(nonObject.tracks.size(), 1);
    QCOMPARE(nonObject.tracks[0], Track{});
    QCOMPARE(read(R"({"tracks":[],"id":"kept"})").id, QStringLiteral("kept"));
    QVERIFY(isModelId(read(R"({"tracks":[]})").id));
    QCOMPARE(read(R"({"projectName":""})").projectName, QString());

    const QJsonObject written = read(R"({"playheadUs":5,"snapEnabled":true,"rippleEnabled":false})").toJson();
    // Counts the top-level keys, so a new key in the writer has to be counted here too. The input
    // names no version, yet 3 is written.
    QCOMPARE(written.size(), 15);
    QCOMPARE(written.value("version"), QJsonValue(3));
    for (const char* key : {"playheadUs", "snapEnabled", "rippleEnabled"})
        QVERIFY(!written.contains(key));
}

void TestProjectJson::numbers_data()
{
    // The columns are filled by position, so the values in a row must keep this order. A row
    // changes one or two fields and expects the rest at their defaults: 30 fps, 1920 by 1080,
    // scale 1.0 and a sample rate of 48000.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("fps");
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("heightScale");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("sampleRate");
    QTest::newRow("fps 0") << QByteArray(R"({"fps":0})") << 1 << 1920 << 1.0 << 1080 << 48000;
    QTest::newRow("fps -5") << QByteArray(R"({"fps":-5})") << 1 << 1920 << 1.0 << 1080 << 48000;
    QTest::newRow("fps 2147483647") << QByteArray(R"({"fps":2147483647})") << 240 << 1920 << 1.0 << 1080 << 48000;
    QTest::newRow("fps 29.97") << QByteArray(R"({"fps":29.97})") << 30 << 1920 << 1.0 << 1080 << 48000;
    QTest::newRow("width 1920.5") << QByteArray(R"({"width":1920.5})") << 30 << 1920 << 1.0 << 1080 << 48000;
    QTest::newRow("width 640") << QByteArray(R"({"width":640})") << 30 << 640 << 1.0 << 1080 << 48000;
    QTest::newRow("heightScale 0.1") << QByteArray(R"({"tracks":[{"heightScale":0.1}]})") << 30 << 1920 << 0.6 << 1080 << 48000;
    QTest::newRow("heightScale 9") << QByteArray(R"({"tracks":[{"heightScale":9}]})") << 30 << 1920 << 4.0 << 1080 << 48000;
    // Width and height have their own limits: 16 to 7680 across and 16 to 4320 down. This row
    // takes the upper end of one and the lower end of the other, and the next row swaps them.
    QTest::newRow("a canvas of 2147483647 x 0")
        << QByteArray(R"({"width":2147483647,"height":0})") << 30 << 7680 << 1.0 << 16 << 48000;
    QTest::newRow("a canvas of -5 x 99999") << QByteArray(R"({"width":-5,"height":99999})") << 30 << 16 << 1.0 << 4320 << 48000;
    QTest::newRow("sample rate 2147483647") << QByteArray(R"({"sampleRate":2147483647})") << 30 << 1920 << 1.0 << 1080 << 192000;
    QTest::newRow("sample rate 0") << QByteArray(R"({"sampleRate":0})") << 30 << 1920 << 1.0 << 1080 << 8000;
    QTest::newRow("sample rate 44100") << QByteArray(R"({"sampleRate":44100})") << 30 << 1920 << 1.0 << 1080 << 44100;
    QTest::newRow("heightScale missing") << QByteArray(R"({"tracks":[{}]})") << 30 << 1920 << 1.0 << 1080 << 48000;
}

void TestProjectJson::numbers()
{
    QFETCH(QByteArray, json);
    QFETCH(int, fps);
    QFETCH(int, width);
    QFETCH(double, heightScale);
    QFETCH(int, height);
    QFETCH(int, sampleRate);
    const Project p = Project::fromJson(QJsonDocument::fromJson(json).object(), nullptr);
    QCOMPARE(p.fps, fps);
    QCOMPARE(p.width, width);
    QCOMPARE(p.tracks[0].heightScale, heightScale);
    QCOMPARE(p.height, height);
    QCOMPARE(p.sampleRate, sampleRate);
}

void TestProjectJson::assets()
{
    // Six entries give five ids. The entry without an id gets a generated one, and the second
    // "same" replaces the data of the first but keeps its place, so the order is generated, same,
    // x, y, z.
    const Project p = read(R"({"version":2,"assets":[{"name":"no id"},{"id":"same","name":"first"},
        {"id":"x","channels":2},{"id":"same","name":"second"},{"id":"y"},{"id":"z","hasAudio":"yes"}]})");
    QCOMPARE(p.assetOrder.size(), 5);
    QVERIFY(isModelId(p.assetOrder[0]));
    QCOMPARE(p.assetOrder[1], QStringLiteral("same"));
    QCOMPARE(p.asset("same")->name, QStringLiteral("second"));
    // Audio has three states: a channel count of 2 makes it known and present, no hint leaves it
    // unknown, and a hasAudio that is not a boolean counts as known but false.
    QVERIFY(p.asset("x")->hasAudio && p.asset("x")->hasAudioKnown);
    QVERIFY(!p.asset("y")->hasAudioKnown);
    QVERIFY(p.asset("z")->hasAudioKnown && !p.asset("z")->hasAudio);

    const QJsonArray written = p.toJson().value("assets").toArray();
    QCOMPARE(written.size(), 5);
    QCOMPARE(written[2].toObject().value("hasAudio"), QJsonValue(true));
    QVERIFY(!written[3].toObject().contains("hasAudio"));

    Project missing = p;
    missing.assetOrder.append("not-in-table");
    QCOMPARE(missing.toJson().value("assets").toArray().size(), 5);

    // Version 1: lengths in seconds, ids ignored, times through the saturating helper.
    const Project v1 = read(R"({"assets":[{"id":"a","durationSeconds":2.5},{"id":"a"}],
        "bookmarks":[{"seconds":1.0000009},{"seconds":1e300}]})");
    QCOMPARE(v1.assetOrder.size(), 2);
    QVERIFY(v1.assetOrder[0] != QStringLiteral("a"));
    QCOMPARE(v1.asset(v1.assetOrder[0])->durationUs, TimeUs(2500000));
    // 1.0000009 s is 1000000.9 us, and the fraction is cut off, not rounded up. The 1e300 s
    // bookmark is too large for a 64-bit integer and stops at the timeline limit.
    QCOMPARE(v1.bookmarks[0].timeUs, TimeUs(1000000));
    QCOMPARE(v1.bookmarks[1].timeUs, kMaxTimelineUs);
    // A version of 2.5 is not a whole number and gets the version 1 treatment: the 2 seconds are
    // used and timeUs 7 is ignored.
    QCOMPARE(read(R"({"version":2.5,"bookmarks":[{"seconds":2,"timeUs":7}]})").bookmarks[0].timeUs, TimeUs(2000000));
}

// Four times the assets take about four times as long to read, not sixteen (100,000 took 44 s).
void TestProjectJson::manyAssetsReadInLinearTime()
{
    const auto document = [](int count) {
        QJsonArray assets;
        for (int i = 0; i < count; ++i)
            assets.append(QJsonObject{{"id", QStringLiteral("asset-%1").arg(i)}, {"path", QStringLiteral("/m/%1.mp4").arg(i)}});
        return QJsonObject{{"version", 3}, {"assets", assets}};
    };
    constexpr int kFew = 15000;
    const QJsonObject fewAssets = document(kFew);
    const QJsonObject manyAssets = document(4 * kFew);
    QElapsedTimer clock;
    clock.start();
    const Project few = Project::fromJson(fewAssets, nullptr);
    const qint64 fewMs = clock.restart();
    const Project many = Project::fromJson(manyAssets, nullptr);
    const qint64 manyMs = clock.elapsed();
    QCOMPARE(few.assets.size(), kFew);
    QCOMPARE(many.assetOrder.size(), 4 * kFew);
    QCOMPARE(many.assetOrder.last(), QStringLiteral("asset-%1").arg(4 * kFew - 1));
    // The factor 8 lies between the 4 of linear and the 16 of quadratic growth, and 300 ms covers
    // noise on short runs. With 100 ms for the few, the limit is 1100 ms: 400 passes, 1600 fails.
    QVERIFY2(manyMs < 8 * fewMs + 300,
        qPrintable(QStringLiteral("%1 ms for %2 assets, %3 ms for %4").arg(manyMs).arg(4 * kFew).arg(fewMs).arg(kFew)));
}

void TestProjectJson::backgroundTransitionsDates()
{
    // Kind names are case-sensitive: "Blur" falls back to 0 while its color is still read, and
    // "blur" below gives 1.
    const Project blur = read(R"({"background":{"kind":"Blur","color":"#00ff00"}})");
    QCOMPARE(blur.background.kind, 0);
    QCOMPARE(blur.background.color, QColor(0, 255, 0));
    QCOMPARE(blur.background.blurStrength, 20.0);
    QCOMPARE(blur.toJson().value("background").toObject().value("color").toString(), QStringLiteral("#ff00ff00"));
    QCOMPARE(read(R"({"background":{"kind":"blur"}})").background.kind, 1);
    QCOMPARE(read(R"({"background":[]})").background, ProjectBackground{});
    // A file's blur strength stays within the background setting's range, as the canvas command keeps it.
    QCOMPARE(read(R"({"background":{"kind":"blur","blurStrength":1e308}})").background.blurStrength, 200.0);
    QCOMPARE(read(R"({"background":{"kind":"blur","blurStrength":-3}})").background.blurStrength, 0.0);

    const Transition t = detail::transitionFromJson(QJsonDocument::fromJson(R"({"kind":""})").object());
    QCOMPARE(t.kind, QStringLiteral("crossfade"));
    QCOMPARE(t.durationUs, TimeUs(500000));
    QCOMPARE(detail::transitionFromJson({}), Transition{});

    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    const Project bad = read(R"({"createdAt":"yesterday"})");
    QVERIFY(bad.createdAt >= before);
    const Project created = read(R"({"createdAt":"2024-02-03T04:05:06.789+01:00"})");
    QCOMPARE(created.modifiedAt, created.createdAt);
    const QJsonObject dates = created.toJson();
    // Writing drops the 789 ms but keeps the offset of +01:00; the time is not converted to UTC.
    QCOMPARE(dates.value("createdAt").toString(), QStringLiteral("2024-02-03T04:05:06+01:00"));
    QCOMPARE(read(R"({"createdAt":"2024-02-03T04:05:06Z"})").toJson().value("createdAt").toString(),
             QStringLiteral("2024-02-03T04:05:06Z"));
}

void TestProjectJson::versionOneClips()
{
    const QList<QString> ids{"first", "second"};
    const auto clip = [&](const char* text) {
        return detail::clipFromJsonV1(QJsonDocument::fromJson(text).object(), ids);
    };
    const Clip empty = clip("{}");
    QVERIFY(isModelId(empty.id));
    QVERIFY(empty.id != clip("{}").id);
    QCOMPARE(empty.type, ClipType::Video);
    QVERIFY(empty.assetId.isEmpty());
    for (const KeyframeTrack<double>* t : {&empty.opacity, &empty.x, &empty.y, &empty.width, &empty.height,
                                           &empty.rotation, &empty.volume})
        QVERIFY(t->keyframes.isEmpty());

    const Clip timed = clip(R"({"start":2.5,"duration":1.5,"inPoint":1.005,"outPoint":-0.0000005})");
    QCOMPARE(timed.timelineStartUs, TimeUs(2500000));
    QCOMPARE(timed.timelineDurationUs, TimeUs(1500000));
    // 1.005 has no exact binary form, and times a million it falls just short of 1005000, so
    // cutting the fraction gives 1004999. The same cut turns -0.5 us into 0, where rounding down
    // would give -1.
    QCOMPARE(timed.srcInUs, TimeUs(1004999));
    QCOMPARE(timed.srcOutUs, TimeUs(0));
    QCOMPARE(clip(R"({"start":1e300})").timelineStartUs, kMaxTimelineUs);

    QCOMPARE(clip(R"({"assetIndex":0})").assetId, QStringLiteral("first"));
    // Two ids allow the indexes 0 and 1. Past the end, negative, missing and fractional indexes
    // leave the clip without an asset, and a missing index is not taken as 0.
    for (const char* text : {R"({"assetIndex":2})", R"({"assetIndex":-1})", "{}", R"({"assetIndex":1.5})"})
        QVERIFY(clip(text).assetId.isEmpty());
    QCOMPARE(clip(R"({"kind":"text"})").type, ClipType::Text);
    QCOMPARE(clip(R"({"type":"text"})").type, ClipType::Video);
}

void TestProjectJson::documentsOnDisk()
{
    const Project v1 = readFile("project-v1.json");
    QCOMPARE(v1.projectName, QStringLiteral("Old Film"));
    QCOMPARE(v1.fps, 25);
    QCOMPARE(v1.assetOrder.size(), 2);
    QCOMPARE(v1.asset(v1.assetOrder[0])->durationUs, TimeUs(12500000));
    const Clip& beach = v1.tracks[0].clips[0];
    QCOMPARE(beach.assetId, v1.assetOrder[0]);
    QVERIFY(beach.id != QStringLiteral("old"));
    QCOMPARE(beach.timelineStartUs, TimeUs(1500000));
    QCOMPARE(beach.srcOutUs, TimeUs(6000000));
    QVERIFY(v1.tracks[1].muted);
    QCOMPARE(v1.tracks[1].clips[0].assetId, v1.assetOrder[1]);
    QVERIFY(v1.tracks[1].clips[1].assetId.isEmpty());
    QCOMPARE(v1.bookmarks, (QList<Bookmark>{{3250000, "drop"}}));

    const Project v2 = readFile("project-v2.json");
    QCOMPARE(v2.id, QStringLiteral("8d7e6f00-0000-4000-8000-000000000001"));
    QCOMPARE(v2.modifiedAt, v2.createdAt);
    QVERIFY(v2.asset("a1")->hasAudio);
    const Clip& c1 = v2.tracks[0].clips[0];
    // value(0) gives a default keyframe when the list is empty, so a missing keyframe fails the
    // comparison and does not trip an index assertion.
    QCOMPARE(c1.width.keyframes.value(0).value, 960.0);
    QCOMPARE(c1.height.keyframes.value(0).value, 540.0);
    // x is 0.75 of the 1920 canvas width less half the clip's 960: 1440 - 480 = 960, which places
    // the left edge and not the center.
    QCOMPARE(c1.x.keyframes.value(0).value, 0.75 * 1920 - 480);
    QCOMPARE(c1.y.keyframes.value(0).value, 270.0);
    QVERIFY(c1.width.keyframes.value(0).hold);
    QCOMPARE(c1.volume.keyframes.value(0).value, 0.8);
    QCOMPARE(v2.tracks[0].heightScale, 2.5);
    QCOMPARE(v2.tracks[0].transitions[0].kind, QStringLiteral("crossfade"));
    QCOMPARE(v2.background.kind, 1);
    QCOMPARE(v2.background.blurStrength, 55.0);

    const Project v3 = readFile("project-v3.json");
    QCOMPARE(v3.author, QStringLiteral("Ana"));
    QCOMPARE(v3.fps, 60);
    QCOMPARE(v3.sampleRate, 44100);
    QCOMPARE(v3.tracks[0].type, TrackType::Text);
    const Clip& title = v3.tracks[0].clips[0];
    QCOMPARE(title.type, ClipType::Text);
    QCOMPARE(title.textStyle.pixelSize, 96);
    QCOMPARE(title.textStyle.color, QColor(255, 0, 0));
    QCOMPARE(title.x.evaluateAt(500000), 200.0);
    QVERIFY(title.width.keyframes.isEmpty());
    QCOMPARE(title.opacity.evaluateAt(250000), 0.5);
    QCOMPARE(v3.background.color, QColor(0, 255, 0));
    QCOMPARE(v3.toJson().value("createdAt").toString(), QStringLiteral("2025-01-02T03:04:05+02:00"));
}

void TestProjectJson::writeReadWriteIsStable()
{
    Project p = readFile("project-v3.json");
    p.tracks.append(readFile("project-v2.json").tracks);
    p.bookmarks.append({-5, "negative"});
    MediaAsset asset;
    asset.id = "m";
    asset.kind = MediaKind::Image;
    asset.hasAudioKnown = true;
    asset.fps = 29.97;
    p.addAsset(asset);
    p.background.kind = 1;
    p.background.color = QColor(10, 20, 30, 40);
    // Taken after the append above, which may move the tracks and would leave an earlier reference
    // dangling.
    Clip& c = p.tracks[0].clips[0];
    c.subtitleCues = {{0, 100, "x"}};
    c.speedCurve = SpeedCurve::flat(2.5);
    Effect fx;
    fx.name = "eq";
    fx.parameters.insert("gamma", 1.5);
    c.effects = {fx};
    c.mask.points = {QPointF(0.25, 0.75)};

    // QJsonObject keeps its keys sorted, so equal content gives equal bytes and the two texts can
    // be compared directly.
    const QByteArray first = QJsonDocument(p.toJson()).toJson(QJsonDocument::Compact);
    const Project back = Project::fromJson(QJsonDocument::fromJson(first).object(), nullptr);
    const QByteArray second = QJsonDocument(back.toJson()).toJson(QJsonDocument::Compact);
    QCOMPARE(second, first);
    // A field the writer leaves out would be absent from both texts and go unnoticed there;
    // comparing with the original project catches it.
    QCOMPARE(back.tracks, p.tracks);
    QCOMPARE(back.assets, p.assets);
}

QTEST_GUILESS_MAIN(TestProjectJson)
#include "tst_projectjson.moc"
