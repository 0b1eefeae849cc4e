#pragma once

#include <QString>
#include <QVariantList>
#include <QtPlugin>

// Where a waveform's levels come from when its host answers in C++ (the controller): asked directly,
// without a script call, whose list of levels (a number per pixel) the script heap would hold for its
// collector.
class WaveformPeaksSource
{
public:
    virtual ~WaveformPeaksSource() = default;

    // `buckets` levels in 0..1 of the source at `path` from `startSeconds` on for `durSeconds`; empty
    // while they are being read.
    virtual QVariantList waveformPeaksRange(const QString& path, double startSeconds, double durSeconds,
                                            int buckets) const = 0;
};

Q_DECLARE_INTERFACE(WaveformPeaksSource, "org.ornik.WaveformPeaksSource")
