// The landmark step of the face engine: the rotated crop, the mesh model and its reduction to anchors.
#include "ai/FaceLandmarkerImpl.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ornik {

namespace {

// Mesh indices of the points whose mean gives the face centre and whose spread gives its radii. 10
// and 152 also serve as forehead and chin.
constexpr std::array<int, 36> kFaceOval { 10, 338, 297, 332, 284, 251, 389, 356, 454, 323, 361, 288, 397, 365, 379,
    378, 400, 377, 152, 148, 176, 149, 150, 136, 172, 58, 132, 93, 234, 127, 162, 21, 54, 103, 67, 109 };
// Three values for each mesh point; only the first two, x and y, are read.
constexpr size_t kMeshValues = 468 * 3;
// Five x, y pairs: the centre, then four outer points that give the eye radius.
constexpr size_t kIrisValues = 5 * 2;
constexpr size_t kRightIrisValues = 2; // only its centre is read
const char* const kMeshOutput = "output_mesh_identity";
const char* const kLeftIrisOutput = "output_left_iris";
const char* const kRightIrisOutput = "output_right_iris";
const char* const kFaceFlagOutput = "conv_faceflag";

// The two pixels of one axis a bilinear sample reads, and the weight of the second.
struct Tap
{
    int first = 0;
    int second = 0;
    double weight = 0.0;
};

// Outside the picture the border pixel alone; a position that is not a number reads the first one.
Tap tap(double position, int extent)
{
    if (!(position >= 0.0))
        return {};
    if (position > extent - 1)
        return { extent - 1, extent - 1, 0.0 };
    // Position 10.25 reads pixels 10 and 11 with weight 0.25 on the second. Exactly on the last
    // pixel the second index is held at the edge, where its weight is 0.
    const int first = int(std::floor(position));
    return { first, std::min(first + 1, extent - 1), position - first };
}

// Frame pixel of the crop-relative offset (du, dv).
QPointF cropToFrame(const FaceLandmarker::Impl::Detection& crop, double du, double dv)
{
    // Turns the offset by the crop's angle, then moves it to the crop's centre. At a quarter turn,
    // offset (10, 0) lands 10 pixels below the centre, as y grows downwards.
    const double c = std::cos(crop.angle);
    const double s = std::sin(crop.angle);
    return QPointF(crop.centerX + du * c - dv * s, crop.centerY + du * s + dv * c);
}

// The output `name` when it is float32 with at least `count` values, else null.
const float* floatOutput(const std::vector<std::string>& names, std::vector<ort::Value>& outputs, const char* name,
    size_t count)
{
    // The position in `names` is the index in `outputs`, which holds because every output was
    // requested in that order.
    const auto found = std::find(names.begin(), names.end(), name);
    const size_t index = size_t(found - names.begin());
    if (found == names.end() || index >= outputs.size())
        return nullptr;
    const ort::Value::Shape shape = outputs[index].shape();
    if (shape.elementType != ort::elementTypeOf<float>() || shape.elementCount < count)
        return nullptr;
    return outputs[index].data<float>();
}

} // namespace

void FaceLandmarker::Impl::fillLandmarkInput(const QImage& image, const Detection& crop, std::vector<float>* input) const
{
    const int side = landmarkInputSize;
    const size_t plane = size_t(side) * size_t(side);
    // Resizing without clearing is enough, since the loops write every value.
    input->resize(3 * plane);
    const int width = image.width();
    const int height = image.height();
    for (int r = 0; r < side; ++r) {
        // Samples sit at the centres of the input pixels, hence the 0.5. With side 192 and a
        // 384-pixel crop, the rows run from -191 to +191 around the centre, in steps of 2.
        const double dv = ((r + 0.5) / side - 0.5) * crop.size;
        for (int c = 0; c < side; ++c) {
            const double du = ((c + 0.5) / side - 0.5) * crop.size;
            const QPointF at = cropToFrame(crop, du, dv);
            const Tap x = tap(at.x(), width);
            const Tap y = tap(at.y(), height);
            // The taps keep both rows and columns inside the picture, so a crop that hangs over
            // the frame's edge repeats the border pixels.
            const uchar* top = image.constScanLine(y.first);
            const uchar* bottom = image.constScanLine(y.second);
            const size_t offset = size_t(r) * size_t(side) + size_t(c);
            for (int channel = 0; channel < 3; ++channel) {
                // Bilinear blend: along x in the upper and the lower row, then between the two
                // rows. The offset of 3 bytes per pixel needs an RGB888 image.
                const double upper
                    = (1.0 - x.weight) * top[3 * x.first + channel] + x.weight * top[3 * x.second + channel];
                const double lower
                    = (1.0 - x.weight) * bottom[3 * x.first + channel] + x.weight * bottom[3 * x.second + channel];
                const double value = upper * (1.0 - y.weight) + lower * y.weight;
                (*input)[size_t(channel) * plane + offset] = float(value) / 255.0f;
            }
        }
    }
}

FaceAnchors FaceLandmarker::Impl::anchorsFromOutputs(
    std::vector<ort::Value>& outputs, const QImage& image, const Detection& crop)
{
    FaceAnchors anchors;
    const float* mesh = floatOutput(landmarkOutputs, outputs, kMeshOutput, kMeshValues);
    const float* leftIris = floatOutput(landmarkOutputs, outputs, kLeftIrisOutput, kIrisValues);
    const float* rightIris = floatOutput(landmarkOutputs, outputs, kRightIrisOutput, kRightIrisValues);
    const float* faceFlag = floatOutput(landmarkOutputs, outputs, kFaceFlagOutput, 1);
    if (!mesh || !leftIris || !rightIris || !faceFlag) {
        lastError = QStringLiteral("Face landmark model returned unexpected outputs");
        return anchors;
    }
    // The logistic function turns the raw flag into 0 to 1. A flag of 0 gives 0.5, which still
    // passes a threshold of 0.5, because only lower values are refused.
    const float presence = 1.0f / (1.0f + std::exp(-faceFlag[0]));
    // Stored before the threshold test, so a caller can read how close a refused face came.
    anchors.presence = presence;
    if (presence < presenceThreshold)
        return anchors;

    const double width = image.width();
    const double height = image.height();
    const double aspect = height / width; // frame-height units to frame-width units
    const double side = landmarkInputSize;
    const auto point = [&](const float* xy) {
        // Model points are in pixels of the landmark input: 96 of 192 is offset 0, the crop's
        // centre. The result is a fraction of the frame's width and height, the form `detect()`
        // expects back in `center`.
        const QPointF at = cropToFrame(crop, (xy[0] / side - 0.5) * crop.size, (xy[1] / side - 0.5) * crop.size);
        return QPointF(at.x() / width, at.y() / height);
    };
    const auto meshPoint = [&](int index) { return point(mesh + 3 * index); };

    anchors.nose = meshPoint(1);
    anchors.chin = meshPoint(152);
    anchors.forehead = meshPoint(10);
    anchors.mouthLeft = meshPoint(61);
    anchors.mouthRight = meshPoint(291);
    // Halfway between two mesh points, not a point of the mesh itself.
    anchors.mouth = (meshPoint(14) + meshPoint(13)) / 2.0;
    anchors.leftEye = point(leftIris);
    anchors.rightEye = point(rightIris);

    double radiusSum = 0.0;
    // Pair 0 is the centre, so the outer points start at 1. The radius is their mean distance from
    // it, in frame widths.
    for (int i = 1; i <= 4; ++i) {
        const QPointF outer = point(leftIris + 2 * i);
        radiusSum += std::hypot(outer.x() - anchors.leftEye.x(), (outer.y() - anchors.leftEye.y()) * aspect);
    }
    anchors.eyeRadius = 0.25 * radiusSum;
    // The tilt of the line between the eyes, 0 when they are level. Without `aspect` it would be
    // wrong on frames that are not square: differences of 0.1 and 0.1 at 1920 x 1080 are about 29
    // degrees, not 45.
    anchors.angle = std::atan2(
        (anchors.rightEye.y() - anchors.leftEye.y()) * aspect, anchors.rightEye.x() - anchors.leftEye.x());

    std::array<QPointF, kFaceOval.size()> oval;
    QPointF mean;
    for (size_t i = 0; i < oval.size(); ++i) {
        const QPointF at = meshPoint(kFaceOval[i]);
        // The oval is held in frame widths on both axes, so that turning it below does not distort
        // it.
        oval[i] = QPointF(at.x(), at.y() * aspect);
        mean += oval[i];
    }
    mean /= double(oval.size());
    const double c = std::cos(anchors.angle);
    const double s = std::sin(anchors.angle);
    for (const QPointF& at : oval) {
        const double dx = at.x() - mean.x();
        const double dy = at.y() - mean.y();
        // Each point is turned back by the face's angle. The largest distance along the eye line
        // is `rx`, the largest across it `ry`, so both hold for a tilted head.
        anchors.rx = std::max(anchors.rx, std::abs(c * dx + s * dy));
        anchors.ry = std::max(anchors.ry, std::abs(-s * dx + c * dy));
    }
    // Back to a fraction of the frame's height, like the other anchors; the radii stay in frame
    // widths.
    anchors.center = QPointF(mean.x(), mean.y() / aspect);
    // Set last, so the early returns above leave the face invalid.
    anchors.valid = true;
    return anchors;
}

FaceAnchors FaceLandmarker::Impl::runLandmark(const QImage& image, const Detection& crop)
{
    if (landmarkInputs.empty()) {
        lastError = QStringLiteral("Face landmarking failed: the landmark model takes no input");
        return {};
    }
    fillLandmarkInput(image, crop, &landmarkInput);
    try {
        // `outputs` must outlive the reading of the anchors, which uses pointers taken from these
        // values. Both steps are inside the `try`, so an `ort::Exception` from either ends as an
        // invalid face with an error text.
        std::vector<ort::Value> outputs
            = runSquareInput(*landmark, landmarkInputs, landmarkOutputs, landmarkInput, landmarkInputSize);
        return anchorsFromOutputs(outputs, image, crop);
    } catch (const ort::Exception& e) {
        lastError = QStringLiteral("Face landmarking failed: ") + e.message();
        return {};
    }
}

} // namespace ornik
