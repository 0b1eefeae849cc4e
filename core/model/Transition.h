#pragma once

#include "model/TimeUs.h"

#include <QMap>
#include <QString>
#include <QVariant>

#include <utility>

namespace ornik {

struct Clip;
struct Track;

// The kind given when no catalogue entry fits; without an entry it is drawn as a plain crossfade.
inline constexpr QLatin1String kCrossfadeTransitionKind("crossfade");

// A blend between two clips of one track, named by clip id. Its window on the timeline is worked out
// from the clips each time: their overlap, or durationUs centred on the outgoing clip's end.
struct Transition
{
    QString id;
    QString fromClipId; // outgoing clip
    QString toClipId;   // incoming clip
    QString kind = kCrossfadeTransitionKind;     // transition catalogue entry
    QMap<QString, QVariant> parameters;          // absent keys take the catalogue's defaults
    TimeUs durationUs = 500000;                  // window length while the clips do not overlap

    bool operator==(const Transition&) const = default;
};

// The first clip of the track with exactly that id, or null.
const Clip* clipById(const Track& track, const QString& id);
// b may follow a: it starts no earlier than a and at most 1,000 us after a's end.
bool clipsEligibleForTransition(const Clip& a, const Clip& b);
// b starts inside a (touching is not overlapping).
bool clipsPhysicallyOverlap(const Clip& a, const Clip& b);
// How far a reaches past b's start, 0 without overlap.
TimeUs physicalOverlapDurationUs(const Clip& a, const Clip& b);
// The cut point: the middle of the overlap, else the outgoing clip's end; 0 when it is missing.
TimeUs transitionCenterUs(const Track& track, const Transition& t);
// The half-open window [startUs, endUs); false (outputs untouched) when there is none.
bool transitionWindow(const Track& track, const Transition& t, TimeUs& startUs, TimeUs& endUs);
// Progress of tUs through a window, clamped to [0, 1]; 0 for an empty window.
double transitionProgress(TimeUs tUs, TimeUs startUs, TimeUs endUs);
// The first transition in list order whose window holds tUs, with its window; null otherwise.
const Transition* activeTransitionAt(const Track& track, TimeUs tUs, TimeUs& startUs, TimeUs& endUs);
// Gains (outgoing, incoming) at a progress for an audio curve "crossfade", "dip" or "hold".
std::pair<double, double> transitionAudioGains(const QString& audioCurve, double progress);

} // namespace ornik
