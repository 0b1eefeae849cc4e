/*
 * Builds the auxiliary tables in memory, writes them beside a configuration and a generated
 * network, and supplies repeatable noise. makeModelFolder() writes the two data files before it
 * fetches the network, and stops at the first failure, so a failed call can leave a partly filled
 * folder.
 */
#include "DenoiseTestKit.h"

#include "OrtTestKit.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <random>

namespace DenoiseTestKit {

namespace {

// Two tables of 481 x 32 floats and 960 window values make 31744 floats, or 126976 bytes: the
// default of `auxiliaryBytes`. A smaller value cuts the window short first.
QByteArray auxiliaryTables()
{
    constexpr int kBins = 481;
    constexpr int kBands = 32;
    std::vector<float> values;
    for (int f = 0; f < kBins; ++f) {
        // Integer division picks the band: bin 15 gives 480 / 481 = 0, bin 16 gives 512 / 481 = 1
        // and bin 480 gives 31.
        for (int b = 0; b < kBands; ++b)
            values.push_back(b == f * kBands / kBins ? 1.0f : 0.0f);
    }
    for (int b = 0; b < kBands; ++b) {
        for (int f = 0; f < kBins; ++f)
            values.push_back(b == f * kBands / kBins ? 1.0f : 0.0f);
    }
    for (int i = 0; i < 960; ++i)
        values.push_back(float(std::sqrt(0.5 - 0.5 * std::cos(2.0 * M_PI * i / 960.0))));
    return QByteArray(reinterpret_cast<const char*>(values.data()), qsizetype(values.size() * sizeof(float)));
}

} // namespace

QString makeModelFolder(const QString& folder, const QString& networkKind, const QByteArray& config, int auxiliaryBytes)
{
    const QDir dir(folder);
    if (!OrtTestKit::writeFile(dir.filePath(QStringLiteral("config.json")), config)
        || !OrtTestKit::writeFile(
            dir.filePath(QStringLiteral("deepfilter-auxiliary.bin")), auxiliaryTables().left(auxiliaryBytes)))
        return QStringLiteral("cannot write the model files in %1").arg(folder);
    QString error;
    const QString network = OrtTestKit::graph(QStringLiteral(ORNIK_TEST_DENOISE_GRAPH_SCRIPT), networkKind, &error);
    if (network.isEmpty())
        return error;
    const QString target = dir.filePath(QStringLiteral("deepfilter.onnx"));
    // QFile::copy() refuses an existing target.
    QFile::remove(target);
    return QFile::copy(network, target) ? QString() : QStringLiteral("cannot copy %1").arg(network);
}

std::vector<float> whiteNoise(size_t count)
{
    std::mt19937 generator(12345);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::vector<float> samples(count);
    for (float& sample : samples)
        sample = noise(generator);
    return samples;
}

} // namespace DenoiseTestKit
