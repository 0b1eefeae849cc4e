#pragma once

#include "FloatCompare.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace ornik::audiofx {

// A parameter that glides linearly to a new target over 20 ms, one step per sample, and lands
// exactly on it. Before the first `prepare` the ramp length is 0, so a new target applies at once.
// A target equal to the current one within rounding (approximatelyEqual) changes nothing and leaves
// a running ramp alone; JUCE 7's SmoothedValue alone would restart it on any bit difference.
class RampedValue
{
public:
    static constexpr double kRampSeconds = 0.02;

    explicit RampedValue(float initial = 0.0f) { value.setCurrentAndTargetValue(initial); }

    // Ramp length floor(0.02 x sampleRate) samples; lands on the target with no ramp running.
    void prepare(double sampleRate)
    {
        const double steps = sampleRate > 0.0 ? std::floor(kRampSeconds * sampleRate) : 0.0;
        value.reset(int(std::min(steps, double(INT_MAX))));
    }

    void setTarget(float target)
    {
        if (approximatelyEqual(target, value.getTargetValue()))
            return;
        value.setTargetValue(target);
    }

    // Current and target both become the value, no ramp running.
    void setCurrentAndTarget(float v) { value.setCurrentAndTargetValue(v); }
    void landOnTarget() { value.setCurrentAndTargetValue(value.getTargetValue()); }

    // Advances the ramp by one step and returns the new current value.
    float next() { return value.getNextValue(); }

    float current() const { return value.getCurrentValue(); }
    float target() const { return value.getTargetValue(); }
    bool isRamping() const { return value.isSmoothing(); }

private:
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> value;
};

} // namespace ornik::audiofx
