/*
 * Exercises the project model as a plain value: defaults, duration, asset lookup, clip rules,
 * reset, and two ways of copying. Ordinary copies share container storage until one side is
 * written, while detachedCopy() must give the copy storage of its own so that another thread can
 * read it. To prove that, fullProject() fills the nested containers, containerData() lists their
 * addresses, and the lists of original and copy are compared position by position. The last test
 * adds a real reader thread.
 */
#include "model/Project.h"

#include <QRegularExpression>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <thread>

using namespace ornik;

namespace {

KeyframeTrack<double> keys(double a, double b)
{
    KeyframeTrack<double> t;
    t.setKeyframe(0, a);
    t.setKeyframe(1000000, b);
    return t;
}

// "level" has both a stored 0.5 and keyframes from 0.0 to 1.0, and the keyframes win: at time 0 it
// evaluates to 0.0. "label" is text without keyframes.
Effect animatedEffect(const QString& name)
{
    Effect e;
    e.name = name;
    e.parameters.insert("level", 0.5);
    e.parameters.insert("label", QStringLiteral("text"));
    e.paramKeyframes.insert("level", keys(0.0, 1.0));
    return e;
}

// A project in which every nested container is non-empty.
Project fullProject()
{
    Project p;
    Clip c;
    c.id = "c1";
    c.timelineDurationUs = 2000000;
    c.srcOutUs = 4000000;
    for (KeyframeTrack<double>* t : {&c.opacity, &c.x, &c.y, &c.width, &c.height, &c.rotation, &c.volume})
        *t = keys(1.0, 2.0);
    c.speedCurve = SpeedCurve::flat(1.5);
    c.mask.points = {QPointF(0.1, 0.1), QPointF(0.9, 0.5)};
    c.subtitleCues = {{0, 1000, "cue"}};
    c.effects = {animatedEffect("eq")};
    c.audioEffects = {animatedEffect("gain")};
    // d starts out sharing the storage of c, so equal addresses within one project are normal; the
    // sharing checks compare original against copy.
    Clip d = c;
    d.id = "c2";
    // c ends at 2000000 and d starts at 1500000, so the clips overlap for 500000, a span for the
    // transition that joins them.
    d.timelineStartUs = 1500000;
    p.tracks[0].clips = {c, d};
    Transition t;
    t.fromClipId = "c1";
    t.toClipId = "c2";
    t.parameters.insert("softness", 0.3);
    p.tracks[0].transitions = {t};
    p.bookmarks = {{100, "mark"}};
    MediaAsset asset;
    asset.path = "/media/a.mp4";
    // The asset has no id, so addAsset() generates one and also fills assetOrder.
    p.addAsset(asset);
    return p;
}

// Takes a const project and uses constData() and cbegin(), because non-const access could detach a
// shared container and change the very address being recorded. A map is identified by the address
// of its first value, so the maps must not be empty. Projects of equal structure give lists of
// equal length.
QList<const void*> containerData(const Project& p)
{
    // The storage addresses of every container, in a fixed order, for the sharing checks.
    QList<const void*> out;
    out << p.tracks.constData() << p.bookmarks.constData() << p.assetOrder.constData();
    for (const Track& track : p.tracks) {
        out << track.clips.constData() << track.transitions.constData();
        for (const Clip& c : track.clips) {
            for (const KeyframeTrack<double>* t : {&c.opacity, &c.x, &c.y, &c.width, &c.height, &c.rotation, &c.volume})
                out << &*t->keyframes.cbegin();
            out << c.speedCurve.points.constData() << c.speedCurve.speedTable.constData()
                << c.speedCurve.cumulativeTime.constData() << c.mask.points.constData() << c.subtitleCues.constData()
                << c.effects.constData() << c.audioEffects.constData();
            for (const QList<Effect>* list : {&c.effects, &c.audioEffects}) {
                for (const Effect& e : *list)
                    out << &*e.parameters.cbegin() << &*e.paramKeyframes.cbegin()
                        << &*e.paramKeyframes.cbegin()->keyframes.cbegin();
            }
        }
        for (const Transition& t : track.transitions)
            out << &*t.parameters.cbegin();
    }
    out << &*p.assets.cbegin();
    return out;
}

} // namespace

class TestProject : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void duration();
    void assets();
    void assetDetachesOnWriteAccess();
    void resetToDefaultTimeline();
    void allowsClipType_data();
    void allowsClipType();
    void detachedCopySharesNothing();
    void detachedCopyReadOnAnotherThread();
};

void TestProject::defaults()
{
    const Project p;
    QCOMPARE(p.tracks.size(), 1);
    QCOMPARE(p.tracks[0].type, TrackType::Video);
    QCOMPARE(p.tracks[0].heightScale, 1.0);
    QCOMPARE(p.durationUs(), TimeUs(0));
    QCOMPARE(p.projectName, QStringLiteral("Untitled Project"));
    QCOMPARE(p.width, 1920);
    QCOMPARE(p.height, 1080);
    QCOMPARE(p.fps, 30);
    QCOMPARE(p.sampleRate, 48000);
    QCOMPARE(p.background.kind, 0);
    QCOMPARE(p.background.color, QColor(0, 0, 0, 255));
    QCOMPARE(p.background.blurStrength, 20.0);
    // The id is a lower-case UUID without braces, 36 characters long.
    QVERIFY(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$").match(p.id).hasMatch());
    // Two separate clock readings could differ, so both stamps must hold the same one.
    QCOMPARE(p.createdAt, p.modifiedAt);
    QCOMPARE(p.createdAt.timeSpec(), Qt::UTC);
    QVERIFY(Project().id != p.id);
}

void TestProject::duration()
{
    Project p;
    Track hidden;
    // Hidden and muted tracks still count: the end is 1000000 + 2500000 = 3500000.
    hidden.hidden = true;
    hidden.muted = true;
    Clip c;
    c.timelineStartUs = 1000000;
    c.timelineDurationUs = 2500000;
    hidden.clips = {c};
    p.tracks.append(hidden);
    QCOMPARE(p.durationUs(), TimeUs(3500000));

    Project early;
    Clip before;
    // This clip ends at -4000000, and the duration stops at 0 instead of going negative.
    before.timelineStartUs = -5000000;
    before.timelineDurationUs = 1000000;
    early.tracks[0].clips = {before};
    QCOMPARE(early.durationUs(), TimeUs(0));
}

void TestProject::assets()
{
    Project p;
    MediaAsset a;
    a.name = "first";
    const QString id = p.addAsset(a);
    QCOMPARE(id.size(), 36);
    QCOMPARE(p.assetOrder, QList<QString>{id});
    QCOMPARE(p.asset(id)->name, QStringLiteral("first"));

    MediaAsset other;
    other.id = "other";
    p.addAsset(other);
    MediaAsset replacement;
    replacement.id = id;
    replacement.name = "second";
    // Adding an id that is already present swaps the asset in place, so assetOrder gets no second
    // entry and existing indexes keep their meaning.
    QCOMPARE(p.addAsset(replacement), id);
    QCOMPARE(p.assetOrder, (QList<QString>{id, "other"}));
    QCOMPARE(std::as_const(p).asset(id)->name, QStringLiteral("second"));

    // Valid indexes are 0 and 1 here. Outside them assetIdAt() returns a null string, and
    // assetIndex() answers -1 for an unknown id, with case counting.
    QVERIFY(p.assetIdAt(-1).isNull());
    QVERIFY(p.assetIdAt(2).isNull());
    QCOMPARE(p.assetIdAt(1), QStringLiteral("other"));
    QCOMPARE(p.assetIndex("other"), 1);
    QCOMPARE(p.assetIndex("OTHER"), -1);
    QCOMPARE(std::as_const(p).asset("missing"), nullptr);
}

void TestProject::assetDetachesOnWriteAccess()
{
    Project a;
    MediaAsset asset;
    asset.id = "x";
    asset.name = "before";
    a.addAsset(asset);
    Project b = a;
    QVERIFY(b.assets.isSharedWith(a.assets));
    QCOMPARE(std::as_const(b).asset("x")->name, QStringLiteral("before"));
    QVERIFY(b.assets.isSharedWith(a.assets)); // the const form never detaches

    // Non-const asset() detaches even when the id is missing, so a failed lookup ends the sharing.
    // Code that just reads should go through a const project.
    QCOMPARE(b.asset("missing"), nullptr);
    QVERIFY(!b.assets.isSharedWith(a.assets));
    // b has already detached, so a fresh copy is needed to show that writing through the returned
    // pointer leaves a alone.
    Project c = a;
    c.asset("x")->name = "after";
    QCOMPARE(a.asset("x")->name, QStringLiteral("before"));

    Project empty;
    Project emptyCopy = empty;
    // With an empty map there is nothing to find, and the sharing survives.
    QCOMPARE(emptyCopy.asset("x"), nullptr);
    QVERIFY(emptyCopy.assets.isSharedWith(empty.assets));
}

void TestProject::resetToDefaultTimeline()
{
    Project p;
    p.tracks.append(Track{});
    p.tracks.append(Track{});
    p.tracks[1].clips.append(Clip{});
    p.bookmarks = {{1, "a"}, {2, "b"}};
    p.addAsset(MediaAsset{});
    p.addAsset(MediaAsset{});
    p.projectName = "Kept";
    const QString oldId = p.id;
    // Copies taken before the reset serve as the reference afterwards: tracks, id and stamps are
    // replaced, while bookmarks, assets and name stay.
    const auto bookmarks = p.bookmarks;
    const auto assets = p.assets;

    p.resetToDefaultTimeline();
    QCOMPARE(p.tracks.size(), 1);
    QCOMPARE(p.tracks[0], Track{});
    QVERIFY(p.id != oldId);
    QCOMPARE(p.createdAt, p.modifiedAt);
    QCOMPARE(p.bookmarks, bookmarks);
    QCOMPARE(p.assets, assets);
    QCOMPARE(p.projectName, QStringLiteral("Kept"));
}

void TestProject::allowsClipType_data()
{
    // Both columns hold raw enum numbers. A shape track takes two clip types, and the out-of-range
    // track type 9 takes none.
    QTest::addColumn<int>("trackType");
    QTest::addColumn<QList<int>>("allowed");
    QTest::newRow("video") << 0 << QList<int>{0};
    QTest::newRow("audio") << 1 << QList<int>{1};
    QTest::newRow("text") << 2 << QList<int>{3};
    QTest::newRow("subtitle") << 3 << QList<int>{4};
    QTest::newRow("shape") << 4 << QList<int>{2, 5};
    QTest::newRow("outside") << 9 << QList<int>{};
}

void TestProject::allowsClipType()
{
    QFETCH(int, trackType);
    QFETCH(QList<int>, allowed);
    Track track;
    track.type = TrackType(trackType);
    // -1 and 6 appear in none of the lists, so they must be refused whatever the track type.
    for (int clipType = -1; clipType <= 6; ++clipType)
        QCOMPARE(track.allowsClipType(ClipType(clipType)), allowed.contains(clipType));
}

void TestProject::detachedCopySharesNothing()
{
    const Project original = fullProject();
    Project copy = original.detachedCopy();
    QCOMPARE(copy, original);
    const QList<const void*> a = containerData(original);
    const QList<const void*> b = containerData(copy);
    QCOMPARE(a.size(), b.size());
    // Contents and list lengths already match, so an index names the same container on both sides,
    // and equal addresses would mean shared storage.
    for (qsizetype i = 0; i < a.size(); ++i)
        QVERIFY2(a[i] != b[i], qPrintable(QStringLiteral("container %1 is shared").arg(i)));

    // Changes in either direction stay on their side.
    Project edited = original.detachedCopy();
    Clip& c = edited.tracks[0].clips[0];
    c.opacity.setKeyframe(0, 9.0);
    c.effects[0].parameters["level"] = 9.0;
    c.effects[0].paramKeyframes["level"].setKeyframe(0, 9.0);
    c.audioEffects[0].parameters["label"] = "changed";
    c.subtitleCues[0].text = "changed";
    c.mask.points[0] = QPointF(0.5, 0.5);
    edited.tracks[0].transitions[0].parameters["softness"] = 1.0;
    edited.bookmarks[0].label = "changed";
    edited.asset(edited.assetOrder[0])->name = "changed";
    // An ordinary copy would pass these value checks too, since writing detaches it; the address
    // comparison above is what tells the two kinds of copy apart.
    QCOMPARE(original.tracks[0].clips[0].opacity.evaluateAt(0), 1.0);
    QCOMPARE(original.tracks[0].clips[0].effects[0].parameters.value("level"), QVariant(0.5));
    QCOMPARE(original.tracks[0].clips[0].audioEffects[0].parameters.value("label"), QVariant("text"));
    QCOMPARE(original.tracks[0].transitions[0].parameters.value("softness"), QVariant(0.3));
    QCOMPARE(original.bookmarks[0].label, QStringLiteral("mark"));
    QVERIFY(original.asset(original.assetOrder[0])->name.isEmpty());

    Project source = fullProject();
    const Project snapshot = source.detachedCopy();
    source.tracks[0].clips[0].x.setKeyframe(0, -1.0);
    source.tracks[0].clips[0].effects[0].paramKeyframes["level"].setKeyframe(0, -1.0);
    QCOMPARE(snapshot.tracks[0].clips[0].x.evaluateAt(0), 1.0);
    // 0.0 is the snapshot's own first keyframe; -1.0 would mean the edit leaked through, and 0.5
    // that the keyframes were ignored.
    QCOMPARE(snapshot.tracks[0].clips[0].effects[0].valueAt("level", 0), QVariant(0.0));
}

// A reader thread evaluates a detached copy while this thread edits the original (run under TSan).
void TestProject::detachedCopyReadOnAnotherThread()
{
    Project live = fullProject();
    // The copy must be complete before the reader starts and the edits begin, because neither side
    // takes a lock.
    const Project copy = live.detachedCopy();
    std::atomic<bool> stop = false;
    std::atomic<int> rounds = 0;
    // A plain double is enough: the reader alone writes it, and this thread reads it after join(),
    // which orders the two accesses.
    double sink = 0.0;
    std::thread reader([&] {
        while (!stop.load()) {
            for (const Track& track : copy.tracks) {
                for (const Clip& c : track.clips) {
                    for (const KeyframeTrack<double>* t : {&c.opacity, &c.x, &c.y, &c.width, &c.height, &c.rotation, &c.volume})
                        sink += t->evaluateAt(500000);
                    for (const Effect& e : c.effects)
                        sink += e.resolvedAt(250000).parameters.value("level").toDouble();
                    sink += double(c.timelineToSourceUs(1000000));
                }
                TimeUs s = 0;
                TimeUs e = 0;
                // 1600000 lies inside the overlap of the two clips, 1500000 to 2000000.
                if (activeTransitionAt(track, 1600000, s, e))
                    sink += double(s);
            }
            // Relaxed order is enough because the counter reports progress and publishes no other
            // data.
            rounds.fetch_add(1, std::memory_order_relaxed);
        }
    });
    for (int i = 0; i < 10000; ++i) {
        Clip& c = live.tracks[0].clips[i % 2];
        c.opacity.setKeyframe(i, double(i));
        c.effects[0].parameters["level"] = double(i);
        c.effects[0].paramKeyframes["level"].setKeyframe(i, 1.0);
        live.tracks[0].transitions[0].parameters["softness"] = double(i);
        c.mask.points[0].rx() = i;
    }
    // The edit loop may finish before the reader is even scheduled, so wait for two full passes
    // before stopping it.
    while (rounds.load() < 2)
        QThread::yieldCurrentThread();
    stop = true;
    // Joining comes before the checks because a failing QVERIFY returns at once, and destroying a
    // std::thread that is still joinable terminates the program.
    reader.join();
    QVERIFY(rounds.load() > 0);
    QVERIFY(sink != 0.0);
}

QTEST_GUILESS_MAIN(TestProject)
#include "tst_project.moc"
