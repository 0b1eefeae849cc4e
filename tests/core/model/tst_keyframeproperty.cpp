/*
 * Tests how a property name leads to a keyframe track, how an edited value is written to that
 * track, and how keys move when a clip's speed changes. Names resolve either to one of the clip's
 * own tracks or, in the form fx.number.key, to a parameter of one of its effects. Writing by name
 * builds on that lookup and on a rule that picks the key to change from the track's state and the
 * two key flags. Remapping carries a key from old timeline time through source time to new
 * timeline time. Most comparisons take in a whole track or clip, so unwanted side changes fail as
 * well.
 */
#include "model/KeyframeProperty.h"
#include "model/KeyframeRetime.h"

#include <QtTest>

using namespace ornik;
using Track = KeyframeTrack<double>;
using Keys = QMap<TimeUs, double>;

namespace {

constexpr TimeUs kSecond = 1000000;

// The map orders the keys, and the switch is set last, so tracks that are off can still be given
// keys.
Track trackOf(const Keys& keys, bool enabled = true)
{
    Track track;
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        track.setKeyframe(it.key(), it.value());
    track.enabled = enabled;
    return track;
}

// A key with every handle and flag set, so a write that replaced it would show.
Keyframe<double> shapedKey(double value)
{
    Keyframe<double> key;
    key.value = value;
    key.inDx = -3000;
    key.inDy = 0.25;
    key.outDx = 4000;
    key.outDy = -0.5;
    key.corner = true;
    key.hold = true;
    return key;
}

// The integer matters: the write test later checks that storing a new value turns the parameter
// into a double.
Clip clipWithEffect()
{
    Clip clip;
    Effect effect;
    effect.name = QStringLiteral("gblur");
    effect.parameters.insert(QStringLiteral("amount"), 1); // an int, as JSON may give it
    clip.effects.append(effect);
    return clip;
}

// Which of the clip's own tracks `track` is, "" for none, "fx" for one of its effects' tracks.
QString trackName(const Clip& clip, const Track* track)
{
    // Tracks are told apart by address. In a fresh clip several of them may hold equal contents,
    // so comparing values could not show which one was returned.
    const QList<QPair<QString, const Track*>> own = {
        {"x", &clip.x},         {"y", &clip.y},       {"width", &clip.width},   {"height", &clip.height},
        {"rotation", &clip.rotation}, {"opacity", &clip.opacity}, {"volume", &clip.volume}};
    for (const auto& [name, candidate] : own) {
        if (candidate == track)
            return name;
    }
    // Any other non-null pointer is taken for an effect track; it is not looked up in the effects.
    return track ? QStringLiteral("fx") : QString();
}

} // namespace

class TestKeyframeProperty : public QObject
{
    Q_OBJECT

private slots:
    void names_data();
    void names();
    void normalize_data();
    void normalize();
    void effectTrackLookup();
    void writeRule_data();
    void writeRule();
    void effectParameterWrites();
    void clipPropWritesByName();
    void remap();
    void remapThroughCurves();
};

void TestKeyframeProperty::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("known");
    QTest::addColumn<int>("effect"); // -1: not an effect name
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("track"); // the clip track it denotes, "" for none

    QTest::newRow("x") << "x" << true << -1 << "" << "x";
    QTest::newRow("posX") << "posX" << true << -1 << "" << "x";
    QTest::newRow("y") << "y" << true << -1 << "" << "y";
    QTest::newRow("posY") << "posY" << true << -1 << "" << "y";
    QTest::newRow("width") << "width" << true << -1 << "" << "width";
    QTest::newRow("scale") << "scale" << true << -1 << "" << "width";
    QTest::newRow("height") << "height" << true << -1 << "" << "height";
    QTest::newRow("rotation") << "rotation" << true << -1 << "" << "rotation";
    QTest::newRow("volume") << "volume" << true << -1 << "" << "volume";
    QTest::newRow("opacity") << "opacity" << true << -1 << "" << "opacity";
    QTest::newRow("effect") << "fx.0.amount" << true << 0 << "amount" << "";
    // The key is everything after the second dot, so it may contain dots itself.
    QTest::newRow("dotted key") << "fx.12.a.b" << true << 12 << "a.b" << "";
    QTest::newRow("key case kept") << "fx.0.Amount" << true << 0 << "Amount" << "";
    // Whether a name is known depends on its form alone. No clip is consulted, so the number may
    // lie beyond the effects that exist.
    QTest::newRow("beyond any clip") << "fx.9.amount" << true << 9 << "amount" << "";
    // Names are matched exactly, without trimming or lowering. For effects the list covers a
    // missing, negative, non-numeric and too large number, the last being one more than a 32-bit
    // int holds, as well as a missing key.
    for (const char* bad : {"X", "Width", " x", "x ", "posx", "Opacity", "", "FX.0.amount", "fx..amount", "fx.1.",
                            "fx.1", "fx.-1.amount", "fx.one.amount", "fx.2147483648.k", "fx.", "fx"})
        QTest::newRow(qPrintable(QStringLiteral("not '%1'").arg(bad))) << bad << false << -1 << "" << "";
}

void TestKeyframeProperty::names()
{
    QFETCH(QString, name);
    QFETCH(bool, known);
    QFETCH(int, effect);
    QFETCH(QString, key);
    QFETCH(QString, track);

    QCOMPARE(isKnownKeyframeProp(name), known);
    // These start values could not come from a successful parse in the table. Finding them again
    // after a failed one shows that the outputs were left alone.
    int parsedIndex = -7;
    QString parsedKey = QStringLiteral("untouched");
    QCOMPARE(parseEffectProp(name, &parsedIndex, &parsedKey), effect >= 0);
    QCOMPARE(parsedIndex, effect >= 0 ? effect : -7);
    QCOMPARE(parsedKey, effect >= 0 ? key : QStringLiteral("untouched"));

    // This clip has no effects, so an fx name finds no track below even though it is known and
    // creation is allowed.
    Clip clip;
    // Opacity is not among the transform tracks, though the general lookup finds it. Volume is
    // found by both.
    const QString transform = track == QLatin1String("opacity") ? QString() : track;
    QCOMPARE(trackName(clip, transformTrackForProp(clip, name)), transform);
    QCOMPARE(trackName(clip, keyframeTrackForProp(clip, name, true)), track);
    // as_const picks the overload without a create flag, which must agree with the one that may
    // create.
    QCOMPARE(trackName(clip, keyframeTrackForProp(std::as_const(clip), name)), track);
}

void TestKeyframeProperty::normalize_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    QTest::newRow("blanks and case") << " X " << "x";
    // Lowering breaks the alias: posx is not a known name, while posX is. Normalizing therefore
    // does not turn every spelling into a usable name.
    QTest::newRow("alias lowered") << "POSX" << "posx";
    // Parameter keys are case-sensitive, so a name with the lower-case fx. prefix is just trimmed.
    // The prefix is tested after trimming, or the leading blank would hide it.
    QTest::newRow("effect keeps case") << " fx.0.Amount " << "fx.0.Amount";
    // An upper-case prefix is not recognised, so the whole name is lowered, key included. The
    // result then denotes the parameter amount, not Amount.
    QTest::newRow("upper prefix lowered") << "FX.0.Amount" << "fx.0.amount";
    QTest::newRow("tabs and newlines") << "\tRotation\n" << "rotation";
}

void TestKeyframeProperty::normalize()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(normalizeKeyframeProp(name), expected);
}

void TestKeyframeProperty::effectTrackLookup()
{
    Clip clip = clipWithEffect();
    const QString amount = QStringLiteral("fx.0.amount");

    // A lookup without creation returns null and must leave no empty track behind.
    QVERIFY(!keyframeTrackForProp(clip, amount, false));
    QVERIFY(clip.effects.at(0).paramKeyframes.isEmpty());
    // Creation adds a missing track to an existing effect, never a missing effect.
    QVERIFY(!keyframeTrackForProp(clip, QStringLiteral("fx.1.amount"), true));

    Track* created = keyframeTrackForProp(clip, amount, true);
    QVERIFY(created);
    QCOMPARE(*created, Track{});
    // The pointer refers to the track inside the clip, not to a copy, so writes through it reach
    // the clip. It holds as long as the containers are not detached: were the clip copied in
    // between, this non-const access could move the data and give another address.
    QCOMPARE(created, &clip.effects[0].paramKeyframes[QStringLiteral("amount")]);
    QCOMPARE(keyframeTrackForProp(clip, amount, false), created);
    QCOMPARE(keyframeTrackForProp(std::as_const(clip), amount), created);

    // Keys are case-sensitive: another parameter, another track.
    Track* upper = keyframeTrackForProp(clip, QStringLiteral("fx.0.Amount"), true);
    // The second insertion leaves the first pointer usable, since adding to a map does not move
    // its other entries.
    QVERIFY(upper && upper != created);
    QCOMPARE(clip.effects.at(0).paramKeyframes.size(), 2);
}

void TestKeyframeProperty::writeRule_data()
{
    QTest::addColumn<Track>("track");
    QTest::addColumn<qint64>("t");
    QTest::addColumn<bool>("autoKey");
    QTest::addColumn<bool>("force");
    QTest::addColumn<bool>("written");
    QTest::addColumn<Track>("expected");

    // Rows write the value 9, which none of the starting keys holds, so the key that was changed
    // is easy to see. The chosen time lies 500,000 us from both keys, far outside the reach of a
    // plain edit.
    const Keys twoKeys{{0, 1.0}, {kSecond, 2.0}};
    const qint64 mid = kSecond / 2;

    // Switched off, no keys.
    QTest::newRow("off empty, auto-key: at t") << trackOf({}, false) << mid << true << false << true
                                               << trackOf({{mid, 9.0}}, false);
    // Writing does not switch the track on; it gains a key and stays off.
    QTest::newRow("off empty, force: at t") << trackOf({}, false) << mid << false << true << true
                                            << trackOf({{mid, 9.0}}, false);
    QTest::newRow("off empty, plain: at 0") << trackOf({}, false) << mid << false << false << true
                                            << trackOf({{0, 9.0}}, false);
    // Switched off, with keys.
    QTest::newRow("off keyed, force: adds at t, stays off")
        << trackOf(twoKeys, false) << mid << false << true << true
        << trackOf({{0, 1.0}, {mid, 9.0}, {kSecond, 2.0}}, false);
    // A switched-off track shows the value of its first key, as TestEffect::valueAt expects, so
    // the edit goes there to be visible. Auto-key places a key at t just while such a track is
    // empty; force does so in both cases.
    QTest::newRow("off keyed, auto-key: first key") << trackOf(twoKeys, false) << mid << true << false << true
                                                    << trackOf({{0, 9.0}, {kSecond, 2.0}}, false);
    QTest::newRow("off keyed, plain: first key") << trackOf(twoKeys, false) << mid << false << false << true
                                                 << trackOf({{0, 9.0}, {kSecond, 2.0}}, false);
    // Switched on.
    QTest::newRow("on, auto-key: at t") << trackOf(twoKeys) << mid << true << false << true
                                        << trackOf({{0, 1.0}, {mid, 9.0}, {kSecond, 2.0}});
    QTest::newRow("on, force: at t") << trackOf(twoKeys) << mid << false << true << true
                                     << trackOf({{0, 1.0}, {mid, 9.0}, {kSecond, 2.0}});
    QTest::newRow("on empty, plain: at 0") << trackOf({}) << mid << false << false << true << trackOf({{0, 9.0}});
    // A single key gives the same value at all times, so a plain edit changes it however far away
    // the playhead is, and its time stays.
    QTest::newRow("one key, plain, before it") << trackOf({{2 * kSecond, 1.0}}) << qint64(0) << false << false
                                               << true << trackOf({{2 * kSecond, 9.0}});
    QTest::newRow("one key, plain, far after it") << trackOf({{2 * kSecond, 1.0}}) << qint64(60 * kSecond) << false << false
                                                  << true << trackOf({{2 * kSecond, 9.0}});
    // Two or more keys, plain edits: the key within 33,333 us, the earlier on a tie, never a negative one.
    const Keys near{{0, 1.0}, {100000, 2.0}};
    QTest::newRow("33,333 us away") << trackOf(near) << qint64(33333) << false << false << true
                                    << trackOf({{0, 9.0}, {100000, 2.0}});
    // One microsecond further than the row above and the write is refused: the result is false and
    // the track is unchanged. The other key is 66,666 us away and does not help.
    QTest::newRow("33,334 us away") << trackOf(near) << qint64(33334) << false << false << false << trackOf(near);
    // 80,000 is 20,000 us from the second key and 80,000 from the first, so the second takes the
    // value and keeps its own time.
    QTest::newRow("nearer the later key") << trackOf(near) << qint64(80000) << false << false << true
                                          << trackOf({{0, 1.0}, {100000, 9.0}});
    // Both keys are exactly 20,000 us away.
    QTest::newRow("tie: the earlier") << trackOf({{0, 1.0}, {40000, 2.0}}) << qint64(20000) << false << false << true
                                      << trackOf({{0, 9.0}, {40000, 2.0}});
    const Keys negative{{-10000, 1.0}, {100000, 2.0}};
    // The key at -10,000 is the nearest and within reach, but a negative key is not a target. The
    // other is 100,000 us away, so nothing is written.
    QTest::newRow("negative key") << trackOf(negative) << qint64(0) << false << false << false << trackOf(negative);

    // A write at the exact time of a shaped key keeps its handles, corner and hold.
    Track shaped = trackOf(twoKeys);
    shaped.keyframes[0] = shapedKey(1.0);
    Track reshaped = shaped;
    reshaped.keyframes[0].value = 9.0;
    QTest::newRow("exact time keeps the shape") << shaped << qint64(0) << true << false << true << reshaped;
    // The edit at 20,000 us reaches back to the key at 0 and changes its value there. It neither
    // adds a key nor resets the shape.
    QTest::newRow("plain edit keeps the shape") << shaped << qint64(20000) << false << false << true << reshaped;
}

void TestKeyframeProperty::writeRule()
{
    QFETCH(Track, track);
    QFETCH(qint64, t);
    QFETCH(bool, autoKey);
    QFETCH(bool, force);
    QFETCH(bool, written);
    QFETCH(Track, expected);

    // The track is edited in place. Checking the result and the whole track together shows that a
    // refused write leaves no trace.
    QCOMPARE(writeKeyframeValue(track, t, 9.0, autoKey, force), written);
    QCOMPARE(track, expected);
}

void TestKeyframeProperty::effectParameterWrites()
{
    const QString amount = QStringLiteral("fx.0.amount");
    const Clip original = clipWithEffect();

    Clip plain = original;
    // With no keys and neither flag set, the edit changes the static parameter and must not create
    // a track.
    QVERIFY(writeClipPropValue(plain, amount, 500000, 0.5, false, false));
    QCOMPARE(plain.effects.at(0).parameters.value(QStringLiteral("amount")), QVariant(0.5));
    QVERIFY(plain.effects.at(0).paramKeyframes.isEmpty());

    // The two passes set exactly one of the flags, auto-key first and force second, and expect the
    // same outcome from both.
    for (const bool force : {false, true}) {
        Clip keyed = original;
        QVERIFY(writeClipPropValue(keyed, amount, 500000, 2.0, !force, force));
        const Effect& effect = keyed.effects.at(0);
        // The type is checked by itself, since QVariant can treat an integer and a double of equal
        // value as equal. The parameter started as an int.
        QCOMPARE(effect.parameters.value(QStringLiteral("amount")).typeId(), QMetaType::Double);
        QCOMPARE(effect.parameters.value(QStringLiteral("amount")).toDouble(), 2.0);
        QCOMPARE(effect.paramKeyframes.value(QStringLiteral("amount")), trackOf({{500000, 2.0}}));
    }

    // A keyed parameter under a plain edit follows the rule: refused far from its keys, static value kept.
    Clip animated = original;
    animated.effects[0].paramKeyframes.insert(QStringLiteral("amount"), trackOf({{0, 1.0}, {kSecond, 3.0}}));
    const Clip animatedBefore = animated;
    // 500,000 us is too far from both keys. The static value must not change either, or it would
    // drift away from the track after a refused edit.
    QVERIFY(!writeClipPropValue(animated, amount, 500000, 7.0, false, false));
    QCOMPARE(animated, animatedBefore);
    // 100 us before the second key is within reach. The key takes the value at its own time, and
    // the static parameter follows.
    QVERIFY(writeClipPropValue(animated, amount, kSecond - 100, 7.0, false, false));
    QCOMPARE(animated.effects.at(0).paramKeyframes.value(QStringLiteral("amount")),
             trackOf({{0, 1.0}, {kSecond, 7.0}}));
    QCOMPARE(animated.effects.at(0).parameters.value(QStringLiteral("amount")), QVariant(7.0));

    // An effect number equal to the count, or any unknown name, writes nothing.
    for (const char* refused : {"fx.1.amount", "X", "fx.0.", "speed"}) {
        Clip clip = original;
        QVERIFY2(!writeClipPropValue(clip, QString::fromLatin1(refused), 0, 1.0, true, true), refused);
        QCOMPARE(clip, original);
    }
}

void TestKeyframeProperty::clipPropWritesByName()
{
    Clip clip;
    QVERIFY(writeClipPropValue(clip, QStringLiteral("posX"), 1000, 10.0, true, false));
    QVERIFY(writeClipPropValue(clip, QStringLiteral("posY"), 1000, 20.0, true, false));
    // The scale name writes the width track alone, so the height must still be empty at the end.
    QVERIFY(writeClipPropValue(clip, QStringLiteral("scale"), 1000, 30.0, true, false));
    QVERIFY(writeClipPropValue(clip, QStringLiteral("opacity"), 1000, 0.5, true, false));
    QVERIFY(writeClipPropValue(clip, QStringLiteral("volume"), 1000, 2.0, true, false));
    QCOMPARE(clip.x, trackOf({{1000, 10.0}}));
    QCOMPARE(clip.y, trackOf({{1000, 20.0}}));
    QCOMPARE(clip.width, trackOf({{1000, 30.0}}));
    QCOMPARE(clip.opacity, trackOf({{1000, 0.5}}));
    QCOMPARE(clip.volume, trackOf({{1000, 2.0}}));
    QVERIFY(clip.height.keyframes.isEmpty());
}

void TestKeyframeProperty::remap()
{
    Clip doubled;
    doubled.srcOutUs = 10 * kSecond;
    doubled.speed = 2.0;
    Clip retimed; // a curve of one point is inactive: source offsets pass unchanged
    retimed.speedCurve.points = {SpeedPoint{}};

    Track source = trackOf({{0, 1.0}, {kSecond, 2.0}});
    source.keyframes[kSecond] = shapedKey(2.0);
    Track destination = trackOf({{5 * kSecond, 8.0}}, false);
    // At speed 2 the key at 1 s shows source time 2 s, and the inactive curve maps that to
    // timeline time 2 s. The key at 0 stays where it is.
    remapKeyframeTrack(destination, source, doubled, retimed);
    Track expected = trackOf({{0, 1.0}});
    // A key moves as a whole: its flags and handles arrive unchanged, so the handle offsets are
    // not stretched with the time. The destination's old key at 5 s is gone, and the track is on
    // again like its source.
    expected.keyframes.insert(2 * kSecond, shapedKey(2.0));
    QCOMPARE(destination, expected);

    // Keys landing on one time: the later wins (llround(0.5) = llround(1.0) = 1).
    Clip halved = doubled;
    halved.speed = 0.5;
    Track crowded;
    remapKeyframeTrack(crowded, trackOf({{1, 1.0}, {2, 2.0}}), halved, retimed);
    QCOMPARE(crowded, trackOf({{1, 2.0}}));

    // No speed: times kept.
    Clip stopped = doubled;
    // Multiplying by a speed of 0 would gather all keys at time 0 and leave just one of them, so
    // the times are used as they are.
    stopped.speed = 0.0;
    Track kept;
    remapKeyframeTrack(kept, trackOf({{kSecond, 1.0}}), stopped, retimed);
    QCOMPARE(kept, trackOf({{kSecond, 1.0}}));

    // An empty source leaves the destination alone, switched off and all.
    const Track untouched = trackOf({{5, 3.0}}, false);
    Track target = untouched;
    remapKeyframeTrack(target, Track{}, doubled, retimed);
    QCOMPARE(target, untouched);
}

void TestKeyframeProperty::remapThroughCurves()
{
    // Both clips cover the same 10 s of source and differ just in their curves, so the shift of
    // the key comes from the curves alone.
    Clip oldClip;
    oldClip.srcOutUs = 10 * kSecond;
    oldClip.speedCurve = SpeedCurve::flat(2.0);
    Clip newClip = oldClip;
    newClip.speedCurve = SpeedCurve::flat(4.0);

    Track destination;
    remapKeyframeTrack(destination, trackOf({{kSecond, 1.0}}), oldClip, newClip);
    QCOMPARE(destination.keyframes.size(), 1);
    // The exact expectation chains the same two steps through the curves: old timeline to source,
    // then source to new timeline. This includes whatever rounding the curves do.
    const TimeUs expectedUs = newClip.speedCurve.timelineOffsetForSourceOffset(
        oldClip.speedCurve.sourceOffsetForTimelineOffset(kSecond, 10 * kSecond), 10 * kSecond);
    QCOMPARE(destination.keyframes.firstKey(), expectedUs);
    // Twice the source per second, played four times as fast: half the time.
    QVERIFY2(std::abs(expectedUs - kSecond / 2) <= 2, qPrintable(QString::number(expectedUs)));
}

QTEST_GUILESS_MAIN(TestKeyframeProperty)
#include "tst_keyframeproperty.moc"
