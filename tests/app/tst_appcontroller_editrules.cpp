#include "controller/AppControllerInternal.h"

#include "model/Project.h"

#include <QtTest>

#include <limits>

using namespace ornik;

namespace {

constexpr TimeUs kSecond = 1000000;

Clip clipOf(const QString& id, TimeUs startUs, TimeUs durationUs)
{
    Clip clip;
    clip.id = id;
    clip.timelineStartUs = startUs;
    clip.timelineDurationUs = durationUs;
    clip.srcOutUs = durationUs;
    return clip;
}

Transition transitionOf(const QString& from, const QString& to, TimeUs durationUs, const QString& kind = "crossfade")
{
    Transition t;
    t.id = QStringLiteral("t-%1-%2").arg(from, to);
    t.fromClipId = from;
    t.toClipId = to;
    t.kind = kind;
    t.durationUs = durationUs;
    return t;
}

// One track of the given type holding the clips, listed in the order given.
Project projectWith(TrackType type, const QList<Clip>& clips, const QList<Transition>& transitions = {})
{
    Project project;
    project.tracks[0].type = type;
    project.tracks[0].clips = clips;
    project.tracks[0].transitions = transitions;
    return project;
}

// "from>to:duration kind" per transition, in list order.
QStringList describe(const Track& track)
{
    QStringList out;
    for (const Transition& t : track.transitions)
        out << QStringLiteral("%1>%2:%3 %4").arg(t.fromClipId, t.toClipId).arg(t.durationUs).arg(t.kind);
    return out;
}

} // namespace

class TestEditRules : public QObject
{
    Q_OBJECT

private slots:
    void secondsToUs_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<std::optional<qint64>>("us");
        const std::optional<qint64> none;
        QTest::newRow("truncates toward zero") << 1.9999999 << std::optional<qint64>(1999999);
        QTest::newRow("negative truncates toward zero") << -0.0000015 << std::optional<qint64>(-1);
        QTest::newRow("exact") << 1.5 << std::optional<qint64>(1500000);
        QTest::newRow("too large") << 1e30 << none;
        QTest::newRow("too small") << -1e30 << none;
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << none;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << none;
    }
    void secondsToUs()
    {
        QFETCH(double, seconds);
        QFETCH(std::optional<qint64>, us);
        QCOMPARE(ornik::secondsToUs(seconds), us);
    }

    void overlapSync_data()
    {
        QTest::addColumn<int>("trackType");
        QTest::addColumn<QList<Clip>>("clips");
        QTest::addColumn<QList<Transition>>("transitions");
        QTest::addColumn<QStringList>("expected");
        const int video = int(TrackType::Video);
        const QList<Clip> overlap50ms = { clipOf("b", kSecond - 50000, kSecond), clipOf("a", 0, kSecond) };
        QTest::newRow("50 ms adds a crossfade") << video << overlap50ms << QList<Transition>{}
                                                << QStringList{ "a>b:50000 crossfade" };
        QTest::newRow("49.999 ms adds none")
            << video << QList<Clip>{ clipOf("a", 0, kSecond), clipOf("b", kSecond - 49999, kSecond) }
            << QList<Transition>{} << QStringList{};
        Transition wipe = transitionOf("a", "b", 50000, "wipe");
        wipe.parameters.insert("softness", 0.3);
        QTest::newRow("widened overlap resizes the existing one")
            << video << QList<Clip>{ clipOf("a", 0, kSecond), clipOf("b", kSecond - 80000, kSecond) }
            << QList<Transition>{ wipe } << QStringList{ "a>b:80000 wipe" };
        QTest::newRow("1 ms gap keeps it")
            << video << QList<Clip>{ clipOf("a", 0, kSecond), clipOf("b", kSecond + 1000, kSecond) }
            << QList<Transition>{ transitionOf("a", "b", 500000) } << QStringList{ "a>b:500000 crossfade" };
        QTest::newRow("2 ms gap removes it")
            << video << QList<Clip>{ clipOf("a", 0, kSecond), clipOf("b", kSecond + 2000, kSecond) }
            << QList<Transition>{ transitionOf("a", "b", 500000) } << QStringList{};
        QTest::newRow("deleted clip removes it") << video << QList<Clip>{ clipOf("a", 0, kSecond) }
                                                 << QList<Transition>{ transitionOf("a", "b", 500000) }
                                                 << QStringList{};
        QTest::newRow("shape track like video") << int(TrackType::Shape) << overlap50ms << QList<Transition>{}
                                                << QStringList{ "a>b:50000 crossfade" };
        for (TrackType type : { TrackType::Audio, TrackType::Text, TrackType::Subtitle }) {
            QTest::addRow("%s track untouched", qPrintable(trackTypeToString(type)))
                << int(type) << overlap50ms << QList<Transition>{ transitionOf("x", "gone", 500000) }
                << QStringList{ "x>gone:500000 crossfade" };
        }
        QTest::newRow("only neighbours in start order")
            << video
            << QList<Clip>{ clipOf("C", 4 * kSecond, 6 * kSecond), clipOf("A", 0, 10 * kSecond),
                            clipOf("B", 2 * kSecond, 3 * kSecond) }
            << QList<Transition>{} << QStringList{ "A>B:8000000 crossfade", "B>C:1000000 crossfade" };
        QTest::newRow("equal starts ordered by id")
            << video << QList<Clip>{ clipOf("b", 0, 2 * kSecond), clipOf("a", 0, kSecond) } << QList<Transition>{}
            << QStringList{ "a>b:1000000 crossfade" };
    }
    void overlapSync()
    {
        QFETCH(int, trackType);
        QFETCH(QList<Clip>, clips);
        QFETCH(QList<Transition>, transitions);
        QFETCH(QStringList, expected);
        Project project = projectWith(TrackType(trackType), clips, transitions);
        syncOverlapTransitions(project);
        const Track& track = project.tracks.at(0);
        QCOMPARE(describe(track), expected);
        for (const Transition& t : track.transitions) {
            if (t.kind == QLatin1String("wipe")) {
                QCOMPARE(t.parameters.value("softness").toDouble(), 0.3);
            } else if (!t.id.startsWith(QLatin1String("t-"))) {
                QCOMPARE(t.id.size(), 36);
                QCOMPARE(t.id, t.id.toLower());
                QVERIFY(t.parameters.isEmpty());
            }
        }
        syncOverlapTransitions(project);
        QCOMPARE(describe(project.tracks.at(0)), expected);
    }

    void fingerprintBytes()
    {
        Project project;
        Clip clip = clipOf("c", 0, kSecond);
        clip.assetId = QStringLiteral("a");
        clip.srcInUs = 0;
        clip.srcOutUs = kSecond;
        clip.speed = 1.5;
        clip.volume.setKeyframe(0, 1.0);
        project.tracks[0].clips = { clip };
        // printf '%s' '-a|0|1000000|0|1000000|1.5|0|0|0v0:1:0:0:0:0:0' | sha1sum
        QCOMPARE(audioLayoutFingerprint(project).toHex(), QByteArray("ab40545bf1d032abf4b551891b514435eac11df3"));

        project.tracks[0].type = TrackType::Text;
        QCOMPARE(audioLayoutFingerprint(project).toHex(), QByteArray("da39a3ee5e6b4b0d3255bfef95601890afd80709"));
    }

    void fingerprintChanges_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("changesFingerprint");
        const QStringList names = changeNames();
        for (int i = 0; i < names.size(); ++i)
            QTest::newRow(qPrintable(names.at(i))) << i << (i < kChangingCount);
    }
    void fingerprintChanges()
    {
        QFETCH(int, change);
        QFETCH(bool, changesFingerprint);
        Project project = fingerprintFixture();
        const QByteArray before = audioLayoutFingerprint(project);
        applyChange(project, change);
        QCOMPARE(audioLayoutFingerprint(project) != before, changesFingerprint);
    }

private:
    static constexpr int kChangingCount = 14;

    static QStringList changeNames()
    {
        return { "mute", "start", "duration", "source in", "source out", "speed", "reverse", "suppressed audio",
                 "audio effect", "volume key time", "volume key value", "volume key hold", "two-point curve",
                 "audio track clip start",
                 // unchanged from here on
                 "name", "x key", "opacity key", "effect parameter", "text track", "subtitle track" };
    }

    // A video track with one clip keyed on volume, an audio track with one clip.
    static Project fingerprintFixture()
    {
        Project project;
        Clip clip = clipOf("c", kSecond, 2 * kSecond);
        clip.assetId = QStringLiteral("a");
        clip.volume.setKeyframe(0, 1.0);
        Effect effect;
        effect.name = QStringLiteral("blur");
        effect.parameters.insert("radius", 2.0);
        clip.effects = { effect };
        project.tracks[0].clips = { clip };
        Track audio;
        audio.type = TrackType::Audio;
        Clip music = clipOf("m", 0, 3 * kSecond);
        music.type = ClipType::Audio;
        audio.clips = { music };
        project.tracks.append(audio);
        return project;
    }

    static void applyChange(Project& project, int change)
    {
        Clip& c = project.tracks[0].clips[0];
        auto& key = c.volume.keyframes.begin().value();
        switch (change) {
        case 0: project.tracks[0].muted = true; break;
        case 1: c.timelineStartUs += 1; break;
        case 2: c.timelineDurationUs += 1; break;
        case 3: c.srcInUs += 1; break;
        case 4: c.srcOutUs += 1; break;
        case 5: c.speed = 2.0; break;
        case 6: c.reverse = true; break;
        case 7: c.suppressEmbeddedAudio = true; break;
        case 8: c.audioEffects.append(Effect{}); break;
        case 9: c.volume.keyframes = { { 10, key } }; break;
        case 10: key.value = 0.5; break;
        case 11: key.hold = true; break;
        case 12: c.speedCurve.points = { SpeedPoint{}, SpeedPoint{} }; break;
        case 13: project.tracks[1].clips[0].timelineStartUs = 5; break;
        case 14: c.name = QStringLiteral("renamed"); break;
        case 15: c.x.setKeyframe(0, 100.0); break;
        case 16: c.opacity.setKeyframe(0, 0.5); break;
        case 17: c.effects[0].parameters.insert("radius", 9.0); break;
        case 18: {
            Track text;
            text.type = TrackType::Text;
            text.clips = { clipOf("t", 0, kSecond) };
            project.tracks.append(text);
            break;
        }
        case 19: {
            Track subtitles;
            subtitles.type = TrackType::Subtitle;
            subtitles.clips = { clipOf("s", 0, kSecond) };
            project.tracks.append(subtitles);
            break;
        }
        }
    }
};

QTEST_GUILESS_MAIN(TestEditRules)
#include "tst_appcontroller_editrules.moc"
