#pragma once

#include "ai/FaceLandmarker.h"
#include "ai/OrtSession.h"
#include "ai/OrtValue.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace ornik {

// The face engine's private record: the load, the two sessions, the constants of the model folder and
// the two per-frame steps. Included only by the engine's sources and its tests. Unguarded: one caller
// at a time (see FaceLandmarker).
class FaceLandmarker::Impl
{
public:
    // One face as a square crop in frame pixels, turned by `angle` radians from the frame's x axis
    // towards its y axis (clockwise on screen).
    struct Detection
    {
        double centerX = 0.0;
        double centerY = 0.0;
        double size = 0.0;
        double angle = 0.0;
    };
    // One decoded detector prediction, in detector-input pixels.
    struct Candidate
    {
        QRectF box;
        QPointF firstKeypoint;
        QPointF secondKeypoint;
        double score = 0.0;
    };
    // Where a frame lands in the square detector input.
    struct Letterbox
    {
        double scale = 1.0;
        int scaledWidth = 1;
        int scaledHeight = 1;
        int left = 0;
        int top = 0;
    };
    // One stride's four detector outputs, each holding at least the values decoding reads.
    struct StrideOutputs
    {
        const float* classes = nullptr;
        const float* objectness = nullptr;
        const float* boxes = nullptr;
        const float* keypoints = nullptr;
    };

    Impl();
    ~Impl();

    // The first face-model search path holding the three model files, or "".
    static QString resolveModelFolder();
    // Loads once after the runtime is bound; later calls return that result at once.
    bool ensureLoaded();
    // Reads "constants.json" of `folder` into the constants below. False with the last error set when
    // the file cannot be opened or holds unusable values; a file that is not a JSON object changes nothing.
    bool loadConstants(const QString& folder);

    // The detector step on an RGB888 image: at most maxFaces() crops, largest first. Empty with the last
    // error set when the model fails or breaks its output contract.
    QList<Detection> runDetector(const QImage& image);
    // The landmark step on an RGB888 image: the anchors of the face in `crop`; invalid (with the last
    // error set, `presence` 0) when the model fails, invalid with `presence` kept when the face is absent.
    FaceAnchors runLandmark(const QImage& image, const Detection& crop);

    // Pieces of the detector step.
    static Letterbox letterbox(int width, int height, int inputSize);
    // The 1 x 3 x S x S input: `image` resized into the letterbox, blue, green, red planes of byte values.
    void fillDetectorInput(const QImage& image, const Letterbox& box, std::vector<float>* input) const;
    // The four outputs of `stride` among `outputs` (named as detectorOutputs), checked for type and size.
    // False with the last error set when one is missing or too small.
    bool strideOutputs(std::vector<ort::Value>& outputs, int stride, StrideOutputs* found);
    // Appends the candidates of one stride whose score reaches the score threshold.
    void decodeStride(const StrideOutputs& outputs, int stride, QList<Candidate>* candidates) const;
    // The highest-scoring candidates that overlap no better one by more than the suppression threshold,
    // at most maxFaces(), best first.
    QList<Candidate> suppress(QList<Candidate> candidates) const;
    // The kept candidates as frame crops, largest first.
    QList<Detection> toDetections(const QList<Candidate>& kept, const Letterbox& box) const;

    // Pieces of the landmark step.
    // The 1 x 3 x L x L input: the crop sampled bilinearly (border pixels outside the frame), red, green,
    // blue planes of values 0 to 1.
    void fillLandmarkInput(const QImage& image, const Detection& crop, std::vector<float>* input) const;
    // Anchors from the four landmark outputs; invalid with the last error set when one is missing or too
    // small, invalid with `presence` set when the face is absent.
    FaceAnchors anchorsFromOutputs(std::vector<ort::Value>& outputs, const QImage& image, const Detection& crop);

    // Runs `session` on `input` (1 x 3 x side x side, not copied) under the first of `inputNames` (not
    // empty) and returns every output of `outputNames`. Throws ort::Exception.
    static std::vector<ort::Value> runSquareInput(ort::Session& session, const std::vector<std::string>& inputNames,
        const std::vector<std::string>& outputNames, std::vector<float>& input, int side);
    void releaseSessions();

    bool loaded = false;
    bool attempted = false; // the runtime was bound and a load ran; its result is final for the process
    QString lastError;
    QString modelFolder; // the result of the last resolution, also when empty

    std::unique_ptr<ort::Session> detector;
    std::unique_ptr<ort::Session> landmark;
    std::vector<std::string> detectorInputs;
    std::vector<std::string> detectorOutputs;
    std::vector<std::string> landmarkInputs;
    std::vector<std::string> landmarkOutputs;

    // From "constants.json".
    int detectorInputSize = 640;
    int landmarkInputSize = 192;
    QList<int> strides { 8, 16, 32 };
    double scoreThreshold = 0.4;
    double suppressionThreshold = 0.3;
    double cropScale = 1.5;
    double presenceThreshold = 0.5;

    // The input buffers, reused from frame to frame.
    std::vector<float> detectorInput;
    std::vector<float> landmarkInput;
};

} // namespace ornik
