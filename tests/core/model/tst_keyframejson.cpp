/*
 * Tests how keyframe tracks and effects are written to project JSON and read back. Written output
 * is compared with literal JSON, so the fields that are left out at their defaults are fixed too.
 * The reading tests feed in damaged, oddly typed or older data and expect a usable track rather
 * than an error.
 */
#include "model/ProjectJsonInternal.h"

#include <QJsonDocument>
#include <QtTest>

using namespace ornik;
using namespace ornik::detail;

namespace {

// Text that does not parse gives an empty object without any message, so a typing error in a
// literal shows up only as a failed comparison.
QJsonObject parse(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}

} // namespace

class TestKeyframeJson : public QObject
{
    Q_OBJECT

private slots:
    void writeAndRead();
    void handles();
    void enabledFlag();
    void lenientKeys();
    void legacyInterpolation();
    void effects();
    void times();
};

void TestKeyframeJson::writeAndRead()
{
    KeyframeTrack<double> track;
    track.setKeyframe(0, 1.0);
    track.setKeyframe(500000, 0.25);
    track.keyframes[500000].hold = true;
    const QJsonObject json = keyframesToJson(track);
    // The first key has no hold field: the flag is written just when it is set.
    QCOMPARE(json, parse(R"({"keyframes":[{"timeUs":0,"value":1},{"timeUs":500000,"value":0.25,"hold":true}]})"));
    QCOMPARE(keyframesFromJson(json), track);

    track.keyframes[0].corner = true;
    track.keyframes[0].inDx = -3.5;
    QCOMPARE(keyframesFromJson(keyframesToJson(track)), track);
}

void TestKeyframeJson::handles()
{
    KeyframeTrack<double> track;
    track.setKeyframe(10, 2.0);
    track.keyframes[10].outDy = 0.5;
    // One handle value other than 0 is enough for all four to be written.
    QCOMPARE(keyframesToJson(track), parse(R"({"keyframes":[{"timeUs":10,"value":2,"inDx":0,"inDy":0,"outDx":0,"outDy":0.5}]})"));

    // Handle values this small count as 0 and are not written, so rounding noise does not add four
    // fields to a key.
    track.keyframes[10].outDy = 1e-13;
    track.keyframes[10].inDx = -1e-13;
    const QJsonObject tiny = keyframesToJson(track);
    QCOMPARE(tiny, parse(R"({"keyframes":[{"timeUs":10,"value":2}]})"));
    const Keyframe<double> back = keyframesFromJson(tiny).keyframes.value(10);
    // QCOMPARE's tolerance for doubles is relative, so against 0.0 just an exact 0 passes; a
    // surviving 1e-13 would fail.
    QCOMPARE(back.outDy, 0.0);
    QCOMPARE(back.inDx, 0.0);
}

void TestKeyframeJson::enabledFlag()
{
    KeyframeTrack<double> off;
    off.enabled = false;
    QCOMPARE(keyframesToJson(off), parse(R"({"keyframes":[],"enabled":false})"));
    QVERIFY(!keyframesFromJson(keyframesToJson(off)).enabled);
    // A value that is not a JSON boolean is ignored and the track stays on.
    QVERIFY(keyframesFromJson(parse(R"({"enabled":"no"})")).enabled);
}

void TestKeyframeJson::lenientKeys()
{
    const KeyframeTrack<double> fractional = keyframesFromJson(parse(R"({"keyframes":[{"timeUs":1500.9}]})"));
    // The fraction of a time is cut off, not rounded: 1500.9 becomes 1500. A key without a value
    // gets 1.
    QCOMPARE(fractional.keyframes.keys(), QList<TimeUs>{1500});
    QCOMPARE(fractional.keyframes.value(1500).value, 1.0);

    // Entries that are not objects read like empty ones, at time 0 with value 1. Both land on the
    // same time, which leaves a single key.
    const KeyframeTrack<double> notObjects = keyframesFromJson(parse(R"({"keyframes":[7, "x"]})"));
    QCOMPARE(notObjects.keyframes.keys(), QList<TimeUs>{0});
    QCOMPARE(notObjects.keyframes.value(0).value, 1.0);

    const KeyframeTrack<double> twice =
        keyframesFromJson(parse(R"({"keyframes":[{"timeUs":5,"value":1,"hold":true},{"timeUs":5.5,"value":2}]})"));
    QCOMPARE(twice.keyframes.size(), 1);
    // 5 and 5.5 both become 5. The later entry replaces the whole key, so the hold of the first is
    // lost with its value.
    QCOMPARE(twice.keyframes.value(5), Keyframe<double>{2.0});

    QVERIFY(keyframesFromJson(parse(R"({"keyframes":{"timeUs":1}})")).keyframes.isEmpty());
    // A field of the wrong type counts as absent: the text time becomes 0, the text value 1, and
    // the number for hold leaves it off.
    QCOMPARE(keyframesFromJson(parse(R"({"keyframes":[{"timeUs":"5","value":"x","hold":1}]})")).keyframes.value(0),
             Keyframe<double>{1.0});
}

void TestKeyframeJson::legacyInterpolation()
{
    const char* base = R"({"interpolation":"%1","keyframes":[{"timeUs":0,"value":0,"hold":true},
        {"timeUs":300000,"value":1,"hold":true,"outDy":4},{"timeUs":900000,"value":2}]})";
    const auto read = [&](const char* mode) {
        return keyframesFromJson(QJsonDocument::fromJson(QString::fromLatin1(base).arg(mode).toUtf8()).object());
    };
    const KeyframeTrack<double> eased = read("ease");
    const Keyframe<double> mid = eased.keyframes.value(300000);
    // Easing puts the handles a third of the way to the neighbouring keys: 300,000 us back gives
    // -100,000, and 600,000 us ahead gives 200,000. Stored holds and handles are discarded.
    QCOMPARE(mid.inDx, -100000.0);
    QCOMPARE(mid.outDx, 200000.0);
    QCOMPARE(mid.outDy, 0.0);
    for (const Keyframe<double>& k : eased.keyframes)
        QVERIFY(!k.hold);

    // The loop binds to a member of the temporary track, which keeps the whole track alive until
    // the loop ends. A function returning a reference in between would not.
    for (const Keyframe<double>& k : read("hold").keyframes) {
        QVERIFY(k.hold);
        QCOMPARE(k.outDy, 0.0);
    }
    const KeyframeTrack<double> plain = read("none");
    // Words other than the exact lower-case ease and hold have no effect, so the keys keep the
    // holds and handles they were stored with.
    for (const char* other : {"linear", "Hold", "EASE"})
        QCOMPARE(read(other), plain);
    QVERIFY(plain.keyframes.value(0).hold);
    QCOMPARE(plain.keyframes.value(300000).outDy, 4.0);
}

void TestKeyframeJson::effects()
{
    Effect e;
    e.name = "eq";
    e.catalogId = "pkg.eq";
    e.parameters.insert("gamma", 1.5);
    e.parameters.insert("on", true);
    // An empty track carries no information, so it must not appear in the JSON, neither alone here
    // nor beside the brightness track below.
    e.paramKeyframes.insert("unused", KeyframeTrack<double>{});
    QCOMPARE(effectsToJson({e}), QJsonDocument::fromJson(
                                     R"([{"name":"eq","catalogId":"pkg.eq","parameters":{"gamma":1.5,"on":true}}])")
                                     .array());

    KeyframeTrack<double> animated;
    animated.setKeyframe(0, 0.0);
    animated.setKeyframe(1000, 1.0);
    e.paramKeyframes.insert("brightness", animated);
    const QList<Effect> back = effectsFromJson(effectsToJson({e}));
    QCOMPARE(back.size(), 1);
    QCOMPARE(back[0].parameters, e.parameters);
    QCOMPARE(back[0].paramKeyframes.keys(), QList<QString>{"brightness"});
    QCOMPARE(back[0].paramKeyframes.value("brightness"), animated);
    QCOMPARE(back[0].name, e.name);
    QCOMPARE(back[0].catalogId, e.catalogId);

    const QList<Effect> loose = effectsFromJson(QJsonDocument::fromJson("[1, {}]").array());
    // Entries that cannot be read become default effects instead of being dropped, so the number
    // and positions of the effects are kept.
    QCOMPARE(loose, (QList<Effect>{Effect{}, Effect{}}));

    const KeyframeTrack<double> single = singleKeyframe(0.75);
    QVERIFY(single.enabled);
    QCOMPARE(single.keyframes.size(), 1);
    // A track with one key is constant, before the key as well as long after it.
    for (const TimeUs t : {TimeUs(-100), TimeUs(0), TimeUs(99999999)})
        QCOMPARE(single.evaluateAt(t), 0.75);
}

// Times beyond the timeline bound are limited to +-kMaxTimelineUs, never undefined.
void TestKeyframeJson::times()
{
    const KeyframeTrack<double> huge =
        keyframesFromJson(parse(R"({"keyframes":[{"timeUs":1e300},{"timeUs":-1e300},{"timeUs":1152921504606846976},{"timeUs":-2.5}]})"));
    // Four entries leave three keys, because the two large times meet at the upper bound; the
    // second of them fits in 64 bits and is limited all the same. Converting a double outside the
    // integer's range is undefined in C++, so the limit must come before the cast. -2.5 loses its
    // fraction towards 0.
    QCOMPARE(huge.keyframes.keys(), (QList<TimeUs>{-kMaxTimelineUs, -2, kMaxTimelineUs}));
}

QTEST_GUILESS_MAIN(TestKeyframeJson)
#include "tst_keyframejson.moc"
