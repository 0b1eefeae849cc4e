#pragma once

#include <QString>

namespace ornik {

// One adjustable parameter of an effect, transition or audio-effect package, as its manifest's
// "parameters" array describes it. Range and default are stored as written, not checked.
struct EffectParamSpec
{
    QString key; // identifier; for GPU packages also the uniform that receives the value
    QString label; // display name; the key when the manifest has none
    double minValue = 0.0;
    double maxValue = 1.0;
    double defaultValue = 0.0;
    bool isBool = false; // an on/off switch; keeps its numeric range and default
};

} // namespace ornik
