/*
 * Converts clips to JSON objects and back, with their shape styles, masks, cues and keyframe
 * tracks, and reads transitions. Writing puts the fields out as they stand; reading fills in
 * defaults for missing keys and bounds numbers before the rest of the program sees them. Two
 * readers build a Clip: one takes the object written here, including an earlier layout form, the
 * other a flatter form with times in seconds and assets by index. Within a reader the order
 * matters: a duration is bounded once the start is known, and property tracks once either layout
 * form has filled them.
 */
#include "model/ClipTiming.h"
#include "model/JsonRead.h"
#include "model/ProjectJsonInternal.h"
#include "model/ValueRange.h"

#include <algorithm>
#include <cmath>

namespace ornik::detail {

namespace {

using json::colorText;
using L1 = QLatin1StringView;

// The number keys are also the names under which the reader looks up each field's range, so
// renaming one means changing writer, reader and range lookup together.
QJsonObject shapeStyleToJson(const ShapeStyle& s)
{
    return QJsonObject{{QStringLiteral("kind"), shapeKindToString(s.kind)},
                       {QStringLiteral("fillKind"), shapeFillKindToString(s.fillKind)},
                       {QStringLiteral("fill"), colorText(s.fill)},
                       {QStringLiteral("fillSecondary"), colorText(s.fillSecondary)},
                       {QStringLiteral("gradientAngle"), s.gradientAngle},
                       {QStringLiteral("stroke"), colorText(s.stroke)},
                       {QStringLiteral("strokeWidth"), s.strokeWidth},
                       {QStringLiteral("strokeStyle"), shapeStrokeStyleToString(s.strokeStyle)},
                       {QStringLiteral("cornerRadius"), s.cornerRadius},
                       {QStringLiteral("points"), s.points},
                       {QStringLiteral("innerRatio"), s.innerRatio},
                       {QStringLiteral("headSize"), s.headSize},
                       {QStringLiteral("thickness"), s.thickness},
                       {QStringLiteral("tailX"), s.tailX},
                       {QStringLiteral("tailSize"), s.tailSize}};
}

// A shape number kept within the range the shape inspector keeps it in: a file's stroke of 1e5 pixels
// dotted would cost every frame a tenth of a second, one of 1e308 draws nothing and is saved again.
double shapeNumber(const QJsonObject& o, const char* key, double fallback)
{
    // The looked-up range is dereferenced without a test, so `key` must be a name that
    // shapeFieldRange knows.
    return shapeFieldRange(QLatin1String(key))->clamp(json::number(o, L1(key), fallback));
}

ShapeStyle shapeStyleFromJson(const QJsonObject& o)
{
    ShapeStyle s;
    if (o.isEmpty())
        return s;
    // Each fallback is the default style's own value, for enums in its text form, so a missing key
    // leaves the field at its default.
    s.kind = shapeKindFromString(json::string(o, L1("kind"), shapeKindToString(s.kind)));
    s.fillKind = shapeFillKindFromString(json::string(o, L1("fillKind"), shapeFillKindToString(s.fillKind)));
    s.fill = json::color(o, L1("fill"), s.fill);
    s.fillSecondary = json::color(o, L1("fillSecondary"), s.fillSecondary);
    s.gradientAngle = shapeNumber(o, "gradientAngle", s.gradientAngle);
    s.stroke = json::color(o, L1("stroke"), s.stroke);
    s.strokeWidth = shapeNumber(o, "strokeWidth", s.strokeWidth);
    s.strokeStyle =
        shapeStrokeStyleFromString(json::string(o, L1("strokeStyle"), shapeStrokeStyleToString(s.strokeStyle)));
    s.cornerRadius = shapeNumber(o, "cornerRadius", s.cornerRadius);
    // The cast to int comes after the clamp, so it works on a number already within the range.
    s.points = int(shapeFieldRange(QLatin1String("points"))->clamp(json::integer(o, L1("points"), s.points)));
    s.innerRatio = shapeNumber(o, "innerRatio", s.innerRatio);
    s.headSize = shapeNumber(o, "headSize", s.headSize);
    s.thickness = shapeNumber(o, "thickness", s.thickness);
    s.tailX = shapeNumber(o, "tailX", s.tailX);
    s.tailSize = shapeNumber(o, "tailSize", s.tailSize);
    return s;
}

QJsonObject maskToJson(const Mask& m)
{
    // Each point becomes a two-element array [x, y], the form maskFromJson takes apart again.
    QJsonArray points;
    for (const QPointF& p : m.points)
        points.append(QJsonArray{p.x(), p.y()});
    return QJsonObject{{QStringLiteral("shape"), maskShapeToString(m.shape)},
                       {QStringLiteral("x"), m.x},
                       {QStringLiteral("y"), m.y},
                       {QStringLiteral("w"), m.w},
                       {QStringLiteral("h"), m.h},
                       {QStringLiteral("rotation"), m.rotation},
                       {QStringLiteral("feather"), m.feather},
                       {QStringLiteral("invert"), m.invert},
                       {QStringLiteral("points"), points},
                       {QStringLiteral("mattePath"), m.mattePath},
                       {QStringLiteral("matteSrcOffsetUs"), qint64(m.matteSrcOffsetUs)}};
}

// A mask number kept within the field's range, as the editing commands keep it: a file's feather of 1e6
// would cost the renderer a window of that radius, one of 1e308 has no radius at all.
double maskNumber(const QJsonObject& o, const char* key, double fallback)
{
    // As with shape numbers, `key` must name a field that maskFieldRange knows, because the result
    // is dereferenced untested.
    return maskFieldRange(QLatin1String(key))->clamp(json::number(o, L1(key), fallback));
}

Mask maskFromJson(const QJsonObject& o)
{
    Mask m;
    if (o.isEmpty())
        return m;
    m.shape = maskShapeFromString(json::string(o, L1("shape")));
    m.x = maskNumber(o, "x", m.x);
    m.y = maskNumber(o, "y", m.y);
    m.w = maskNumber(o, "w", m.w);
    m.h = maskNumber(o, "h", m.h);
    m.rotation = maskNumber(o, "rotation", m.rotation);
    m.feather = maskNumber(o, "feather", m.feather);
    m.invert = json::boolean(o, L1("invert"), m.invert);
    // An element that is no array, or has fewer than two entries, is dropped; entries past the
    // second are ignored. A coordinate that is no number reads as 0, and both are clamped, so [5]
    // adds no point while ["a", 0.5] adds one with x taken from 0.
    for (const QJsonValue& element : o.value(L1("points")).toArray()) {
        const QJsonArray pair = element.toArray();
        if (pair.size() >= 2) {
            m.points.append(QPointF(kMaskPointRange.clamp(pair.at(0).toDouble(0.0)),
                                    kMaskPointRange.clamp(pair.at(1).toDouble(0.0))));
        }
    }
    m.mattePath = json::string(o, L1("mattePath"));
    m.matteSrcOffsetUs = json::wholeTime(o, L1("matteSrcOffsetUs"), 0);
    return m;
}

KeyframeTrack<double> trackAt(const QJsonObject& o, L1 key)
{
    return keyframesFromJson(json::object(o, key));
}

// The earlier layout form: a scale and a centre position at clip time 0, as fractions of the frame.
void readEarlierLayout(const QJsonObject& o, int projectWidth, int projectHeight, Clip& clip)
{
    // A project size of 0 or below counts as 1, which keeps the fractions below multiplied by
    // something positive.
    const double frameW = projectWidth > 0 ? projectWidth : 1;
    const double frameH = projectHeight > 0 ? projectHeight : 1;
    const KeyframeTrack<double> scale = trackAt(o, L1("scale"));
    const KeyframeTrack<double> posY = trackAt(o, L1("posY"));
    const KeyframeTrack<double> posX = trackAt(o, L1("posX"));
    // Without position keys the picture sits in the middle of the frame. Only the value at clip
    // time 0 is taken from each track; later movement in this form is not carried over.
    const double px = posX.keyframes.isEmpty() ? 0.5 : posX.evaluateAt(0);
    const double py = posY.keyframes.isEmpty() ? 0.5 : posY.evaluateAt(0);
    double w = frameW;
    double h = frameH;
    if (!scale.keyframes.isEmpty()) {
        const double s = scale.evaluateAt(0);
        w = frameW * s;
        h = frameH * s;
    }
    // Sizes are at least 1 pixel. The comparison is also false for a NaN, so a scale that is no
    // number ends at 1 as well.
    w = w > 1 ? w : 1;
    h = h > 1 ? h : 1;
    // From centre to top-left corner: in a 1920x1080 frame, scale 0.5 at position 0.5, 0.5 gives a
    // 960x540 picture with x = 960 - 480 = 480 and y = 540 - 270 = 270.
    clip.x = singleKeyframe(px * frameW - w / 2);
    clip.y = singleKeyframe(py * frameH - h / 2);
    clip.width = singleKeyframe(w);
    clip.height = singleKeyframe(h);
    if (posX.keyframes.isEmpty())
        return;
    // The first key of posX alone chooses the easing for all four new tracks; the keys of posY and
    // scale have no say in it.
    const Keyframe<double>& first = posX.keyframes.first();
    Interpolation mode = Interpolation::Linear;
    // The order of the tests ranks the cases: hold wins, then any vertical handle means Linear,
    // and only flat handles with some horizontal length mean Ease. An outDx of 0.3 with both dy at
    // 0 gives Ease; the same with an outDy of 0.2 gives Linear, as does a key with no handles.
    if (first.hold)
        mode = Interpolation::Hold;
    else if (std::abs(first.inDy) > 1e-12 || std::abs(first.outDy) > 1e-12)
        mode = Interpolation::Linear;
    else if (std::abs(first.inDx) > 1e-12 || std::abs(first.outDx) > 1e-12)
        mode = Interpolation::Ease;
    // Has to follow the four assignments above, which replace the tracks as a whole.
    for (KeyframeTrack<double>* track : {&clip.x, &clip.y, &clip.width, &clip.height})
        track->setEasing(0, mode);
}

// The keys of one of the clip's own property tracks kept within the property's range and their handles
// within its span, as the keyframe commands keep them: a height of 1e308 sizes no picture. The earlier
// layout form's infinities can meet in a position that is no number; it reads as 0.
void keepWithinRange(KeyframeTrack<double>& track, const char* name)
{
    // `name` must be a property that clipPropertyRange knows, since the result is dereferenced
    // without a test.
    const ValueRange range = *clipPropertyRange(QLatin1String(name));
    // A handle's dy is a difference of values, so its limit is the width of the range in either
    // direction: a range from -100 to 100 would allow -200 to 200. Key times and the dx of handles
    // are left alone here.
    const double span = range.max - range.min;
    for (Keyframe<double>& key : track.keyframes) {
        // NaN is replaced before the clamp, because comparisons with NaN are false and a clamp
        // made of them could let it through.
        key.value = range.clamp(std::isnan(key.value) ? 0.0 : key.value);
        key.inDy = std::clamp(key.inDy, -span, span);
        key.outDy = std::clamp(key.outDy, -span, span);
    }
}

// A clip read from a file ends by the latest timeline time at the latest.
TimeUs boundedDuration(TimeUs startUs, TimeUs durationUs)
{
    // Only ever shortens: a clip starting 10 s before kMaxTimelineUs with a duration of 30 s keeps
    // 10 s, one that fits is unchanged. A negative start counts as 0, so the limit never grows
    // beyond kMaxTimelineUs.
    return std::min(durationUs, kMaxTimelineUs - std::max<TimeUs>(startUs, 0));
}

} // namespace

QJsonObject clipToJson(const Clip& c)
{
    QJsonArray cues;
    for (const SubtitleCue& cue : c.subtitleCues) {
        cues.append(QJsonObject{{QStringLiteral("startUs"), double(cue.startUs)},
                                {QStringLiteral("endUs"), double(cue.endUs)},
                                {QStringLiteral("text"), cue.text}});
    }
    // Most times go out as doubles, which hold whole microseconds exactly up to 2^53, about 285
    // years. faceTrackSrcOffsetUs is written as a 64-bit integer instead, like the mask's matte
    // offset, and both are read back with json::wholeTime. A new clip field needs an entry here
    // and a matching read in clipFromJsonV2, or it is lost on saving.
    return QJsonObject{{QStringLiteral("id"), c.id},
                       {QStringLiteral("assetId"), c.assetId},
                       {QStringLiteral("linkId"), c.linkId},
                       {QStringLiteral("suppressEmbeddedAudio"), c.suppressEmbeddedAudio},
                       {QStringLiteral("type"), clipTypeToString(c.type)},
                       {QStringLiteral("name"), c.name},
                       {QStringLiteral("textContent"), c.textContent},
                       {QStringLiteral("textStyle"), textStyleToJson(c.textStyle)},
                       {QStringLiteral("subtitleCues"), cues},
                       {QStringLiteral("shapeStyle"), shapeStyleToJson(c.shapeStyle)},
                       {QStringLiteral("path"), c.path},
                       {QStringLiteral("thumbnailPath"), c.thumbnailPath},
                       {QStringLiteral("filmstripPath"), c.filmstripPath},
                       {QStringLiteral("emoji"), c.emoji},
                       {QStringLiteral("blendMode"), blendModeToString(c.blendMode)},
                       {QStringLiteral("speed"), c.speed},
                       {QStringLiteral("speedCurve"), c.speedCurve.toJson()},
                       {QStringLiteral("reverse"), c.reverse},
                       {QStringLiteral("flipH"), c.flipH},
                       {QStringLiteral("flipV"), c.flipV},
                       {QStringLiteral("mask"), maskToJson(c.mask)},
                       {QStringLiteral("faceTrackPath"), c.faceTrackPath},
                       {QStringLiteral("faceTrackSrcOffsetUs"), qint64(c.faceTrackSrcOffsetUs)},
                       {QStringLiteral("fadeInUs"), double(c.fadeInUs)},
                       {QStringLiteral("fadeOutUs"), double(c.fadeOutUs)},
                       {QStringLiteral("fadeCurve"), fadeCurveToString(c.fadeCurve)},
                       {QStringLiteral("timelineStartUs"), double(c.timelineStartUs)},
                       {QStringLiteral("timelineDurationUs"), double(c.timelineDurationUs)},
                       {QStringLiteral("srcInUs"), double(c.srcInUs)},
                       {QStringLiteral("srcOutUs"), double(c.srcOutUs)},
                       {QStringLiteral("volume"), keyframesToJson(c.volume)},
                       {QStringLiteral("opacity"), keyframesToJson(c.opacity)},
                       {QStringLiteral("x"), keyframesToJson(c.x)},
                       {QStringLiteral("y"), keyframesToJson(c.y)},
                       {QStringLiteral("width"), keyframesToJson(c.width)},
                       {QStringLiteral("height"), keyframesToJson(c.height)},
                       {QStringLiteral("rotation"), keyframesToJson(c.rotation)},
                       {QStringLiteral("effects"), effectsToJson(c.effects)},
                       {QStringLiteral("audioEffects"), effectsToJson(c.audioEffects)}};
}

// Reads the object clipToJson writes. The project size matters only to the earlier layout form,
// whose fractions need a frame to become pixels; the current form stores its values directly.
Clip clipFromJsonV2(const QJsonObject& o, int projectWidth, int projectHeight)
{
    Clip c;
    // A clip without an id gets a new one. The fallback is an ordinary argument, so a new id is
    // made on every call, used or not.
    c.id = json::string(o, L1("id"), newModelId());
    c.assetId = json::string(o, L1("assetId"));
    c.linkId = json::string(o, L1("linkId"));
    c.suppressEmbeddedAudio = json::boolean(o, L1("suppressEmbeddedAudio"), false);
    c.type = clipTypeFromString(json::string(o, L1("type")));
    c.name = json::string(o, L1("name"));
    c.textContent = json::string(o, L1("textContent"));
    c.textStyle = textStyleFromJson(json::object(o, L1("textStyle")));
    for (const QJsonValue& element : o.value(L1("subtitleCues")).toArray()) {
        const QJsonObject cue = element.toObject();
        c.subtitleCues.append(SubtitleCue{json::time(cue, L1("startUs"), 0), json::time(cue, L1("endUs"), 0),
                                          json::string(cue, L1("text"))});
    }
    // The order of cues in the file is not relied on; they are sorted once all of them are in.
    sortSubtitleCues(c.subtitleCues);
    c.shapeStyle = shapeStyleFromJson(json::object(o, L1("shapeStyle")));
    c.path = json::string(o, L1("path"));
    c.thumbnailPath = json::string(o, L1("thumbnailPath"));
    c.filmstripPath = json::string(o, L1("filmstripPath"));
    c.emoji = json::string(o, L1("emoji"));
    c.blendMode = blendModeFromString(json::string(o, L1("blendMode")));
    // A positive speed is kept within the speed command's range: a file's 1e12 would have the mixer read
    // a block's source by the petabyte. Zero and below count as 1 wherever a speed is used.
    c.speed = json::number(o, L1("speed"), 1.0);
    if (c.speed > 0.0)
        c.speed = clampedClipSpeed(c.speed);
    c.speedCurve = SpeedCurve::fromJson(o.value(L1("speedCurve")).toArray());
    c.reverse = json::boolean(o, L1("reverse"), false);
    c.flipH = json::boolean(o, L1("flipH"), false);
    c.flipV = json::boolean(o, L1("flipV"), false);
    c.mask = maskFromJson(json::object(o, L1("mask")));
    c.faceTrackPath = json::string(o, L1("faceTrackPath"));
    c.faceTrackSrcOffsetUs = json::wholeTime(o, L1("faceTrackSrcOffsetUs"), 0);
    c.fadeInUs = json::time(o, L1("fadeInUs"), 0);
    c.fadeOutUs = json::time(o, L1("fadeOutUs"), 0);
    c.fadeCurve = fadeCurveFromString(json::string(o, L1("fadeCurve")));
    c.timelineStartUs = json::time(o, L1("timelineStartUs"), 0);
    c.timelineDurationUs = json::time(o, L1("timelineDurationUs"), 0);
    c.srcInUs = json::time(o, L1("srcInUs"), 0);
    c.srcOutUs = json::time(o, L1("srcOutUs"), 0);
    // Needs both the start and the duration read above. The source range stays as read, so a clip
    // shortened here keeps its srcOutUs.
    c.timelineDurationUs = boundedDuration(c.timelineStartUs, c.timelineDurationUs);
    // Volume comes in two forms: an object of keyframes, or a plain number that becomes a single
    // key at clip time 0. A value of 0.5 gives a constant gain of 0.5; a missing value or one of
    // another type gives a key of 1.0.
    const QJsonValue volume = o.value(L1("volume"));
    if (volume.isObject())
        c.volume = keyframesFromJson(volume.toObject());
    else
        c.volume.setKeyframe(0, volume.isDouble() ? volume.toDouble() : 1.0);
    c.opacity = trackAt(o, L1("opacity"));
    c.rotation = trackAt(o, L1("rotation"));
    c.effects = effectsFromJson(o.value(L1("effects")).toArray());
    c.audioEffects = effectsFromJson(o.value(L1("audioEffects")).toArray());

    // An object under either x or width marks the current layout form, and then all four tracks
    // are read from their own keys. With neither, the clip is taken to use scale, posX and posY.
    // Testing for an object rather than for the key keeps a plain number under x from selecting
    // the current form.
    if (o.value(L1("x")).isObject() || o.value(L1("width")).isObject()) {
        c.x = trackAt(o, L1("x"));
        c.y = trackAt(o, L1("y"));
        c.width = trackAt(o, L1("width"));
        c.height = trackAt(o, L1("height"));
    } else {
        readEarlierLayout(o, projectWidth, projectHeight, c);
    }
    // Stands after both layout branches, so tracks computed from the earlier form are bounded too.
    // The pointers lead into `c`, which is changed in place before it is returned. A new animated
    // property of the clip needs a row here to be bounded; keyframes inside effects are not
    // covered by this table.
    const std::pair<KeyframeTrack<double>*, const char*> properties[] = {{&c.volume, "volume"},
        {&c.opacity, "opacity"}, {&c.x, "x"}, {&c.y, "y"}, {&c.width, "width"}, {&c.height, "height"},
        {&c.rotation, "rotation"}};
    for (const auto& [track, name] : properties)
        keepWithinRange(*track, name);
    return c;
}

// Reads the flat form: the clip type is under "kind", times are in seconds, and the asset is a
// position in `assetIds`, which must therefore keep the order the file's indices count in. No id
// is read, so the clip gets a new one. Whatever is not read keeps Clip's default; the empty tracks
// mean a picture the size of the project at full opacity and a gain of 1.0.
Clip clipFromJsonV1(const QJsonObject& o, const QList<QString>& assetIds)
{
    Clip c;
    c.id = newModelId();
    c.name = json::string(o, L1("name"));
    c.path = json::string(o, L1("path"));
    c.type = clipTypeFromString(json::string(o, L1("kind")));
    c.textContent = json::string(o, L1("textContent"));
    c.thumbnailPath = json::string(o, L1("thumbnailPath"));
    c.filmstripPath = json::string(o, L1("filmstripPath"));
    // Turns seconds into microseconds, 2.5 into 2500000, and passes the product through json::time
    // so that it gets the same treatment as a time stored in microseconds. A missing key gives 0.
    const auto seconds = [&](const char* key) {
        return json::time(QJsonValue(json::number(o, L1(key), 0.0) * 1000000.0), 0);
    };
    c.timelineStartUs = seconds("start");
    c.timelineDurationUs = seconds("duration");
    c.srcInUs = seconds("inPoint");
    c.srcOutUs = seconds("outPoint");
    c.timelineDurationUs = boundedDuration(c.timelineStartUs, c.timelineDurationUs);
    // A missing index reads as -1. That, or an index past the end of the list, leaves assetId
    // empty and the clip is still returned.
    const int index = json::integer(o, L1("assetIndex"), -1);
    if (index >= 0 && index < assetIds.size())
        c.assetId = assetIds.at(index);
    return c;
}

Transition transitionFromJson(const QJsonObject& o)
{
    Transition t;
    // Unlike a clip's, a missing transition id is not replaced by a new one.
    t.id = json::string(o, L1("id"));
    t.fromClipId = json::string(o, L1("fromClipId"));
    t.toClipId = json::string(o, L1("toClipId"));
    // An empty or missing kind leaves the one a new Transition starts with.
    const QString kind = json::string(o, L1("kind"));
    if (!kind.isEmpty())
        t.kind = kind;
    // Parameters are taken over under whatever names the file has, each converted to a QVariant.
    const QJsonObject parameters = json::object(o, L1("parameters"));
    for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it)
        t.parameters.insert(it.key(), it.value().toVariant());
    // A transition without a duration lasts half a second.
    t.durationUs = json::time(o, L1("durationUs"), 500000);
    return t;
}

} // namespace ornik::detail
