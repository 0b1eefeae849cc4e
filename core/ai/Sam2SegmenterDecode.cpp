/*
 * Turns an encoded frame and prompt points into a black and white mask at the frame's own size. A
 * seed request is validated, its points are scaled to model space, and the decoder graph runs on
 * them; the outputs are picked out by name, checked, drawn as grey levels, resized and
 * thresholded. The same decoder step can also hand back raw logits, object pointer and score
 * through optional out-parameters. Nothing here locks while a graph runs, since each call builds
 * its own buffers.
 */
#include "ai/OrtRuntime.h"
#include "ai/Sam2SegmenterImpl.h"
#include "ai/Sam2Track.h"
#include "model/ValueRange.h"

#include <algorithm>
#include <cmath>

namespace ornik {

namespace {

constexpr size_t kMaskLogits = 1024 * 1024; // what the memory encoder takes
constexpr size_t kObjectPointer = 256;

// The values of a float output holding at least `count` of them; false for any other output.
bool readFloats(ort::Value& value, size_t count, const float** values, size_t* size)
{
    const ort::Value::Shape shape = value.shape();
    // Only a lower bound is tested: a larger output passes, and *size then reports its full count,
    // so callers copy all of it.
    if (shape.elementType != ort::elementTypeOf<float>() || shape.elementCount < count)
        return false;
    *values = value.data<float>();
    *size = shape.elementCount;
    return true;
}

// 255 x sigmoid(v), rounded and clamped; NaN gives 0.
uchar maskLevel(float v)
{
    // A logit of 0 gives 127.5 + 0.5 = 128, exactly the level from which a pixel later counts as
    // subject.
    const float level = 255.0f * (1.0f / (1.0f + std::exp(-v))) + 0.5f;
    // NaN fails both comparisons and ends at 0, so it never reaches the conversion to uchar, which
    // is undefined for it.
    return level >= 255.0f ? 255 : (level > 0.0f ? uchar(level) : 0);
}

} // namespace

ort::Value Sam2Segmenter::Impl::inputTensor(const std::vector<float>& values, const std::vector<int64_t>& dimensions)
{
    // The tensor borrows the vector's storage, so the vector must outlive the run and must not be
    // resized before it. The const_cast only satisfies the signature.
    return ort::Value::tensor(ort::cpuMemory(), const_cast<float*>(values.data()), values.size(), dimensions);
}

std::vector<ort::Value> Sam2Segmenter::Impl::runGraph(const Graph& graph, const std::vector<ort::Value>& inputs)
{
    const std::vector<const char*> inputNames = ort::cstrs(graph.inputs);
    const std::vector<const char*> outputNames = ort::cstrs(graph.outputs);
    // Inputs are paired with names by position, so callers must push them in the graph's order.
    // The smaller count keeps the run within both arrays.
    return graph.session->run(inputNames.data(), inputs.data(), std::min(inputs.size(), inputNames.size()),
        outputNames.data(), outputNames.size());
}

void Sam2Segmenter::Impl::scalePrompt(
    const Sam2Prompt& prompt, QSize sourceSize, std::vector<float>* coords, std::vector<int32_t>* labels)
{
    // Each axis has its own factor because the frame was stretched to a square: in a 1920 x 1080
    // frame the point (960, 540) becomes (512, 512). Both sides of the size must be non-zero.
    const double sx = double(Sam2Constants::kImageSize) / sourceSize.width();
    const double sy = double(Sam2Constants::kImageSize) / sourceSize.height();
    coords->clear();
    // A point far off the frame (a caller's 1e300) is the largest float of its sign, NaN 0: the model
    // takes floats, and a double beyond them has no float conversion.
    for (const QPointF& point : prompt.points) {
        coords->push_back(finiteFloat(point.x() * sx));
        coords->push_back(finiteFloat(point.y() * sy));
    }
    labels->assign(prompt.labels.begin(), prompt.labels.end());
}

Sam2MaskResult Sam2Segmenter::Impl::runDecoder(const Sam2Embedding& embedding, const std::vector<float>& imageFeatures,
    const std::vector<float>& pointCoords, const std::vector<int32_t>& pointLabels, std::vector<float>* outMaskLogits,
    std::vector<float>* outObjectPointer, float* outScore) const
{
    Sam2MaskResult result;
    const Graph& decoder = graphs[MaskDecoder];
    std::vector<float> logits;
    int64_t height = 0;
    int64_t width = 0;
    // Output problems are collected here and reported after the loop, so that a missing mask can
    // be reported first.
    bool unexpected = false;
    try {
        const int64_t points = int64_t(pointLabels.size());
        std::vector<ort::Value> inputs;
        inputs.push_back(inputTensor(embedding.feats0, { 1, 32, 256, 256 }));
        inputs.push_back(inputTensor(embedding.feats1, { 1, 64, 128, 128 }));
        inputs.push_back(inputTensor(imageFeatures, { 1, 256, 64, 64 }));
        // There must be two coordinates per label: three labels need six floats for the shape { 1,
        // 1, 3, 2 }.
        inputs.push_back(inputTensor(pointCoords, { 1, 1, points, 2 }));
        inputs.push_back(ort::Value::tensor(
            ort::cpuMemory(), const_cast<int32_t*>(pointLabels.data()), pointLabels.size(), { 1, 1, points }));
        std::vector<ort::Value> outputs = runGraph(decoder, inputs);
        for (size_t i = 0; i < outputs.size(); ++i) {
            // The run was asked for the outputs in this same order, so index i names output i.
            // Names not handled below are ignored.
            const std::string& name = decoder.outputs[i];
            const float* values = nullptr;
            size_t count = 0;
            if (name == "high_res_mask") {
                const ort::Value::Shape shape = outputs[i].shape();
                if (shape.dimensions.size() >= 2) {
                    height = shape.dimensions[shape.dimensions.size() - 2];
                    width = shape.dimensions[shape.dimensions.size() - 1];
                }
                // The picture reads H x W logits, the memory encoder 1024 x 1024.
                size_t needed = height > 0 && width > 0 ? size_t(height) * size_t(width) : 1;
                // A 256 x 256 mask has 65,536 logits, enough for the picture; when the caller
                // wants the logits too, it is refused for having fewer than 1,048,576.
                if (outMaskLogits)
                    needed = std::max(needed, kMaskLogits);
                if (!readFloats(outputs[i], needed, &values, &count)) {
                    unexpected = true;
                    continue;
                }
                logits.assign(values, values + count);
            } else if (name == "iou") {
                if (readFloats(outputs[i], 1, &values, &count))
                    result.iou = values[0];
                else
                    unexpected = true;
            } else if (name == "object_score_logits") {
                if (!readFloats(outputs[i], 1, &values, &count)) {
                    unexpected = true;
                    continue;
                }
                if (outScore)
                    *outScore = values[0];
                result.objectAbsent = values[0] <= 0.0f; // NaN counts as present
            } else if (name == "object_pointer" && outObjectPointer) {
                if (readFloats(outputs[i], kObjectPointer, &values, &count))
                    outObjectPointer->assign(values, values + count);
                else
                    unexpected = true;
            }
        }
    } catch (const ort::Exception& e) {
        result.error = QStringLiteral("SAM2 decode failed: ") + e.message();
        return result;
    }
    // Height and width are still 0 when no output had the mask's name or its shape had fewer than
    // two dimensions.
    if (height < 1 || width < 1) {
        result.error = QStringLiteral("SAM2 decoder returned no mask");
        return result;
    }
    if (unexpected) {
        result.error = QStringLiteral("SAM2 decoder returned unexpected outputs");
        return result;
    }

    QImage picture(int(width), int(height), QImage::Format_Grayscale8);
    for (int y = 0; y < picture.height(); ++y) {
        uchar* row = picture.scanLine(y);
        // Rows are packed without padding in the logits, unlike image scan lines. Values beyond
        // the first height x width are not drawn.
        const float* v = logits.data() + size_t(y) * size_t(width);
        for (int x = 0; x < picture.width(); ++x)
            row[x] = maskLevel(v[x]);
    }
    const QSize size = embedding.sourceSize;
    // The grey levels are resized before the threshold, so the outline is interpolated between
    // model pixels instead of being enlarged as hard blocks.
    if (picture.size() != size)
        picture = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_Grayscale8);

    QImage mask(size, QImage::Format_Grayscale8);
    mask.fill(0);
    qint64 set = 0;
    // For an absent object the mask stays all 0 and the coverage 0, yet the result is still ok:
    // finding nothing is an answer, not a failure.
    if (!result.objectAbsent) {
        for (int y = 0; y < size.height(); ++y) {
            const uchar* in = picture.constScanLine(y);
            uchar* out = mask.scanLine(y);
            for (int x = 0; x < size.width(); ++x) {
                if (in[x] >= 128) {
                    out[x] = 255;
                    ++set;
                }
            }
        }
    }
    const qint64 pixels = qint64(size.width()) * size.height();
    result.mask = mask;
    // 518,400 set pixels in a 1920 x 1080 frame give 0.25.
    result.coverage = double(set) / double(pixels < 1 ? 1 : pixels);
    result.ok = true;
    // Handed over last, after the picture has been drawn from it. A failed decode leaves the
    // caller's logits untouched, although the pointer and score may already have been written.
    if (outMaskLogits)
        *outMaskLogits = std::move(logits);
    return result;
}

// Makes the checks the decoder step relies on: a loaded model, a positive frame size, which the
// point scaling divides by, and as many labels as points. Each failure returns early with its text
// and ok still false.
Sam2MaskResult Sam2Segmenter::segmentSeed(const Sam2Embedding& embedding, const Sam2Prompt& prompt)
{
    Sam2MaskResult result;
    if (!impl_->ensureLoaded()) {
        result.error = impl_->lastErrorText();
        return result;
    }
    if (!embedding.valid || embedding.sourceSize.width() <= 0 || embedding.sourceSize.height() <= 0) {
        result.error = QStringLiteral("SAM2 called without a valid embedding");
        return result;
    }
    if (prompt.points.isEmpty() || prompt.points.size() != prompt.labels.size()) {
        result.error = QStringLiteral("SAM2 needs at least one prompt point");
        return result;
    }
    std::vector<float> coords;
    std::vector<int32_t> labels;
    Impl::scalePrompt(prompt, embedding.sourceSize, &coords, &labels);
    // The three nulls ask for the mask alone, so a mask smaller than 1024 x 1024 is accepted.
    return impl_->runDecoder(embedding, embedding.feats2NoMem, coords, labels, nullptr, nullptr, nullptr);
}

std::unique_ptr<Sam2Segmenter::Track> Sam2Segmenter::newTrack()
{
    if (!impl_->ensureLoaded())
        return nullptr;
    // The track gets a plain pointer to the engine's record, which stays valid because the engine
    // is never destroyed.
    return std::unique_ptr<Track>(new Track(impl_.get()));
}

} // namespace ornik
