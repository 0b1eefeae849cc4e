/*
 * Checks the operations that put a clip on a speed curve, choose the curve to start from, and take
 * a curve off again. A common fixture clip supplies known source times and keyframes, and each
 * test changes only the fields its case needs. Expected key times follow one path: from the clip's
 * old timeline offset to a source offset, then through the new curve to the new timeline offset.
 * Two tests take their cases from the data function of the same name plus _data, which Qt Test
 * runs first.
 */
#include "model/SpeedCurveRetime.h"

#include <QtTest>

using namespace ornik;

// Lets QTest::addColumn and QFETCH carry a SpeedCurve in a QVariant. The macro has to stand at
// global scope, outside the namespaces.
Q_DECLARE_METATYPE(ornik::SpeedCurve)

namespace {

constexpr TimeUs kSecond = 1000000;

// A video clip on [3 s, 7 s) playing 4 s of source from 1 s, at speed 1, with an opacity key and an
// effect parameter key at 2 s, and one audio effect.
Clip fourSecondClip()
{
    Clip clip;
    clip.id = QStringLiteral("target");
    clip.name = QStringLiteral("Walk");
    // The link and the suppressed audio are set so that the copy test can see them being reset.
    clip.linkId = QStringLiteral("link");
    clip.suppressEmbeddedAudio = true;
    clip.path = QStringLiteral("/media/walk.mp4");
    clip.timelineStartUs = 3 * kSecond;
    clip.timelineDurationUs = 4 * kSecond;
    clip.srcInUs = kSecond;
    clip.srcOutUs = 5 * kSecond;
    // Key times count from the clip's start, not from the timeline's: 2 s here is the middle of
    // the clip, although the clip itself begins at 3 s.
    clip.opacity.setKeyframe(2 * kSecond, 0.5);
    clip.rotation.setKeyframe(kSecond, 90.0);
    Effect blur;
    blur.name = QStringLiteral("gblur");
    blur.paramKeyframes[QStringLiteral("sigma")].setKeyframe(2 * kSecond, 4.0);
    clip.effects.append(blur);
    Effect gain;
    gain.name = QStringLiteral("Gain");
    gain.paramKeyframes[QStringLiteral("db")].setKeyframe(2 * kSecond, -6.0);
    clip.audioEffects.append(gain);
    return clip;
}

} // namespace

class TestSpeedCurveRetime : public QObject
{
    Q_OBJECT

private slots:
    void copyUnderAFlatTwoTimesCurve()
    {
        const Clip target = fourSecondClip();
        const SpeedCurve curve = SpeedCurve::flat(2.0);

        const Clip copy = retimedClipCopy(target, curve, QStringLiteral("copy"));

        QCOMPARE(copy.id, QStringLiteral("copy"));
        QCOMPARE(copy.name, QStringLiteral("Walk (retimed)"));
        // The copy stands on its own: it leaves the link and plays its embedded audio again.
        QCOMPARE(copy.linkId, QString());
        QVERIFY(!copy.suppressEmbeddedAudio);
        QCOMPARE(copy.speedCurve, curve);
        QCOMPARE(copy.timelineStartUs, 3 * kSecond);
        QCOMPARE(copy.timelineDurationUs, 2 * kSecond);
        // The key at 2 s showed source offset 2 s, which a 2x curve reaches after 1 s. The
        // rotation key moves from 1 s to 0.5 s in the same way, and so does the video effect's
        // key.
        QCOMPARE(copy.opacity.keyframes.keys(), QList<TimeUs>{kSecond});
        QCOMPARE(copy.opacity.keyframes.first().value, 0.5);
        QCOMPARE(copy.rotation.keyframes.keys(), QList<TimeUs>{kSecond / 2});
        const KeyframeTrack<double> sigma = copy.effects.at(0).paramKeyframes.value(QStringLiteral("sigma"));
        QCOMPARE(sigma.keyframes.keys(), QList<TimeUs>{kSecond});
        // Audio effect keys are not moved; the gain key stays at 2 s.
        QCOMPARE(copy.audioEffects, target.audioEffects);
        QCOMPARE(copy.path, target.path);
        QCOMPARE(copy.srcInUs, target.srcInUs);
        QCOMPARE(copy.srcOutUs, target.srcOutUs);
    }

    void copyOfAClipAlreadyOnACurve()
    {
        // The target plays at 4x through its own curve (1 s long); the copy slows it to 0.5x (8 s).
        Clip target = fourSecondClip();
        target.speedCurve = SpeedCurve::flat(4.0);
        target.timelineDurationUs = kSecond;
        // The fixture's key at 2 s would lie outside a clip that is now 1 s long, so one inside it
        // takes its place.
        target.opacity.keyframes.clear();
        target.opacity.setKeyframe(kSecond / 2, 0.5); // source offset 2 s

        const Clip copy = retimedClipCopy(target, SpeedCurve::flat(0.5), QStringLiteral("copy"));

        QCOMPARE(copy.timelineDurationUs, 8 * kSecond);
        // Timeline 0.5 s at 4x is source offset 2 s, and at 0.5x that is reached after 4 s.
        // Skipping the target's own curve would give 1 s instead.
        QCOMPARE(copy.opacity.keyframes.keys(), QList<TimeUs>{4 * kSecond});
    }

    void copyUnderAnInactiveCurveKeepsItsTiming()
    {
        // With no curve the copy plays at the target's constant speed, so nothing moves.
        Clip target = fourSecondClip();
        target.speed = 2.0;
        target.timelineDurationUs = 2 * kSecond;
        // An empty name makes the copy fall back to "Clip" as its base name.
        target.name.clear();

        const Clip copy = retimedClipCopy(target, SpeedCurve(), QStringLiteral("copy"));

        QCOMPARE(copy.name, QStringLiteral("Clip (retimed)"));
        QVERIFY(!copy.speedCurve.isActive());
        QCOMPARE(copy.speed, 2.0);
        QCOMPARE(copy.timelineDurationUs, 2 * kSecond);
        QCOMPARE(copy.opacity, target.opacity);
        QCOMPARE(copy.effects, target.effects);
    }

    void startingCurve_data()
    {
        QTest::addColumn<double>("speed");
        QTest::addColumn<SpeedCurve>("own");
        QTest::addColumn<SpeedCurve>("expected");
        QTest::newRow("constant 2") << 2.0 << SpeedCurve() << SpeedCurve::flat(2.0);
        // A constant speed of 0 or NaN cannot become a curve, so the start is a flat 1x.
        QTest::newRow("constant 0") << 0.0 << SpeedCurve() << SpeedCurve::flat(1.0);
        QTest::newRow("constant NaN") << qQNaN() << SpeedCurve() << SpeedCurve::flat(1.0);
        // An existing curve wins over the constant speed, here 0.5 over 2.
        QTest::newRow("own curve") << 2.0 << SpeedCurve::flat(0.5) << SpeedCurve::flat(0.5);
    }

    void startingCurve()
    {
        QFETCH(double, speed);
        QFETCH(SpeedCurve, own);
        QFETCH(SpeedCurve, expected);
        Clip clip;
        clip.speed = speed;
        clip.speedCurve = own;
        QCOMPARE(startingSpeedCurve(clip), expected);
    }

    void removingACurve_data()
    {
        QTest::addColumn<TimeUs>("span");
        QTest::addColumn<double>("speed");
        QTest::addColumn<TimeUs>("duration");
        // The new length is the source span divided by the constant speed; speeds of 0 or below
        // count as 1.
        QTest::newRow("speed 2") << 10 * kSecond << 2.0 << 5 * kSecond;
        QTest::newRow("speed 0") << 10 * kSecond << 0.0 << 10 * kSecond;
        QTest::newRow("negative speed") << 10 * kSecond << -1.0 << 10 * kSecond;
        // Qt Test requires each value's type to match its column, so bare literals are wrapped in
        // TimeUs.
        QTest::newRow("speed 3 rounds") << TimeUs(1000000) << 3.0 << TimeUs(333333);
        // 1 / 4 rounds to 0 and is raised to 1 µs, so a clip never ends up without length.
        QTest::newRow("rounds to nothing") << TimeUs(1) << 4.0 << TimeUs(1);
        QTest::newRow("empty span") << TimeUs(0) << 1.0 << TimeUs(1);
    }

    void removingACurve()
    {
        QFETCH(TimeUs, span);
        QFETCH(double, speed);
        QFETCH(TimeUs, duration);
        Clip clip;
        clip.srcInUs = kSecond;
        clip.srcOutUs = kSecond + span;
        clip.speed = speed;
        clip.speedCurve = SpeedCurve::flat(4.0);
        // An arbitrary old length: the result must come from the source span and speed, not from
        // this value or the 4x curve.
        clip.timelineDurationUs = 77;

        QVERIFY(removeSpeedCurve(clip));
        QVERIFY(clip.speedCurve.points.isEmpty());
        QVERIFY(clip.speedCurve.cumulativeTime.isEmpty());
        QCOMPARE(clip.timelineDurationUs, duration);
        // The stored speed stays as it was, even when 0 or negative was treated as 1 for the
        // length.
        QCOMPARE(clip.speed, speed);
    }

    void removingFromAClipWithoutACurve()
    {
        Clip clip = fourSecondClip();
        // At 2x these 4 s of source would last 2 s, but the clip keeps its 4 s. Any recalculated
        // length would therefore show up in the comparison.
        clip.speed = 2.0;
        const Clip before = clip;
        QVERIFY(!removeSpeedCurve(clip));
        QCOMPARE(clip, before);
    }
};

QTEST_GUILESS_MAIN(TestSpeedCurveRetime)
#include "tst_speedcurveretime.moc"
