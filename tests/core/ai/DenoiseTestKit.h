#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// The tiny noise-removal model of the engine tests: networks from make_denoise_graph.py and auxiliary
// tables whose window is the square root of a periodic Hann window of 960 (its squares sum to 1 at hop
// 480) and whose ERB matrices put each bin in one band with weight 1.
namespace DenoiseTestKit {

// Fills `folder` with "config.json" (`config`), the network of `networkKind` and the first
// `auxiliaryBytes` bytes of the auxiliary tables. "" when done, else what failed.
QString makeModelFolder(const QString& folder, const QString& networkKind = QStringLiteral("denoise-identity"),
    const QByteArray& config = "{}", int auxiliaryBytes = 126976);

// `count` samples of white noise in -0.5..0.5 from a fixed seed.
std::vector<float> whiteNoise(size_t count);

} // namespace DenoiseTestKit
