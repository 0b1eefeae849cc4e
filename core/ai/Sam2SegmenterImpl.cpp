/*
 * Finds the model folder, loads the five graphs once, and encodes frames with the first of them.
 * The load runs under the mutex and settles into a final state once the runtime is available;
 * after a success the graphs and constants are read without the lock. Encoding resizes and
 * normalises the frame, runs the graph, and copies each known output into its field. An embedding
 * is marked valid only when all its fields have their exact sizes.
 */
#include "ai/Sam2SegmenterImpl.h"

#include "addons/GpuPackageParse.h"
#include "ai/ModelPlacement.h"
#include "ai/OrtRuntime.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cstring>

namespace ornik {

namespace {

const char* const kConstantsFile = "constants.json";
constexpr int kImageSize = Sam2Constants::kImageSize;
constexpr size_t kPlaneSize = size_t(kImageSize) * kImageSize;

// The "onnx" sub-folder when it holds the vision encoder, else the folder itself.
QDir graphDir(const QString& folder)
{
    const QDir sub(QDir(folder).filePath(QStringLiteral("onnx")));
    // Relies on entry 0 of the file list being the vision encoder.
    if (QFileInfo::exists(sub.filePath(QLatin1String(Sam2Segmenter::Impl::kGraphFiles[0]))))
        return sub;
    return QDir(folder);
}

// Where each encoder output goes, and the element count it must have.
struct EncoderOutput
{
    const char* name;
    std::vector<float> Sam2Embedding::*field;
    size_t count;
};
// One table drives both the copying and the final completeness check, so a new encoder output
// needs only a field and a row here.
constexpr EncoderOutput kEncoderOutputs[] = {
    { "feats0", &Sam2Embedding::feats0, Sam2Embedding::kFeats0Size },
    { "feats1", &Sam2Embedding::feats1, Sam2Embedding::kFeats1Size },
    { "feats2", &Sam2Embedding::feats2, Sam2Embedding::kFeats2Size },
    { "feats2_no_mem", &Sam2Embedding::feats2NoMem, Sam2Embedding::kFeats2Size },
    { "vision_pos_embed", &Sam2Embedding::visionPosEmbed, Sam2Embedding::kFeats2Size },
};

// `frame` stretched to the model's square, as planar normalised R, G, B floats.
std::vector<float> normalisedPlanes(const QImage& frame, const Sam2Constants& constants)
{
    const QImage rgb = frame.scaled(kImageSize, kImageSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_RGB888);
    std::vector<float> planes(3 * kPlaneSize);
    for (int y = 0; y < kImageSize; ++y) {
        const uchar* row = rgb.constScanLine(y);
        for (int c = 0; c < 3; ++c) {
            // Planes follow one another: green (c = 1) at x = 10, y = 2 is at 1,048,576 + 2 * 1024
            // + 10 = 1,050,634.
            float* out = planes.data() + size_t(c) * kPlaneSize + size_t(y) * kImageSize;
            const float mean = constants.mean[size_t(c)];
            const float deviation = constants.deviation[size_t(c)];
            // With the default red constants, byte 255 becomes (1 - 0.485) / 0.229, about 2.25,
            // and byte 0 about -2.12.
            for (int x = 0; x < kImageSize; ++x)
                out[x] = (float(row[3 * x + c]) / 255.0f - mean) / deviation;
        }
    }
    return planes;
}

} // namespace

// The order must match GraphIndex, because the load puts file i into graphs[i] and the rest of the
// engine picks graphs by that index.
const std::array<const char*, Sam2Segmenter::Impl::kGraphCount> Sam2Segmenter::Impl::kGraphFiles
    = { "vision_encoder.onnx", "mask_decoder.onnx", "memory_encoder.onnx", "memory_attention.onnx",
          "pointer_tpos.onnx" };

Sam2Segmenter::Impl::Impl() = default;
Sam2Segmenter::Impl::~Impl() = default;

QString Sam2Segmenter::Impl::resolveModelFolder()
{
    const QStringList folders = GpuPackageParse::defaultSearchPaths(
        QStringLiteral("ORNIK_SAM2_MODEL_DIR"), QStringLiteral("models/sam2"), QStringLiteral("sam2-model"));
    for (const QString& folder : folders) {
        if (!QFileInfo::exists(QDir(folder).filePath(QLatin1String(kConstantsFile))))
            continue;
        const QDir graphs = graphDir(folder);
        const bool complete = std::all_of(kGraphFiles.begin(), kGraphFiles.end(),
            [&graphs](const char* file) { return QFileInfo::exists(graphs.filePath(QLatin1String(file))); });
        // An incomplete folder does not end the search; a later complete one can still be chosen.
        if (complete)
            return folder;
    }
    return {};
}

bool Sam2Segmenter::Impl::ensureLoaded()
{
    // The lock is held for the whole load, so threads that arrive during the first load wait for
    // it and then see its result.
    std::lock_guard<std::mutex> lock(mutex);
    return ensureLoadedLocked();
}

QString Sam2Segmenter::Impl::lastErrorText() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return lastError;
}

void Sam2Segmenter::Impl::setLastError(const QString& text)
{
    std::lock_guard<std::mutex> lock(mutex);
    lastError = text;
}

QString Sam2Segmenter::Impl::variantText() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return modelVariant;
}

// The caller must hold the mutex. Errors are written straight to lastError because setLastError
// would lock the same non-recursive mutex again and deadlock.
bool Sam2Segmenter::Impl::ensureLoadedLocked()
{
    if (attempted)
        return loaded;
    // A missing folder or runtime is looked for again on the next call.
    modelFolder = resolveModelFolder();
    if (modelFolder.isEmpty()) {
        lastError = ModelPlacement::missingModelText(QStringLiteral("sam2-model"), false);
        return false;
    }
    // Still before the flag is set, so a runtime that appears later is picked up by a later call.
    if (!ort::ensureLoaded(&lastError))
        return false;
    // Set before the constants are read, so that refused constants or a broken graph are not tried
    // again on each call.
    attempted = true;

    if (!constants.read(modelFolder, &lastError))
        return false;
    // Stored before the sessions are created, so the variant remains known when one of them fails.
    modelVariant = constants.variant;

    try {
        ort::Env& env = ort::env();
        ort::SessionOptions options;
        options.setIntraOpNumThreads(std::max(1, QThread::idealThreadCount()));
        // One CUDA arena for all five sessions when the CUDA provider is active.
        ort::appendRequestedProvider(options, env, "sam2", true);
        const QDir folder = graphDir(modelFolder);
        for (size_t i = 0; i < graphs.size(); ++i) {
            const QByteArray path = folder.filePath(QLatin1String(kGraphFiles[i])).toUtf8();
            graphs[i].session = std::make_unique<ort::Session>(env, path.constData(), options);
        }
        for (Graph& graph : graphs) {
            graph.inputs = ort::sessionNames(*graph.session, true);
            graph.outputs = ort::sessionNames(*graph.session, false);
        }
    } catch (const ort::Exception& e) {
        lastError = QStringLiteral("Failed to load SAM2 model: ") + e.message();
        // If the third graph fails, the first two sessions are already open; they are dropped,
        // since a final failure would otherwise keep them in memory.
        releaseSessions();
        return false;
    }
    // Removes the text left by an earlier call that found no folder or runtime.
    lastError.clear();
    loaded = true;
    return true;
}

void Sam2Segmenter::Impl::releaseSessions()
{
    for (Graph& graph : graphs) {
        graph.session.reset();
        graph.inputs.clear();
        graph.outputs.clear();
    }
}

Sam2Embedding Sam2Segmenter::Impl::encode(const QImage& frame)
{
    Sam2Embedding embedding;
    // The load comes first, so even a null frame triggers it.
    if (!ensureLoaded() || frame.isNull())
        return embedding;

    Graph& encoder = graphs[VisionEncoder];
    if (encoder.inputs.empty()) {
        setLastError(QStringLiteral("SAM2 encode failed: the vision encoder takes no input"));
        return embedding;
    }
    // The input tensor only points into this vector, so it is declared outside the try block and
    // lives through the run.
    std::vector<float> input = normalisedPlanes(frame, constants);
    try {
        std::vector<ort::Value> inputs;
        inputs.push_back(
            ort::Value::tensor(ort::cpuMemory(), input.data(), input.size(), { 1, 3, kImageSize, kImageSize }));
        std::vector<ort::Value> outputs = runGraph(encoder, inputs);
        for (size_t i = 0; i < outputs.size(); ++i) {
            const auto target = std::find_if(std::begin(kEncoderOutputs), std::end(kEncoderOutputs),
                [&](const EncoderOutput& output) { return encoder.outputs[i] == output.name; });
            if (target == std::end(kEncoderOutputs))
                continue;
            // Later stages read these at their stated sizes: anything else is refused, not copied.
            const ort::Value::Shape shape = outputs[i].shape();
            // Leaving the loop keeps this field empty, which the size check below turns into an
            // error for the whole embedding.
            if (shape.elementType != ort::elementTypeOf<float>() || shape.elementCount != target->count)
                break;
            const float* values = outputs[i].data<float>();
            (embedding.*(target->field)).assign(values, values + target->count);
        }
    } catch (const ort::Exception& e) {
        setLastError(QStringLiteral("SAM2 encode failed: ") + e.message());
        return Sam2Embedding();
    }
    // Also catches an output the graph does not have at all, whose field was never filled.
    for (const EncoderOutput& output : kEncoderOutputs) {
        if ((embedding.*(output.field)).size() != output.count) {
            setLastError(QStringLiteral("SAM2 vision encoder returned unexpected outputs"));
            return Sam2Embedding();
        }
    }
    // This is the size before stretching, by which prompt points are scaled and to which masks are
    // resized.
    embedding.sourceSize = frame.size();
    embedding.valid = true;
    return embedding;
}

} // namespace ornik
