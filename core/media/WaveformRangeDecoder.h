#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace ornik {

// The decoder behind WaveformBlockCache's batch jobs: MediaWaveform::peaksForRange, unless a test
// installs a stand-in. Read and set on the thread that owns the caches; a batch job works with the
// copy taken when it starts.
namespace WaveformRangeDecoder {

using Function = std::function<QList<float>(const QString& path, double startSeconds, double endSeconds,
                                            int peaksPerSecond)>;

Function current();

// An empty function restores MediaWaveform::peaksForRange.
void setForTesting(Function decoder);

// The length of a file's audio in seconds: 0 for a file without audio, below 0 when unknown.
using LengthFunction = std::function<double(const QString& path)>;

// The first audio stream's duration by MediaProbe, unless a test installs a stand-in.
LengthFunction currentLength();

// An empty function restores the probe.
void setLengthForTesting(LengthFunction length);

} // namespace WaveformRangeDecoder

} // namespace ornik
