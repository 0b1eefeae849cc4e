/*
 * Checks how clips are read from project JSON and written back. The first tests hand short JSON
 * texts to the reader and look at defaults, limits, the scale and position layout, and values of
 * an unexpected type. The later ones send clips through the writer, through compact text and back
 * through the reader, then compare the result with the original. The picture size passed to the
 * reader turns relative scale and position into pixels, so the expected boxes depend on it. One
 * fully populated clip serves the key count, the round trip and the wrong-type sweep.
 */
#include "model/ProjectJsonInternal.h"

#include <QJsonDocument>
#include <QtTest>

using namespace ornik;
using namespace ornik::detail;

namespace {

// Text that does not parse yields an empty object and therefore a clip of defaults, so a typo in a
// literal shows up as default values and not as a parse error.
Clip read(const char* text, int w = 1920, int h = 1080)
{
    return clipFromJsonV2(QJsonDocument::fromJson(text).object(), w, h);
}

// Reduces a track to its times and values. Hold flags, handles and the enabled flag are dropped,
// so tests that care about those look at the track directly.
QList<std::pair<TimeUs, double>> keysOf(const KeyframeTrack<double>& track)
{
    QList<std::pair<TimeUs, double>> out;
    for (auto it = track.keyframes.cbegin(); it != track.keyframes.cend(); ++it)
        out.append({it.key(), it.value().value});
    return out;
}

using Keys = QList<std::pair<TimeUs, double>>;

// Sets the keys before the easing, because the easing is addressed to the key at time 0. The
// easing gives the round trip handles to preserve as well as values.
KeyframeTrack<double> animated(double a, double b)
{
    KeyframeTrack<double> t;
    t.setKeyframe(0, a);
    t.setKeyframe(750000, b);
    t.setEasing(0, Interpolation::Ease);
    return t;
}

// A clip with every field away from its default.
Clip kitchenSink()
{
    // The values must also lie inside the ranges the reader enforces, or the round trip would
    // change them: speed 1.75 lies within 0.25 to 4, mask feather 6 is below 64, and 9 shape
    // points lie within 3 to 60. A new field needs a value here too, or its loss would go
    // unnoticed.
    Clip c;
    c.id = "clip-1";
    c.assetId = "asset-1";
    c.linkId = "link-1";
    c.type = ClipType::Subtitle;
    c.suppressEmbeddedAudio = true;
    c.timelineStartUs = 1234567;
    c.timelineDurationUs = 7654321;
    c.srcInUs = 111;
    c.srcOutUs = 9999999;
    c.name = "Kitchen";
    c.textContent = "Hello\nworld";
    c.textStyle.fontFamily = "Serif";
    c.textStyle.boxEnabled = true;
    c.textStyle.accent.rule = WordAccentRule::Karaoke;
    // The cues are listed by start time, because the reader sorts them and the comparison is
    // sensitive to order.
    c.subtitleCues = {{0, 1000, "a"}, {2000, 3000, "b"}};
    c.shapeStyle.kind = ShapeKind(7);
    c.shapeStyle.fill = QColor(1, 2, 3, 4);
    c.shapeStyle.points = 9;
    c.path = "/media/a.mp4";
    c.thumbnailPath = "/cache/t.jpg";
    c.filmstripPath = "/cache/f.jpg";
    c.emoji = "🎬";
    c.blendMode = BlendMode::Screen;
    c.speed = 1.75;
    // The first point stays as constructed; the other two get a position and a speed, and the
    // middle one also a handle.
    QList<SpeedPoint> points(3);
    points[1].pos = 0.4;
    points[1].speed = 3.0;
    points[1].outDx = 0.1;
    points[2].pos = 1.0;
    points[2].speed = 0.5;
    c.speedCurve.setPoints(points);
    c.reverse = true;
    c.flipH = true;
    c.flipV = true;
    c.mask.shape = MaskShape::Freeform;
    c.mask.x = 0.1;
    c.mask.y = 0.2;
    c.mask.w = 0.3;
    c.mask.h = 0.4;
    c.mask.rotation = 12.5;
    c.mask.feather = 6;
    c.mask.invert = true;
    c.mask.points = {QPointF(0.1, 0.2), QPointF(0.5, 0.9)};
    c.mask.mattePath = "/m/matte.mkv";
    c.mask.matteSrcOffsetUs = 4242;
    c.faceTrackPath = "/m/face.json";
    // A negative offset shows that the sign survives, since source offsets may point backwards.
    c.faceTrackSrcOffsetUs = -77;
    c.fadeInUs = 100;
    c.fadeOutUs = 200;
    c.fadeCurve = FadeCurve::EqualPower;
    c.opacity = animated(0.2, 0.9);
    c.x = animated(10, 20);
    c.y = animated(30, 40);
    c.width = animated(640, 1280);
    c.height = animated(360, 720);
    c.rotation = animated(0, 90);
    c.volume = animated(0.5, 1.5);
    // A switched-off track still carries its keys, and both facts have to be stored.
    c.volume.enabled = false;
    Effect fx;
    fx.name = "eq";
    fx.catalogId = "pkg.eq";
    fx.parameters.insert("gamma", 1.25);
    fx.paramKeyframes.insert("gamma", animated(1, 2));
    // The same effect appears twice on purpose: the list has to keep duplicates.
    c.effects = {fx, fx};
    Effect gain;
    gain.name = "Gain";
    gain.parameters.insert("db", -6.0);
    c.audioEffects = {gain};
    return c;
}

} // namespace

class TestClipJson : public QObject
{
    Q_OBJECT

private slots:
    void emptyObject();
    void volume();
    void pictureBox();
    void earlierLayout();
    void timesAndOffsets();
    void maskAndShape();
    void writerKeys();
    void kitchenSinkRoundTrip();
    void equalKeysKeepTheirOrder();
    void wrongTypes();
};

void TestClipJson::emptyObject()
{
    const Clip a = read("{}");
    const Clip b = read("{}");
    // A missing id is replaced by a fresh UUID, whose text without braces has 36 characters. Two
    // reads of the same text therefore give clips with different ids.
    QCOMPARE(a.id.size(), 36);
    QVERIFY(a.id != b.id);
    // Volume and the picture box get a key at time 0 even when the file says nothing, while
    // opacity below stays without keys. The box is the whole picture, at scale 1 and centred.
    QCOMPARE(keysOf(a.volume), (Keys{{0, 1.0}}));
    QCOMPARE(keysOf(a.x), (Keys{{0, 0.0}}));
    QCOMPARE(keysOf(a.y), (Keys{{0, 0.0}}));
    QCOMPARE(keysOf(a.width), (Keys{{0, 1920.0}}));
    QCOMPARE(keysOf(a.height), (Keys{{0, 1080.0}}));
    QCOMPARE(a.type, ClipType::Video);
    QVERIFY(a.opacity.keyframes.isEmpty());
    QCOMPARE(a.textStyle, TextStyle{});
    QCOMPARE(a.shapeStyle, ShapeStyle{});
    QCOMPARE(a.mask, Mask{});
    QCOMPARE(read(R"({"id":""})").id, QString()); // an empty string is kept
}

void TestClipJson::volume()
{
    // A plain number becomes one key at time 0, and a value of the wrong type gives the default 1.
    // An object with an empty key list is taken literally and leaves the track without keys.
    QCOMPARE(keysOf(read(R"({"volume":0.5})").volume), (Keys{{0, 0.5}}));
    QCOMPARE(keysOf(read(R"({"volume":"loud"})").volume), (Keys{{0, 1.0}}));
    QCOMPARE(keysOf(read(R"({"volume":{"keyframes":[]}})").volume), Keys{});
}

void TestClipJson::pictureBox()
{
    // One property of the pixel layout is enough to select it. The other three then stay empty and
    // are not filled in from the picture size.
    const Clip onlyX = read(R"({"x":{"keyframes":[{"timeUs":0,"value":5}]}})");
    QCOMPARE(keysOf(onlyX.x), (Keys{{0, 5.0}}));
    QVERIFY(onlyX.y.keyframes.isEmpty() && onlyX.width.keyframes.isEmpty() && onlyX.height.keyframes.isEmpty());
    // Even an empty width track selects the pixel layout, so the scale beside it is ignored.
    const Clip onlyWidth = read(R"({"width":{"keyframes":[]},"scale":{"keyframes":[{"value":0.5}]}})");
    QVERIFY(onlyWidth.x.keyframes.isEmpty() && onlyWidth.width.keyframes.isEmpty());

    // A file's property keys keep to the ranges the keyframe commands keep them in, handles to the span.
    const Clip far = read(R"({"x":{"keyframes":[{"value":-1e308}]},"y":{"keyframes":[{"value":1e308}]},
        "width":{"keyframes":[{"value":-5}]},"height":{"keyframes":[{"timeUs":0,"value":1e308},{"timeUs":9,"value":2}]},
        "rotation":{"keyframes":[{"value":1e308}]},"volume":{"keyframes":[{"value":1e308}]},
        "opacity":{"keyframes":[{"value":7,"inDx":0,"inDy":-1e308,"outDx":4,"outDy":1e308}]}})");
    // Position is limited to plus or minus 1e6 and size to 1 through 1e6, so a width of -5 becomes
    // 1. A key without a time counts as time 0.
    QCOMPARE(keysOf(far.x), (Keys{{0, -1e6}}));
    QCOMPARE(keysOf(far.y), (Keys{{0, 1e6}}));
    QCOMPARE(keysOf(far.width), (Keys{{0, 1.0}}));
    QCOMPARE(keysOf(far.height), (Keys{{0, 1e6}, {9, 2.0}}));
    QCOMPARE(keysOf(far.rotation), (Keys{{0, 360000.0}}));
    QCOMPARE(keysOf(far.volume), (Keys{{0, 2.0}}));
    QCOMPARE(keysOf(far.opacity), (Keys{{0, 1.0}}));
    // Opacity runs from 0 to 1, a span of 1, so the vertical handles are limited to -1 and 1.
    QCOMPARE(far.opacity.keyframes.value(0).inDy, -1.0);
    QCOMPARE(far.opacity.keyframes.value(0).outDy, 1.0);
    QCOMPARE(keysOf(read(R"({"volume":-1e308})").volume), (Keys{{0, 0.0}}));
    const Clip earlier = read(R"({"posX":{"keyframes":[{"value":1e308}]},"scale":{"keyframes":[{"value":1e308}]}})");
    QCOMPARE(keysOf(earlier.width), (Keys{{0, 1e6}}));
    QCOMPARE(keysOf(earlier.x), (Keys{{0, 0.0}})); // infinity minus half of it
    // y starts from the default centre, 0.5 * 1080 = 540, minus half of an infinite height. That
    // is minus infinity, which is limited to -1e6.
    QCOMPARE(keysOf(earlier.y), (Keys{{0, -1e6}}));
}

void TestClipJson::earlierLayout()
{
    // Scale 0.5 gives 960 by 540. The position is the centre as a fraction of the picture, so x is
    // 0.25 * 1920 - 480 = 0, and y, with the default centre 0.5, is 540 - 270 = 270.
    const Clip c = read(R"({"scale":{"keyframes":[{"timeUs":0,"value":0.5}]},"posX":{"keyframes":[{"timeUs":0,"value":0.25}]}})");
    QCOMPARE(keysOf(c.width), (Keys{{0, 960.0}}));
    QCOMPARE(keysOf(c.height), (Keys{{0, 540.0}}));
    QCOMPARE(keysOf(c.x), (Keys{{0, 0.0}}));
    QCOMPARE(keysOf(c.y), (Keys{{0, 270.0}}));

    // Size has a floor of one pixel. A picture of width 0 reaches it, and so does scale 0.0001,
    // where 1920 * 0.0001 is 0.192.
    QCOMPARE(keysOf(read("{}", 0, 0).width), (Keys{{0, 1.0}}));
    const Clip tiny = read(R"({"scale":{"keyframes":[{"value":0.0001}]}})");
    QCOMPARE(keysOf(tiny.width), (Keys{{0, 1.0}}));
    QCOMPARE(keysOf(tiny.height), (Keys{{0, 1.0}}));

    // The four box tracks are built together, so a hold on the horizontal position also reaches y,
    // width and height, although the file gives no keys for them.
    const Clip hold = read(R"({"posX":{"keyframes":[{"timeUs":0,"value":0.5,"hold":true},{"timeUs":100,"value":1}]}})");
    for (const KeyframeTrack<double>* t : {&hold.x, &hold.y, &hold.width, &hold.height})
        QVERIFY(t->keyframes.value(0).hold);
    const Clip ease = read(R"({"posX":{"keyframes":[{"timeUs":0,"value":0.5,"inDx":0,"inDy":0,"outDx":10,"outDy":0}]}})");
    QVERIFY(!ease.x.keyframes.value(0).hold);
    QCOMPARE(ease.x.keyframes.value(0).outDx, 0.0); // one key: no neighbour to ease towards
    QVERIFY(!read("{}").x.keyframes.value(0).hold);
}

void TestClipJson::timesAndOffsets()
{
    const Clip c = read(R"({"timelineStartUs":1500000.9,"timelineDurationUs":-2.5,"mask":{"matteSrcOffsetUs":1.5},
        "faceTrackSrcOffsetUs":12,"subtitleCues":[{"startUs":500,"endUs":900,"text":"b"},{"startUs":100,"endUs":200,"text":"a"},7]})");
    // Fractions of clip times are cut off towards zero: 1500000.9 gives 1500000 and -2.5 gives -2.
    // The matte offset follows another rule, and its 1.5 reads as 0.
    QCOMPARE(c.timelineStartUs, TimeUs(1500000));
    QCOMPARE(c.timelineDurationUs, TimeUs(-2));
    QCOMPARE(c.mask.matteSrcOffsetUs, TimeUs(0));
    QCOMPARE(c.faceTrackSrcOffsetUs, TimeUs(12));
    // Cues come out sorted by start time. The stray 7 is not dropped but becomes an empty cue at
    // 0, which sorts first.
    QCOMPARE(c.subtitleCues, (QList<SubtitleCue>{{0, 0, ""}, {100, 200, "a"}, {500, 900, "b"}}));

    // Times past the timeline bound are limited to it, never undefined.
    const Clip huge = read(R"({"timelineStartUs":1e300,"srcInUs":-1e300,"srcOutUs":1152921504606846976,
        "faceTrackSrcOffsetUs":1e300,"subtitleCues":[{"startUs":1e300,"endUs":-1e300}]})");
    const TimeUs limit = kMaxTimelineUs;
    QCOMPARE(huge.timelineStartUs, limit);
    QCOMPARE(huge.srcInUs, -limit);
    QCOMPARE(huge.srcOutUs, limit);
    QCOMPARE(huge.faceTrackSrcOffsetUs, limit);
    QCOMPARE(huge.subtitleCues[0].startUs, limit);
    QCOMPARE(huge.subtitleCues[0].endUs, -limit);
    // A clip ends by the bound at the latest.
    QCOMPARE(read(R"({"timelineStartUs":5000,"timelineDurationUs":1e300})").timelineDurationUs, limit - 5000);
    // The length has the bound as its own limit. A start of -5000 does not let the clip grow to
    // the bound plus 5000.
    QCOMPARE(read(R"({"timelineStartUs":-5000,"timelineDurationUs":1e300})").timelineDurationUs, limit);
    QCOMPARE(huge.timelineDurationUs, TimeUs(0));

    // A positive speed keeps to the speed command's range; zero and below are kept, and count as 1.
    const QList<std::pair<const char*, double>> speeds{{"1e12", 4.0}, {"1e308", 4.0}, {"1e-12", 0.25},
        {"2.5", 2.5}, {"0", 0.0}, {"-0.0", 0.0}, {"-1e308", -1e308}};
    // Each number is pasted into the JSON as text, so it goes through the parser as it would from
    // a file. Speed 1e12 comes out as 4 and 1e-12 as 0.25, while -1e308 stays as it is.
    for (const auto& [text, speed] : speeds)
        QCOMPARE(read((QByteArray(R"({"speed":)") + text + '}').constData()).speed, speed);
}

void TestClipJson::maskAndShape()
{
    const Clip c = read(R"({"mask":{"points":[[0.1],[0.1,0.2,0.3],["x",0.5],3]},"shapeStyle":{"strokeWidth":8}})");
    // A point needs an array of at least two entries: [0.1] and the bare 3 are dropped, and the
    // third number of the next point is ignored. The text "x" counts as 0.
    QCOMPARE(c.mask.points, (QList<QPointF>{QPointF(0.1, 0.2), QPointF(0.0, 0.5)}));
    QCOMPARE(c.mask.shape, MaskShape::None);
    QCOMPARE(c.mask.w, 0.6);
    // A file's mask numbers stay within the ranges the editing commands keep them in: no feather radius
    // the renderer cannot count, no shape centred a googol of pictures away.
    const Clip far = read(R"({"mask":{"shape":"freeform","x":1e308,"y":-1e308,"w":-0.0,"h":1e-300,"rotation":-1e308,
        "feather":1e308,"points":[[1e308,-1e308],[0.25,0.75]]}})");
    QCOMPARE(far.mask.x, 1.0);
    QCOMPARE(far.mask.y, 0.0);
    // Width and height may go down to 0, so 1e-300 is kept as it stands and is not raised to a
    // minimum.
    QCOMPARE(far.mask.w, 0.0);
    QCOMPARE(far.mask.h, 1e-300);
    QCOMPARE(far.mask.rotation, -360.0);
    QCOMPARE(far.mask.feather, 64.0);
    QCOMPARE(far.mask.points, (QList<QPointF>{QPointF(1.0, 0.0), QPointF(0.25, 0.75)}));
    QCOMPARE(read(R"({"mask":{"feather":3000}})").mask.feather, 64.0);
    // Keys missing from the object keep their defaults, so the expected style differs from a fresh
    // one in the stroke width alone.
    ShapeStyle stroke;
    stroke.strokeWidth = 8;
    QCOMPARE(c.shapeStyle, stroke);
    QCOMPARE(read(R"({"shapeStyle":{}})").shapeStyle, ShapeStyle{});
    // A file's shape numbers stay within the ranges the shape inspector keeps them in.
    QCOMPARE(read(R"({"shapeStyle":{"kind":"star","strokeWidth":1e308,"strokeStyle":"dot","gradientAngle":-1e308,
        "cornerRadius":-5,"points":2147483647,"innerRatio":1e-9,"headSize":7,"thickness":-1,"tailX":1e300,"tailSize":0.3}})")
                 .shapeStyle,
        (ShapeStyle{.kind = ShapeKind::Star, .gradientAngle = -360.0, .strokeWidth = 200.0,
            .strokeStyle = ShapeStrokeStyle::Dot, .cornerRadius = 0.0, .points = 60, .innerRatio = 0.05,
            .headSize = 0.9, .thickness = 0.05, .tailX = 0.92, .tailSize = 0.3}));
    // The lower limit of three points applies to a file's 0 as well.
    QCOMPARE(read(R"({"shapeStyle":{"points":0,"strokeWidth":12.5}})").shapeStyle.points, 3);

    const Clip red = read(R"({"shapeStyle":{"fill":"#80ff0000"}})");
    // Colours are written as alpha, red, green, blue: the leading 80 is hexadecimal for an alpha
    // of 128. An opaque colour keeps its alpha digits too, as the outline check below shows.
    QCOMPARE(red.shapeStyle.fill, QColor(255, 0, 0, 128));
    QCOMPARE(clipToJson(red).value("shapeStyle").toObject().value("fill").toString(), QStringLiteral("#80ff0000"));
    QCOMPARE(clipToJson(Clip{}).value("textStyle").toObject().value("outlineColor").toString(),
             QStringLiteral("#ff000000"));
}

void TestClipJson::writerKeys()
{
    const QJsonObject o = clipToJson(Clip{});
    // The writer puts out the same 39 keys for a default clip as for a full one, so values at
    // their default are not left out. A field added to the format changes these counts, which then
    // need updating here.
    QCOMPARE(o.size(), 39);
    QCOMPARE(o.value("shapeStyle").toObject().size(), 15);
    QCOMPARE(o.value("mask").toObject().size(), 11);
    QCOMPARE(o.value("speedCurve").toArray().size(), 0);
    QCOMPARE(o.value("type").toString(), QStringLiteral("video"));
    QCOMPARE(clipToJson(kitchenSink()).size(), 39);
}

void TestClipJson::kitchenSinkRoundTrip()
{
    const Clip original = kitchenSink();
    // Going through text and not just the object also tests how numbers and non-ASCII characters
    // are formatted and parsed.
    const QByteArray text = QJsonDocument(clipToJson(original)).toJson(QJsonDocument::Compact);
    const Clip back = clipFromJsonV2(QJsonDocument::fromJson(text).object(), 1920, 1080);
    // The parts are compared first so that a failure names the part that differs; the comparison
    // of whole clips at the end covers the remaining fields.
    QCOMPARE(back.textStyle, original.textStyle);
    QCOMPARE(back.shapeStyle, original.shapeStyle);
    QCOMPARE(back.mask, original.mask);
    QCOMPARE(back.speedCurve, original.speedCurve);
    QCOMPARE(back.volume, original.volume);
    QCOMPARE(back.effects, original.effects);
    QCOMPARE(back.audioEffects, original.audioEffects);
    QVERIFY(back == original);
}

// Cues of equal times and speed points at one position keep the order they were given in, through every
// write and read: more than 16 of them, where an unstable sort starts moving equal elements.
void TestClipJson::equalKeysKeepTheirOrder()
{
    Clip clip;
    clip.type = ClipType::Subtitle;
    QList<SpeedPoint> points;
    for (int i = 0; i < 20; ++i) {
        clip.subtitleCues.append({1000000, 2000000, QStringLiteral("cue %1").arg(i)});
        // The speeds run from 0.5 to 0.5 + 0.25 * 19 = 5.25. They differ at a shared position, so
        // any swap of two points shows.
        points.append({0.5, 0.5 + 0.25 * i});
    }
    clip.speedCurve.setPoints(points);
    for (int i = 0; i < 20; ++i)
        QCOMPARE(clip.speedCurve.points.at(i).speed, std::min(0.5 + 0.25 * i, 8.0));

    const QByteArray written = QJsonDocument(clipToJson(clip)).toJson(QJsonDocument::Compact);
    const Clip back = clipFromJsonV2(QJsonDocument::fromJson(written).object(), 1920, 1080);
    // Writing the clip that was read must give the same bytes, so saving a project again without
    // edits leaves the clip's text unchanged.
    QCOMPARE(QJsonDocument(clipToJson(back)).toJson(QJsonDocument::Compact), written);
    QCOMPARE(back.subtitleCues, clip.subtitleCues);
    QCOMPARE(back.speedCurve.points, clip.speedCurve.points);
    // All twenty cues cover 1500000, and the first in the list wins. A changed order would
    // therefore change the text on screen.
    QCOMPARE(activeSubtitleCueAt(back.subtitleCues, 1500000)->text, QStringLiteral("cue 0"));
}

// Every key of a clip object and of its nested objects, given each wrong JSON type, reads as the
// default without a crash.
void TestClipJson::wrongTypes()
{
    // Some of these values are valid for some keys, such as the text for a name. The sweep
    // therefore checks only that reading finishes and that the id survives.
    const QList<QJsonValue> wrong{QJsonValue(QJsonValue::Null), QJsonValue(true), QJsonValue(3.5), QJsonValue("text"),
                                  QJsonArray{1, "x"}, QJsonObject{{"k", 1}}};
    const QJsonObject full = clipToJson(kitchenSink());
    int reads = 0;
    for (auto it = full.constBegin(); it != full.constEnd(); ++it) {
        for (const QJsonValue& value : wrong) {
            QJsonObject o = full;
            o.insert(it.key(), value);
            const Clip c = clipFromJsonV2(o, 1920, 1080);
            // Replacing the id itself makes that read not count. The other 38 keys with six values
            // each give 228 counted reads, before the nested ones are added.
            reads += c.id == "clip-1";
            if (it.value().isObject()) {
                const QJsonObject inner = it.value().toObject();
                for (auto jt = inner.constBegin(); jt != inner.constEnd(); ++jt) {
                    QJsonObject nested = inner;
                    nested.insert(jt.key(), value);
                    QJsonObject outer = full;
                    outer.insert(it.key(), nested);
                    reads += clipFromJsonV2(outer, 1920, 1080).id == "clip-1";
                }
            }
        }
    }
    QVERIFY(reads > 200);

    // Spot checks that a wrong type gives the field's default.
    QJsonObject o = full;
    // The object still describes the full clip, with speed 1.75, reverse on and the subtitle type.
    // The defaults expected below can therefore come only from the replaced values.
    o.insert("speed", "fast");
    o.insert("reverse", 1);
    o.insert("type", 3);
    o.insert("effects", QJsonObject{});
    o.insert("textStyle", QJsonArray{});
    const Clip c = clipFromJsonV2(o, 1920, 1080);
    QCOMPARE(c.speed, 1.0);
    QVERIFY(!c.reverse);
    QCOMPARE(c.type, ClipType::Video);
    QVERIFY(c.effects.isEmpty());
    QCOMPARE(c.textStyle, TextStyle{});
}

QTEST_GUILESS_MAIN(TestClipJson)
#include "tst_clipjson.moc"
