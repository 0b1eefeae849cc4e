// The detector step of the face engine: letterboxed input, per-stride decoding, suppression, crops.
#include "ai/FaceLandmarkerImpl.h"

#include <algorithm>
#include <cmath>

namespace ornik {

namespace {

// Values per grid cell of the class, objectness, box and keypoint outputs.
constexpr size_t kClassValues = 1;
constexpr size_t kBoxValues = 4;
constexpr size_t kKeypointValues = 10;

// Shared area over the area of the union, 0 to 1. Two 100 x 100 boxes shifted by 50 share 5000 of
// 15000, about 0.33, which is above the default suppression threshold of 0.3. Empty boxes leave at
// the first test, before the division.
double overlap(const QRectF& a, const QRectF& b)
{
    const QRectF shared = a.intersected(b);
    if (shared.width() <= 0.0 || shared.height() <= 0.0)
        return 0.0;
    const double sharedArea = shared.width() * shared.height();
    return sharedArea / (a.width() * a.height() + b.width() * b.height() - sharedArea);
}

} // namespace

// The smaller of the two ratios makes the whole frame fit. 1920 x 1080 into 640 gives scale 1/3, a
// 640 x 360 picture, left 0 and top 140.
FaceLandmarker::Impl::Letterbox FaceLandmarker::Impl::letterbox(int width, int height, int inputSize)
{
    Letterbox box;
    box.scale = std::min(double(inputSize) / height, double(inputSize) / width);
    // A very thin frame would round to nothing: 5000 x 1 into 640 scales its height to 0.128, so
    // one pixel is kept.
    box.scaledWidth = std::max(1, int(std::lround(width * box.scale)));
    box.scaledHeight = std::max(1, int(std::lround(height * box.scale)));
    box.left = (inputSize - box.scaledWidth) / 2;
    box.top = (inputSize - box.scaledHeight) / 2;
    return box;
}

void FaceLandmarker::Impl::fillDetectorInput(const QImage& image, const Letterbox& box, std::vector<float>* input) const
{
    const size_t side = size_t(detectorInputSize);
    const size_t plane = side * side;
    // The buffer still holds the last frame, so it is zeroed in full; the bars around the picture
    // are never written below.
    input->assign(3 * plane, 0.0f);
    // The letterbox already holds the right proportions, so the size is taken as it is. Smooth
    // scaling may return another pixel format, and the loop reads three bytes per pixel.
    const QImage scaled = image.scaled(box.scaledWidth, box.scaledHeight, Qt::IgnoreAspectRatio,
                                   Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_RGB888);
    float* blue = input->data();
    float* green = blue + plane;
    float* red = green + plane;
    for (int y = 0; y < scaled.height(); ++y) {
        const uchar* pixels = scaled.constScanLine(y);
        const size_t row = size_t(box.top + y) * side + size_t(box.left);
        for (int x = 0; x < scaled.width(); ++x) {
            red[row + size_t(x)] = pixels[3 * x];
            green[row + size_t(x)] = pixels[3 * x + 1];
            blue[row + size_t(x)] = pixels[3 * x + 2];
        }
    }
}

bool FaceLandmarker::Impl::strideOutputs(std::vector<ort::Value>& outputs, int stride, StrideOutputs* found)
{
    const std::string suffix = std::to_string(stride);
    // Cells of the square grid at this stride: 640 / 8 = 80 per side, 6400 in all, so the box
    // output needs 25600 values and the keypoint output 64000.
    const size_t cells = size_t(detectorInputSize / stride) * size_t(detectorInputSize / stride);
    struct Wanted
    {
        std::string name;
        size_t count;
        const float** target;
    };
    const Wanted wanted[] = {
        { "cls_" + suffix, kClassValues * cells, &found->classes },
        { "obj_" + suffix, kClassValues * cells, &found->objectness },
        { "bbox_" + suffix, kBoxValues * cells, &found->boxes },
        { "kps_" + suffix, kKeypointValues * cells, &found->keypoints },
    };
    std::vector<ort::Value*> values;
    // Outputs are matched by name, since their position in the model is not fixed here. An index
    // past the returned values counts as missing.
    for (const Wanted& output : wanted) {
        const auto name = std::find(detectorOutputs.begin(), detectorOutputs.end(), output.name);
        const size_t index = size_t(name - detectorOutputs.begin());
        if (name == detectorOutputs.end() || index >= outputs.size()) {
            lastError = QStringLiteral("Face detector is missing the stride-%1 outputs").arg(stride);
            return false;
        }
        values.push_back(&outputs[index]);
    }
    for (size_t i = 0; i < values.size(); ++i) {
        const ort::Value::Shape shape = values[i]->shape();
        // More values than needed are accepted; fewer would let `decodeStride()` read past the
        // end.
        if (shape.elementType != ort::elementTypeOf<float>() || shape.elementCount < wanted[i].count) {
            lastError = QStringLiteral("Face detector outputs for stride %1 are too small").arg(stride);
            return false;
        }
        *wanted[i].target = values[i]->data<float>();
    }
    return true;
}

// Box centres and keypoints are offsets from the cell's corner in cells, and box sizes are
// logarithms of cells. With 80 cells per side at stride 8, cell 165 is row 2, column 5; box values
// 0.5, 0.5, 0, 0 give the centre (44, 20) and a size of 8 x 8.
void FaceLandmarker::Impl::decodeStride(const StrideOutputs& outputs, int stride, QList<Candidate>* candidates) const
{
    const int cellsPerSide = detectorInputSize / stride;
    const size_t cells = size_t(cellsPerSide) * size_t(cellsPerSide);
    const float step = float(stride);
    for (size_t i = 0; i < cells; ++i) {
        const float classValue = std::clamp(outputs.classes[i], 0.0f, 1.0f);
        const float objectness = std::clamp(outputs.objectness[i], 0.0f, 1.0f);
        // The geometric mean, so both values must be fairly high: 0.9 and 0.4 give 0.6, while a
        // zero in either gives 0.
        const double score = std::sqrt(double(classValue) * double(objectness));
        if (!(score >= scoreThreshold)) // also skips a score that is not a number
            continue;
        const float row = float(i / size_t(cellsPerSide));
        const float column = float(i % size_t(cellsPerSide));
        const float* box = outputs.boxes + kBoxValues * i;
        const float centerX = (box[0] + column) * step;
        const float centerY = (box[1] + row) * step;
        const float width = std::exp(box[2]) * step;
        const float height = std::exp(box[3]) * step;
        const float* keypoints = outputs.keypoints + kKeypointValues * i;
        Candidate candidate;
        candidate.box = QRectF(double(centerX) - double(width) / 2.0, double(centerY) - double(height) / 2.0,
            double(width), double(height));
        candidate.firstKeypoint = QPointF((keypoints[0] + column) * step, (keypoints[1] + row) * step);
        candidate.secondKeypoint = QPointF((keypoints[2] + column) * step, (keypoints[3] + row) * step);
        candidate.score = score;
        candidates->append(candidate);
    }
}

QList<FaceLandmarker::Impl::Candidate> FaceLandmarker::Impl::suppress(QList<Candidate> candidates) const
{
    // The greedy pass below relies on best-first order: a box is compared only with better ones
    // already kept. Equal scores stay in the order of strides and cells.
    std::stable_sort(candidates.begin(), candidates.end(),
        [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
    QList<Candidate> kept;
    for (const Candidate& candidate : candidates) {
        if (kept.size() >= maxFaces())
            break;
        const bool separate = std::all_of(kept.begin(), kept.end(),
            [&](const Candidate& other) { return overlap(other.box, candidate.box) <= suppressionThreshold; });
        if (separate)
            kept.append(candidate);
    }
    return kept;
}

QList<FaceLandmarker::Impl::Detection> FaceLandmarker::Impl::toDetections(
    const QList<Candidate>& kept, const Letterbox& box) const
{
    // Undoes the letterbox: padding off first, then the scale. In the 1920 x 1080 example, input
    // point (320, 320) becomes (320, 180) and then frame pixel (960, 540).
    const QPointF padding(box.left, box.top);
    QList<Detection> detections;
    for (const Candidate& candidate : kept) {
        const QPointF center = (candidate.box.center() - padding) / box.scale;
        const QPointF first = (candidate.firstKeypoint - padding) / box.scale;
        const QPointF second = (candidate.secondKeypoint - padding) / box.scale;
        Detection detection;
        detection.centerX = center.x();
        detection.centerY = center.y();
        // The longer side makes the crop square, and `cropScale` adds a margin: a 120 x 150 box at
        // scale 1/3 and margin 1.5 gives 150 x 3 x 1.5 = 675 frame pixels.
        detection.size = std::max(candidate.box.width(), candidate.box.height()) / box.scale * cropScale;
        // The tilt of the line from the first keypoint to the second; 0 when the second lies level
        // to the right.
        detection.angle = std::atan2(second.y() - first.y(), second.x() - first.x());
        detections.append(detection);
    }
    // Largest first, so `detect()` hands its remaining slots to the bigger faces.
    std::stable_sort(detections.begin(), detections.end(),
        [](const Detection& a, const Detection& b) { return a.size > b.size; });
    return detections;
}

QList<FaceLandmarker::Impl::Detection> FaceLandmarker::Impl::runDetector(const QImage& image)
{
    // `runSquareInput()` takes the first input name, which an empty list does not have.
    if (detectorInputs.empty()) {
        lastError = QStringLiteral("Face detection failed: the detector takes no input");
        return {};
    }
    const Letterbox box = letterbox(image.width(), image.height(), detectorInputSize);
    fillDetectorInput(image, box, &detectorInput);
    QList<Candidate> candidates;
    try {
        std::vector<ort::Value> outputs
            = runSquareInput(*detector, detectorInputs, detectorOutputs, detectorInput, detectorInputSize);
        for (int stride : strides) {
            StrideOutputs found;
            // One bad stride discards the candidates of the earlier ones too, so a partial result
            // is never taken for a full search.
            if (!strideOutputs(outputs, stride, &found))
                return {};
            decodeStride(found, stride, &candidates);
        }
    } catch (const ort::Exception& e) {
        lastError = QStringLiteral("Face detection failed: ") + e.message();
        return {};
    }
    // Suppression runs once over the candidates of all strides, so a face found at two strides is
    // kept once. The letterbox must be the one that filled the input, or the crops would land
    // elsewhere in the frame.
    return toDetections(suppress(candidates), box);
}

} // namespace ornik
