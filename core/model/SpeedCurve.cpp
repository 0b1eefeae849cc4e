/*
 * Maps between source time and timeline time for a clip whose speed varies. Positions run from 0
 * to 1 over the source span. setPoints puts the control points in order, and rebuild samples them
 * into speedTable and sums the playing time into cumulativeTime. The queries read those two
 * tables, not the points, so any change to the points has to be followed by rebuild. Between
 * samples speed is taken as linear in source position, and the forward and inverse mappings both
 * rest on that.
 */
#include "model/SpeedCurve.h"

#include "model/JsonRead.h"

#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace ornik {

namespace {

// The lookups use the literal 256.0 as the inverse of this width, so both of them and kBuckets
// have to change together.
constexpr double kBucketWidth = 0.00390625; // 1/256
constexpr double kFlatSlope = 1e-9;

double clampSpeed(double s)
{
    if (s > SpeedCurve::kMaxSpeed)
        return SpeedCurve::kMaxSpeed;
    // rebuild divides by the samples and takes logarithms of their ratios, so kMinSpeed has to
    // stay above zero.
    if (!(s > SpeedCurve::kMinSpeed)) // also catches NaN
        return SpeedCurve::kMinSpeed;
    return s;
}

double bezier(double p0, double p1, double p2, double p3, double t)
{
    const double v = 1.0 - t;
    return v * v * v * p0 + 3.0 * v * v * t * p1 + 3.0 * v * t * t * p2 + t * t * t * p3;
}

} // namespace

void SpeedCurve::clear()
{
    points.clear();
    speedTable.clear();
    cumulativeTime.clear();
}

void SpeedCurve::setPoints(QList<SpeedPoint> list)
{
    if (list.size() < 2) {
        clear();
        return;
    }
    // Stable: points at one position keep their order, so a save and load does not swap their speeds.
    std::stable_sort(
        list.begin(), list.end(), [](const SpeedPoint& a, const SpeedPoint& b) { return a.pos < b.pos; });
    for (SpeedPoint& p : list) {
        p.pos = std::clamp(p.pos, 0.0, 1.0);
        p.speed = std::clamp(p.speed, kMinSpeed, kMaxSpeed);
    }
    // The ends are pinned so that the segments cover the whole span. This comes before the handle
    // limits below, which are computed from the final positions.
    list.first().pos = 0.0;
    list.last().pos = 1.0;
    const qsizetype n = list.size();
    for (qsizetype i = 0; i < n; ++i) {
        SpeedPoint& p = list[i];
        const double inBound = (i == 0) ? 0.0 : -(p.pos - list[i - 1].pos);
        const double outBound = (i == n - 1) ? 0.0 : list[i + 1].pos - p.pos;
        // A handle may not reach past the neighbouring point: between 0.25 and 0.75 an outDx of
        // 0.8 becomes 0.5. Position then never runs backwards along a segment, which the bisection
        // in rebuild relies on. The dy parts are not limited here.
        p.inDx = std::max(std::min(p.inDx, 0.0), inBound);
        p.outDx = std::max(std::min(p.outDx, outBound), 0.0);
    }
    points = std::move(list);
    rebuild();
}

void SpeedCurve::rebuild()
{
    speedTable.resize(kBuckets + 1);
    cumulativeTime.resize(kBuckets + 1);
    const qsizetype n = points.size();
    if (n < 2)
        return;

    for (int i = 0; i <= kBuckets; ++i) {
        const double x = i * kBucketWidth;
        qsizetype k = n - 2;
        for (qsizetype j = 0; j + 1 < n; ++j) {
            // Takes the first segment that ends at or after x. Where two inner points share a
            // position, a sample exactly there gets the left speed and the next one the right, so
            // the jump becomes a ramp one bucket wide.
            if (x <= points[j + 1].pos) {
                k = j;
                break;
            }
        }
        const SpeedPoint& a = points[k];
        const SpeedPoint& b = points[k + 1];
        double sample;
        // Reached when the first two points both lie at 0: the sample at x = 0 then takes the
        // second point's speed, with no curve to solve.
        if (b.pos - a.pos <= kFlatSlope) {
            sample = b.speed;
        } else {
            const double x1 = a.pos + a.outDx;
            const double x2 = b.pos + b.inDx;
            double lo = 0.0;
            double hi = 1.0;
            // Finds the curve parameter whose position is x. Halving 24 times narrows t to about
            // 6e-8.
            for (int step = 0; step < 24; ++step) {
                const double mid = (lo + hi) * 0.5;
                if (bezier(a.pos, x1, x2, b.pos, mid) < x)
                    lo = mid;
                else
                    hi = mid;
            }
            const double t = (lo + hi) * 0.5;
            sample = bezier(a.speed, a.speed + a.outDy, b.speed + b.inDy, b.speed, t);
        }
        // Handles with a large dy can carry the curve beyond the permitted speeds, even when the
        // points themselves are within them.
        speedTable[i] = clampSpeed(sample);
    }

    cumulativeTime[0] = 0.0;
    for (int j = 0; j < kBuckets; ++j) {
        const double a = speedTable[j];
        const double b = speedTable[j + 1];
        // Playing time of one bucket, the integral of 1 / speed over a linear ramp. For equal
        // speeds the logarithm form would be 0 / 0, hence the plain quotient. At a constant speed
        // of 2 each bucket adds 1/512 and the total is 0.5, so a 10 s span plays in 5 s.
        const double d = std::abs(b - a) < kFlatSlope ? kBucketWidth / a : std::log(b / a) * kBucketWidth / (b - a);
        cumulativeTime[j + 1] = cumulativeTime[j] + d;
    }
}

double SpeedCurve::speedAt(double x) const
{
    if (!isActive())
        return 1.0;
    if (x > 1.0)
        return speedTable[kBuckets];
    if (!(x > 0.0))
        return speedTable[0];
    const int k = int(256.0 * x);
    // x = 1 gives an index one past the last bucket. The return below handles it as the end of the
    // last bucket, so k + 1 stays within the table.
    if (k < kBuckets - 1)
        return speedTable[k] + (speedTable[k + 1] - speedTable[k]) * (256.0 * x - k);
    return speedTable[kBuckets - 1] + (speedTable[kBuckets] - speedTable[kBuckets - 1]) * (256.0 * x - (kBuckets - 1));
}

TimeUs SpeedCurve::retimedDurationUs(TimeUs sourceSpan) const
{
    if (!isActive() || sourceSpan <= 0)
        return sourceSpan;
    return std::llround(double(sourceSpan) * cumulativeTime[kBuckets]);
}

// Finds the bucket playing at u, which is timeline time divided by source span, and how far into
// it u lies. The tables must be filled, which the callers ensure by testing isActive first.
int SpeedCurve::bucketForUnitTime(double u, double* remainder) const
{
    const double total = cumulativeTime[kBuckets];
    if (std::isnan(u))
        u = 0.0;
    u = std::clamp(u, 0.0, total);
    const auto upper = std::upper_bound(cumulativeTime.cbegin(), cumulativeTime.cend(), u);
    // upper_bound passes entries equal to u, so one step back gives the bucket that starts at or
    // before it. For u equal to the total that would be the index after the last bucket; the clamp
    // keeps the last one, with its full duration as remainder.
    const int k = std::clamp(int(upper - cumulativeTime.cbegin()) - 1, 0, kBuckets - 1);
    if (remainder)
        *remainder = u - cumulativeTime[k];
    return k;
}

TimeUs SpeedCurve::sourceOffsetForTimelineOffset(TimeUs timelineOffset, TimeUs sourceSpan) const
{
    if (!isActive() || sourceSpan <= 0)
        return timelineOffset;
    double r = 0.0;
    const int k = bucketForUnitTime(double(timelineOffset) / double(sourceSpan), &r);
    const double a = speedTable[k];
    const double b = speedTable[k + 1];
    double x;
    if (std::abs(b - a) < kFlatSlope) {
        x = a * r + k * kBucketWidth;
    } else {
        const double g = 256.0 * (b - a);
        // Inverts the integral: with speed linear in position, position grows exponentially in
        // time. As a flat example, speed 2 with a 10 s span and offset 2 s gives u = 0.2 and x =
        // 0.4, so the source offset is 4 s.
        x = (a * std::exp(g * r) - a) / g + k * kBucketWidth;
    }
    if (x > 1.0)
        return sourceSpan;
    if (!(x > 0.0))
        return 0;
    return std::llround(double(sourceSpan) * x);
}

TimeUs SpeedCurve::timelineOffsetForSourceOffset(TimeUs sourceOffset, TimeUs sourceSpan) const
{
    if (!isActive() || sourceSpan <= 0)
        return sourceOffset;
    const double x = double(sourceOffset) / double(sourceSpan);
    int k;
    double f;
    if (x > 1.0) {
        k = kBuckets - 1;
        f = 1.0;
    } else if (!(x > 0.0)) {
        k = 0;
        f = 0.0;
    } else {
        k = int(256.0 * x);
        if (k >= kBuckets - 1) {
            k = kBuckets - 1;
            f = 256.0 * x - (kBuckets - 1);
        } else {
            f = 256.0 * x - k;
        }
    }
    const double a = speedTable[k];
    const double v = a + (speedTable[k + 1] - a) * f;
    // The integral from rebuild, cut off at fraction f of the bucket. The flat form also covers f
    // near 0, where v equals a. With a flat speed of 2, source offset 4 s of 10 s leads back to 2
    // s.
    const double d = std::abs(v - a) < kFlatSlope ? (f / 256.0) / a : (f / 256.0) * std::log(v / a) / (v - a);
    return std::llround((cumulativeTime[k] + d) * double(sourceSpan));
}

double SpeedCurve::speedAtTimelineOffset(TimeUs timelineOffset, TimeUs sourceSpan) const
{
    if (!isActive() || sourceSpan <= 0)
        return 1.0;
    double r = 0.0;
    const int k = bucketForUnitTime(double(timelineOffset) / double(sourceSpan), &r);
    const double a = speedTable[k];
    const double b = speedTable[k + 1];
    if (std::abs(b - a) < kFlatSlope)
        return a;
    // Speed after time r in the bucket, from the same exponential; the clamp holds back rounding
    // at the limits.
    return std::clamp(a * std::exp(256.0 * (b - a) * r), kMinSpeed, kMaxSpeed);
}

SpeedCurve SpeedCurve::subRange(double a, double b) const
{
    SpeedCurve result;
    if (!isActive() || !(b - a > 1e-9))
        return result;
    QList<SpeedPoint> list;
    list.reserve(33);
    for (int i = 0; i <= 32; ++i) {
        SpeedPoint p;
        p.pos = i * 0.03125;
        // Resamples the range at 33 even positions and stretches it to 0 to 1: for a = 0.5 and b =
        // 1, the middle point takes the speed at 0.75. Detail finer than a 32nd of the range is
        // lost.
        p.speed = speedAt(a + (b - a) * i * 0.03125);
        p.corner = true;
        list.append(p);
    }
    result.setPoints(std::move(list));
    return result;
}

SpeedCurve SpeedCurve::flat(double speed)
{
    SpeedPoint first;
    first.pos = 0.0;
    first.speed = speed;
    SpeedPoint last;
    last.pos = 1.0;
    last.speed = speed;
    SpeedCurve curve;
    // Going through setPoints limits the speed and fills the tables.
    curve.setPoints({first, last});
    return curve;
}

QJsonArray SpeedCurve::toJson() const
{
    QJsonArray array;
    for (const SpeedPoint& p : points) {
        // Just the points are stored; fromJson recomputes the tables through setPoints.
        array.append(QJsonObject{
            {QStringLiteral("pos"), p.pos},
            {QStringLiteral("speed"), p.speed},
            {QStringLiteral("inDx"), p.inDx},
            {QStringLiteral("inDy"), p.inDy},
            {QStringLiteral("outDx"), p.outDx},
            {QStringLiteral("outDy"), p.outDy},
            {QStringLiteral("corner"), p.corner},
        });
    }
    return array;
}

SpeedCurve SpeedCurve::fromJson(const QJsonArray& array)
{
    QList<SpeedPoint> list;
    list.reserve(array.size());
    for (const QJsonValue& element : array) {
        // An element that is not an object becomes an empty one and still adds a point, built from
        // the fallback values.
        const QJsonObject o = element.toObject();
        SpeedPoint p;
        p.pos = json::number(o, QLatin1StringView("pos"), 0.0);
        p.speed = json::number(o, QLatin1StringView("speed"), 1.0);
        p.inDx = json::number(o, QLatin1StringView("inDx"), 0.0);
        p.inDy = json::number(o, QLatin1StringView("inDy"), 0.0);
        p.outDx = json::number(o, QLatin1StringView("outDx"), 0.0);
        p.outDy = json::number(o, QLatin1StringView("outDy"), 0.0);
        p.corner = json::boolean(o, QLatin1StringView("corner"), false);
        list.append(p);
    }
    SpeedCurve curve;
    curve.setPoints(std::move(list));
    return curve;
}

} // namespace ornik
