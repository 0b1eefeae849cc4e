/*
 * Finds the denoiser's model folder and prepares what a run needs: the constant tables, the FFmpeg
 * transforms with their buffers, and the ONNX session. ensureLoaded drives the steps in order and
 * stops at the first failure, with the reason left in lastError. The outcome is remembered, so the
 * work is attempted once. The tables and buffers are sized by compile-time constants, which is why
 * the model's configuration is compared with them before anything is read.
 */
#include "ai/DeepFilterDenoiserImpl.h"

#include "addons/GpuPackageParse.h"
#include "ai/ModelPlacement.h"
#include "ai/OrtCpuRetry.h"
#include "ai/OrtRuntime.h"

extern "C" {
#include <libavutil/mem.h>
#include <libavutil/tx.h>
}

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ornik {

namespace {

const char* const kNetworkFile = "deepfilter.onnx";
const char* const kAuxiliaryFile = "deepfilter-auxiliary.bin";
const char* const kConfigFile = "config.json";

struct Parameter
{
    const char* key;
    int required;
};
// What the code is built for. The sizes fix array lengths and tensor shapes, so a model with other
// values cannot be run by changing its configuration alone.
constexpr Parameter kParameters[] = {
    { "sample_rate", 48000 },
    { "fft_size", DeepFilterDenoiser::Impl::kFrameLength },
    { "hop_size", DeepFilterDenoiser::Impl::kHop },
    { "fft_bins", DeepFilterDenoiser::Impl::kBins },
    { "erb_bands", DeepFilterDenoiser::Impl::kBands },
    { "df_bins", DeepFilterDenoiser::Impl::kFilterBins },
    { "df_order", DeepFilterDenoiser::Impl::kFilterOrder },
    { "df_lookahead", DeepFilterDenoiser::Impl::kLookahead },
};

// `value` as an integer, or `fallback` when it is absent or not a whole number in int range.
int integerOr(const QJsonValue& value, int fallback)
{
    if (!value.isDouble())
        return fallback;
    const double number = value.toDouble();
    // Rejects 480.5 and 1e12 alike; the range test must precede the cast, since converting an
    // out-of-range double to int is undefined.
    if (number != std::floor(number) || std::abs(number) > 2147483647.0)
        return fallback;
    return int(number);
}

} // namespace

QString DeepFilterDenoiser::Impl::resolveModelDir()
{
    const QStringList folders = GpuPackageParse::defaultSearchPaths(QStringLiteral("ORNIK_DENOISE_MODEL_DIR"),
        QStringLiteral("models/deepfilternet3"), QStringLiteral("denoise-model"));
    for (const QString& folder : folders) {
        const QDir dir(folder);
        // A folder with only one or two of the files is passed over, so a later complete folder
        // can still be chosen.
        if (QFileInfo::exists(dir.filePath(QLatin1String(kNetworkFile)))
            && QFileInfo::exists(dir.filePath(QLatin1String(kAuxiliaryFile)))
            && QFileInfo::exists(dir.filePath(QLatin1String(kConfigFile))))
            return folder;
    }
    return {};
}

bool DeepFilterDenoiser::Impl::ensureLoaded()
{
    if (loaded)
        return true;
    if (attempted)
        return false;
    // Set before any work, so every failing return below is final and later calls get false
    // without trying again.
    attempted = true;
    if (!ort::ensureLoaded(&lastError))
        return false;
    modelFolder = resolveModelDir();
    if (modelFolder.isEmpty()) {
        lastError = ModelPlacement::missingModelText(QStringLiteral("denoise-model"), false);
        return false;
    }
    // Either step puts its own text into lastError, so nothing is added here.
    if (!loadConstants(modelFolder) || !initFft())
        return false;
    try {
        ort::Env& env = ort::env();
        const QByteArray path = QDir(modelFolder).filePath(QLatin1String(kNetworkFile)).toUtf8();
        ort::createWithCpuRetry(env, "denoise", [&](const ort::SessionOptions& options) {
            // Each call of the lambda replaces the session, so the one kept comes from the last
            // successful construction.
            session = std::make_unique<ort::Session>(env, path.constData(), options);
        });
        inputNames = ort::sessionNames(*session, true);
        outputNames = ort::sessionNames(*session, false);
    } catch (const ort::Exception& e) {
        lastError = e.message();
        return false;
    }
    // A run passes two tensors and asks for two outputs by name, so any other count has to be
    // refused before loaded is set.
    if (inputNames.size() != 2 || outputNames.size() != 2) {
        lastError = QStringLiteral("%1 has %2 inputs and %3 outputs; expected 2 and 2.")
                        .arg(QLatin1String(kNetworkFile))
                        .arg(inputNames.size())
                        .arg(outputNames.size());
        return false;
    }
    // Set only after every step has succeeded; a failure partway may leave tables or buffers
    // filled, but the engine still reports itself as not loaded.
    loaded = true;
    return true;
}

bool DeepFilterDenoiser::Impl::loadConstants(const QString& folder)
{
    QFile config(QDir(folder).filePath(QLatin1String(kConfigFile)));
    if (!config.open(QIODevice::ReadOnly)) {
        lastError = QStringLiteral("Cannot read %1.").arg(QLatin1String(kConfigFile));
        return false;
    }
    const QJsonObject values = QJsonDocument::fromJson(config.readAll()).object();
    for (const Parameter& parameter : kParameters) {
        // The required value is also the fallback, so an absent key or one that is not a whole
        // number passes. Only a whole number that differs refuses the model.
        const int value = integerOr(values.value(QLatin1String(parameter.key)), parameter.required);
        if (value != parameter.required) {
            lastError = QStringLiteral("%1 reports %2 = %3, but this build implements %4.")
                            .arg(QLatin1String(kConfigFile), QLatin1String(parameter.key))
                            .arg(value)
                            .arg(parameter.required);
            return false;
        }
    }
    QFile auxiliary(QDir(folder).filePath(QLatin1String(kAuxiliaryFile)));
    if (!auxiliary.open(QIODevice::ReadOnly)) {
        lastError = QStringLiteral("Cannot read %1.").arg(QLatin1String(kAuxiliaryFile));
        return false;
    }
    // Checked before reading, so a wrong file is reported with its actual size.
    if (auxiliary.size() != kAuxiliaryBytes) {
        lastError = QStringLiteral("%1 is %2 bytes; expected %3.")
                        .arg(QLatin1String(kAuxiliaryFile))
                        .arg(auxiliary.size())
                        .arg(kAuxiliaryBytes);
        return false;
    }
    const QByteArray tables = auxiliary.readAll();
    // A read can still come up short after the size matched. The copies below do not check bounds
    // and depend on the full length being there.
    if (tables.size() != kAuxiliaryBytes) {
        lastError = QStringLiteral("Cannot read %1.").arg(QLatin1String(kAuxiliaryFile));
        return false;
    }
    // Little-endian single precision, as this machine stores floats.
    const char* at = tables.constData();
    // Copies the next count floats and moves the position on, so the order of the calls must
    // follow the order of the tables in the file.
    const auto take = [&at](std::vector<float>& table, size_t count) {
        table.resize(count);
        std::memcpy(table.data(), at, count * sizeof(float));
        at += count * sizeof(float);
    };
    // The forward table is stored by bin, then band; the inverse one by band, then bin. The
    // indexing in denoise relies on both layouts.
    take(erbForward, size_t(kBins) * kBands);
    take(erbInverse, size_t(kBands) * kBins);
    take(window, size_t(kFrameLength));
    return true;
}

bool DeepFilterDenoiser::Impl::initFft()
{
    // av_malloc returns memory aligned for vector instructions, which av_tx requires when it is
    // initialised without the unaligned flag.
    timeBuffer.reset(static_cast<float*>(av_malloc(kFrameLength * sizeof(float))));
    // Two floats for each complex bin, with room for one bin more than kBins.
    spectrumBuffer.reset(static_cast<float*>(av_malloc((kBins + 1) * 2 * sizeof(float))));
    if (!timeBuffer || !spectrumBuffer) {
        lastError = QStringLiteral("Out of memory allocating FFT buffers.");
        return false;
    }
    // Both directions run at scale 1; the spectrum is scaled in denoise, right after the forward
    // transform.
    const float scale = 1.0f;
    AVTXContext* context = nullptr;
    av_tx_fn fn = nullptr;
    int status = av_tx_init(&context, &fn, AV_TX_FLOAT_RDFT, 0, kFrameLength, &scale, 0);
    // Ownership is taken before the status is checked, so the early return leaves no context
    // behind.
    forward.reset(context);
    forwardFn = fn;
    if (status < 0 || !forward || !forwardFn) {
        lastError = QStringLiteral("Failed to initialise the forward FFT (av_tx).");
        return false;
    }
    // The forward member now owns the first context. Clearing the local keeps a failed second init
    // from handing the same pointer to the inverse member, which would free it twice.
    context = nullptr;
    fn = nullptr;
    status = av_tx_init(&context, &fn, AV_TX_FLOAT_RDFT, 1, kFrameLength, &scale, 0);
    inverse.reset(context);
    inverseFn = fn;
    if (status < 0 || !inverse || !inverseFn) {
        lastError = QStringLiteral("Failed to initialise the inverse FFT (av_tx).");
        return false;
    }
    return true;
}

} // namespace ornik
