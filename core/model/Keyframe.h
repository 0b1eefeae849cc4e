#pragma once

namespace ornik {

// Easing mode applied to one key by KeyframeTrack::setEasing.
enum class Interpolation : int {
    Linear = 0, // straight segments on both sides, handles zeroed, hold off
    Hold = 1,   // the key holds its value until the next key, handles zeroed
    Ease = 2,   // flat Bezier handles a third of the way to each neighbour
};

// One key of a keyframe track. Its time is the map key in KeyframeTrack::keyframes.
template <typename T>
struct Keyframe
{
    T value{};
    double inDx = 0.0;  // incoming handle: time offset in microseconds (<= 0 as written by the editor)
    double inDy = 0.0;  // incoming handle: value offset from `value`
    double outDx = 0.0; // outgoing handle: time offset in microseconds (>= 0 as written by the editor)
    double outDy = 0.0; // outgoing handle: value offset from `value`
    bool corner = false; // editor flag: the two handles move independently; evaluation ignores it
    bool hold = false;   // the segment starting here holds this value until the next key

    bool operator==(const Keyframe&) const = default;
};

} // namespace ornik
