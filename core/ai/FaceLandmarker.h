#pragma once

#include "render/FaceTrack.h"

#include <QImage>
#include <QList>
#include <QString>

#include <memory>

class FaceLandmarkerTestAccess;

namespace ornik {

// The process-wide face engine: a face detector and a face-mesh landmark model (with iris points) run
// through ONNX Runtime, turning a video frame into at most `maxFaces()` face slots.
//
// The model folder is the first face-model search path holding "constants.json", "face_detector.onnx"
// and "face_landmark.onnx". A missing folder or runtime is looked for again on the next call; once the
// runtime is bound, the first load's result is final for the process.
//
// Threads: no lock. Used by one job at a time on one worker thread; `modelPresent()` touches no engine
// state and may be called from any thread meanwhile.
class FaceLandmarker
{
public:
    class Impl;

    // The engine, created on the first call (thread-safe) and never destroyed.
    static FaceLandmarker& instance();

    // Loads on the first call that finds the model and the runtime; reports whether both models are loaded.
    bool available();
    // A model folder resolves, and which one ("" without one). Load nothing and set no error.
    static bool modelPresent();
    static QString modelFolder();
    // The last failure text ("" until the first failure); a success never clears it.
    QString lastError() const;
    static int maxFaces() { return 4; }

    // The face slots of `frame` (any format), at most maxFaces(). `previous` is the previous frame's
    // result of the same clip, or null (or empty) for the first frame; slot i continues slot i of
    // `previous`. Empty for a null frame or an engine that cannot load. Failures of a model run leave
    // invalid slots or no fresh faces and the text in lastError().
    QList<FaceAnchors> detect(const QImage& frame, const QList<FaceAnchors>* previous);

private:
    friend class ::FaceLandmarkerTestAccess;

    FaceLandmarker();
    ~FaceLandmarker();
    FaceLandmarker(const FaceLandmarker&) = delete;
    FaceLandmarker& operator=(const FaceLandmarker&) = delete;

    std::unique_ptr<Impl> impl_;
};

} // namespace ornik
