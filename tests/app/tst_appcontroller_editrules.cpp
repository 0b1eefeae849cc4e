/*
 * Checks two helpers of the controller layer: the conversion of seconds to microseconds and the
 * audio layout fingerprint of a project. The fingerprint is tested against fixed digests, so that
 * its byte form cannot drift unnoticed, and then by applying one change to a fixture and comparing
 * the digests before and after. The change tests are tied together by index: a row's name, its
 * case in the switch and the count that splits changing rows from neutral ones must agree.
 */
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

} // namespace

class TestEditRules : public QObject
{
    Q_OBJECT

private slots:
    void secondsToUs_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<std::optional<qint64>>("us");
        // Each row must stream exactly the column's type, so the empty result is a typed variable;
        // a bare std::nullopt would not match.
        const std::optional<qint64> none;
        // 1.9999999 s is 1999999.9 us and gives 1999999; rounding would give 2000000.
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
        // The qualifier is needed: inside this class the plain name finds the test slot, not the
        // function under test.
        QCOMPARE(ornik::secondsToUs(seconds), us);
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

        // Only the type changes and the clip stays, so the new digest comes from the track's type
        // alone.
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
    // Indices 0 to 13 must change the fingerprint, 14 to 19 must leave it alone. A new changing
    // entry goes before index 14, with this count raised and the later cases renumbered.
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
        // Needs the fixture's volume keyframe, since an empty map has no first entry. Both
        // references point into the project; the cases that replace the keyframes or append a
        // track do not use them afterwards.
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
        // The same key moves from 0 to 10, so only its time differs.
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

// Runs on a QCoreApplication, without a GUI. The moc include after it is needed because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestEditRules)
#include "tst_appcontroller_editrules.moc"
