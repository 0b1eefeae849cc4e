#pragma once

#include "timeline/WaveformBars.h"

#include <QtQml/qqml.h>

// The bars of a clip's waveform slice.
struct WaveformBarsType
{
    Q_GADGET
    QML_FOREIGN(WaveformBars)
    QML_NAMED_ELEMENT(WaveformBars)
};
