#pragma once

#include "model/Effect.h"
#include "model/Enums.h"
#include "model/KeyframeTrack.h"
#include "model/Mask.h"
#include "model/ShapeStyle.h"
#include "model/SpeedCurve.h"
#include "model/SubtitleCue.h"
#include "model/TextStyle.h"
#include "model/TimeUs.h"

#include <QList>
#include <QString>

namespace ornik {

// One clip on a track. A plain value: every string, list and map is implicitly shared, so a copy costs
// reference-count increments only. Keyframe and cue times are offsets from timelineStartUs. The field
// names are the keys of the clip's JSON object.
struct Clip
{
    QString id;
    QString assetId;
    QString linkId; // shared by clips edited together (a video and its separated audio)
    ClipType type = ClipType::Video;
    bool suppressEmbeddedAudio = false;
    TimeUs timelineStartUs = 0;
    TimeUs timelineDurationUs = 0;
    TimeUs srcInUs = 0;
    TimeUs srcOutUs = 0;
    QString name;
    QString textContent;
    TextStyle textStyle;
    QList<SubtitleCue> subtitleCues;
    ShapeStyle shapeStyle;
    QString path;
    QString thumbnailPath;
    QString filmstripPath;
    QString emoji;
    BlendMode blendMode = BlendMode::Normal;
    double speed = 1.0;      // constant speed, while the curve is inactive
    SpeedCurve speedCurve;   // replaces `speed` when active
    bool reverse = false;
    bool flipH = false;
    bool flipV = false;
    Mask mask;
    QString faceTrackPath;
    TimeUs faceTrackSrcOffsetUs = 0;
    TimeUs fadeInUs = 0;
    TimeUs fadeOutUs = 0;
    FadeCurve fadeCurve = FadeCurve::Smooth;
    KeyframeTrack<double> opacity;  // empty: 1.0
    KeyframeTrack<double> x;        // empty: 0
    KeyframeTrack<double> y;        // empty: 0
    KeyframeTrack<double> width;    // empty: the project width
    KeyframeTrack<double> height;   // empty: the project height
    KeyframeTrack<double> rotation; // degrees; empty: 0
    KeyframeTrack<double> volume;   // gain factor; empty: 1.0
    QList<Effect> effects;
    QList<Effect> audioEffects;

    bool operator==(const Clip&) const = default;

    TimeUs timelineEndUs() const { return timelineStartUs + timelineDurationUs; }

    // Source time shown at a timeline time: clamped into the clip, then through the speed curve or the
    // constant speed; a reversed clip counts back from srcOutUs. A constant speed past the source end
    // is not clamped.
    TimeUs timelineToSourceUs(TimeUs timelineUs) const;

    // Gain of the fade-in and fade-out at a timeline time, 0..1, for picture and sound alike: the
    // clip-local time (clamped into the clip) through each fade shaped by fadeCurve (linear x, smooth
    // x^2 (3 - 2x), equal power sin(x pi / 2)), the two multiplied. 1 without fades.
    double fadeGainAt(TimeUs timelineUs) const;
};

} // namespace ornik
