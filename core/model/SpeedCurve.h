#pragma once

#include "model/TimeUs.h"

#include <QJsonArray>
#include <QList>

namespace ornik {

// One control point of a speed curve, in unit source position and speed.
struct SpeedPoint
{
    double pos = 0.0;   // unit source position, 0..1
    double speed = 1.0; // source time per timeline time, 0.1..8.0
    double inDx = 0.0;  // incoming handle, offset in position (<= 0 after normalisation)
    double inDy = 0.0;  // incoming handle, offset in speed
    double outDx = 0.0; // outgoing handle, offset in position (>= 0 after normalisation)
    double outDy = 0.0; // outgoing handle, offset in speed
    bool corner = false; // editor flag; the tables do not depend on it

    bool operator==(const SpeedPoint&) const = default;
};

// Variable speed along a clip's source span (time remapping). The user's points are joined by cubic
// Bezier segments and sampled into two 257-entry tables; every query reads only the tables and
// allocates nothing. Active when it holds at least two points; an inactive curve answers every
// query with the identity or 1.0.
class SpeedCurve
{
public:
    static constexpr int kBuckets = 256;
    static constexpr double kMinSpeed = 0.1;
    static constexpr double kMaxSpeed = 8.0;

    QList<SpeedPoint> points;
    QList<double> speedTable;     // s(i/256), i = 0..256
    QList<double> cumulativeTime; // T(i/256) = integral of 1/s from 0; entry 0 is 0

    bool isActive() const { return points.size() >= 2; }

    void clear();
    // Sorts, clamps and normalises the points, then rebuilds the tables; fewer than two: clear().
    void setPoints(QList<SpeedPoint> points);
    void rebuild();

    double speedAt(double x) const;
    TimeUs retimedDurationUs(TimeUs sourceSpan) const;
    // Only valid on an active curve.
    int bucketForUnitTime(double u, double* remainder) const;
    TimeUs sourceOffsetForTimelineOffset(TimeUs timelineOffset, TimeUs sourceSpan) const;
    TimeUs timelineOffsetForSourceOffset(TimeUs sourceOffset, TimeUs sourceSpan) const;
    double speedAtTimelineOffset(TimeUs timelineOffset, TimeUs sourceSpan) const;

    // A curve that plays the unit source range [a, b] of this one as its whole span (33 corner points).
    SpeedCurve subRange(double a, double b) const;
    static SpeedCurve flat(double speed);

    QJsonArray toJson() const;
    static SpeedCurve fromJson(const QJsonArray& array);

    bool operator==(const SpeedCurve&) const = default;
};

} // namespace ornik
