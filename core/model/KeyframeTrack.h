#pragma once

#include "model/Keyframe.h"
#include "model/TimeUs.h"

#include <QMap>

#include <algorithm>
#include <cmath>

namespace ornik {

// Animates one numeric property over clip-relative time (microseconds from the clip's timeline start).
// A plain value: the key map is implicitly shared and detaches on write.
template <typename T>
struct KeyframeTrack
{
    QMap<TimeUs, Keyframe<T>> keyframes;
    bool enabled = true; // false: the first key's value at every time

    bool operator==(const KeyframeTrack&) const = default;

    // Value at clip-relative time t. Empty track: 0. Const and allocation-free: one map lookup plus
    // at most 24 bisection steps of a cubic.
    T evaluateAt(TimeUs t) const;

    // Sets the value of the key at exactly t (keeping its handles and flags), or inserts a plain key.
    void setKeyframe(TimeUs t, const T& value);

    // Reshapes the handles and hold flag of the key at exactly t; no key there: nothing happens.
    void setEasing(TimeUs t, Interpolation mode);
};

namespace detail {

inline double cubicBezier(double p0, double p1, double p2, double p3, double u)
{
    const double v = 1.0 - u;
    return v * v * v * p0 + 3.0 * v * v * u * p1 + 3.0 * v * u * u * p2 + u * u * u * p3;
}

// Parameter u in [0, 1] at which the (monotonic) x coordinate reaches `x`: 24 bisection steps.
inline double bezierParameterForX(double x0, double x1, double x2, double x3, double x)
{
    double lo = 0.0;
    double hi = 1.0;
    for (int i = 0; i < 24; ++i) {
        const double m = (lo + hi) * 0.5;
        if (cubicBezier(x0, x1, x2, x3, m) < x)
            lo = m;
        else
            hi = m;
    }
    return (lo + hi) * 0.5;
}

} // namespace detail

template <typename T>
T KeyframeTrack<T>::evaluateAt(TimeUs t) const
{
    if (keyframes.isEmpty())
        return T(0.0);
    if (!enabled)
        return keyframes.cbegin().value().value;

    const auto next = keyframes.lowerBound(t);
    if (next == keyframes.cend())
        return std::prev(keyframes.cend()).value().value;
    if (next.key() == t || next == keyframes.cbegin())
        return next.value().value;

    const auto prev = std::prev(next);
    const Keyframe<T>& p = prev.value();
    const Keyframe<T>& n = next.value();
    if (p.hold)
        return p.value;

    const double tP = double(prev.key());
    const double tN = double(next.key());
    if (tN - tP <= 0.0)
        return n.value;

    constexpr double kFlat = 1e-12;
    if (std::abs(p.outDx) <= kFlat && std::abs(p.outDy) <= kFlat && std::abs(n.inDx) <= kFlat
        && std::abs(n.inDy) <= kFlat) {
        return p.value + (double(t) - tP) / (tN - tP) * (n.value - p.value);
    }

    const double x1 = std::clamp(tP + p.outDx, tP, tN);
    const double x2 = std::clamp(tN + n.inDx, tP, tN);
    const double u = detail::bezierParameterForX(tP, x1, x2, tN, double(t));
    return detail::cubicBezier(p.value, p.value + p.outDy, n.value + n.inDy, n.value, u);
}

template <typename T>
void KeyframeTrack<T>::setKeyframe(TimeUs t, const T& value)
{
    const auto it = keyframes.find(t); // non-const find detaches
    if (it != keyframes.end()) {
        it.value().value = value;
        return;
    }
    Keyframe<T> key;
    key.value = value;
    keyframes.insert(t, key);
}

template <typename T>
void KeyframeTrack<T>::setEasing(TimeUs t, Interpolation mode)
{
    const auto it = keyframes.find(t);
    if (it == keyframes.end())
        return;
    Keyframe<T>& key = it.value();
    key.corner = false;
    key.hold = (mode == Interpolation::Hold);
    key.inDy = 0.0;
    key.outDy = 0.0;
    if (mode != Interpolation::Ease) {
        key.inDx = 0.0;
        key.outDx = 0.0;
        return;
    }
    key.inDx = (it == keyframes.begin()) ? 0.0 : -double(t - std::prev(it).key()) / 3.0;
    const auto after = std::next(it);
    key.outDx = (after == keyframes.end()) ? 0.0 : double(after.key() - t) / 3.0;
}

} // namespace ornik
