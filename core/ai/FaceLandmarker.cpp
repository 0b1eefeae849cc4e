/*
 * Turns one video frame into a list of face slots, following known faces from frame to frame and
 * searching for new ones only when needed. A valid previous face gives a crop that goes straight
 * to the landmark step; when a slot is lost or there is none to follow, the detector supplies
 * fresh crops. The load state, the error text and both model steps live in one `Impl`, and
 * `detect()` loads it before use.
 */
#include "ai/FaceLandmarker.h"

#include "ai/FaceLandmarkerImpl.h"

#include <algorithm>
#include <cmath>

namespace ornik {

FaceLandmarker& FaceLandmarker::instance()
{
    static FaceLandmarker* engine = new FaceLandmarker; // never destroyed: sessions outlive static teardown
    return *engine;
}

FaceLandmarker::FaceLandmarker()
    : impl_(std::make_unique<Impl>())
{
}

FaceLandmarker::~FaceLandmarker() = default;

bool FaceLandmarker::available()
{
    return impl_->ensureLoaded();
}

QString FaceLandmarker::modelFolder()
{
    return Impl::resolveModelFolder();
}

bool FaceLandmarker::modelPresent()
{
    return !Impl::resolveModelFolder().isEmpty();
}

QString FaceLandmarker::lastError() const
{
    return impl_->lastError;
}

QList<FaceAnchors> FaceLandmarker::detect(const QImage& frame, const QList<FaceAnchors>* previous)
{
    if (!impl_->ensureLoaded() || frame.isNull())
        return {};
    const QImage image = frame.convertToFormat(QImage::Format_RGB888);
    const double width = image.width();
    const double aspect = double(image.height()) / width;

    // Tracking: a crop around each previous face, re-fitted from its anchors.
    QList<FaceAnchors> faceSlots;
    QList<QPointF> lastCenters;
    if (previous) {
        for (const FaceAnchors& face : *previous) {
            lastCenters.append(face.center);
            if (!face.valid) {
                // An empty slot keeps its place, so index i still matches `lastCenters` and the
                // caller's list.
                faceSlots.append(FaceAnchors());
                continue;
            }
            Impl::Detection crop;
            crop.centerX = face.center.x() * width;
            crop.centerY = face.center.y() * image.height();
            // The radii are in units of the frame width, hence `width` for both. Radii 0.10 and
            // 0.14, scale 1.5 and a width of 1920 give 2 x 0.14 x 1.5 x 1920 = 806.4 pixels.
            crop.size = 2.0 * std::max(face.rx, face.ry) * impl_->cropScale * width;
            crop.angle = face.angle;
            faceSlots.append(impl_->runLandmark(image, crop));
        }
    }
    // `all_of` is true for an empty list, so without the first test a first frame would never
    // reach the detector.
    const bool allTracked
        = !faceSlots.isEmpty() && std::all_of(faceSlots.begin(), faceSlots.end(), [](const FaceAnchors& face) { return face.valid; });

    if (!allTracked) {
        QList<FaceAnchors> fresh;
        for (const Impl::Detection& detection : impl_->runDetector(image)) {
            const FaceAnchors face = impl_->runLandmark(image, detection);
            if (face.valid)
                fresh.append(face);
        }
        // A lost or empty slot takes the fresh face nearest to its last centre, however far.
        for (qsizetype i = 0; i < faceSlots.size() && !fresh.isEmpty(); ++i) {
            if (faceSlots[i].valid)
                continue;
            qsizetype nearest = 0;
            double nearestDistance = INFINITY;
            for (qsizetype j = 0; j < fresh.size(); ++j) {
                const QPointF delta = fresh[j].center - lastCenters[i];
                const double distance = std::hypot(delta.x(), delta.y() * aspect);
                if (distance < nearestDistance) {
                    nearest = j;
                    nearestDistance = distance;
                }
            }
            // Taking the face out of `fresh` keeps it from filling a second slot.
            faceSlots[i] = fresh.takeAt(nearest);
        }
        for (const FaceAnchors& face : fresh) {
            if (faceSlots.size() >= maxFaces())
                break;
            faceSlots.append(face);
        }
    }
    while (faceSlots.size() > maxFaces())
        faceSlots.removeLast();
    return faceSlots;
}

} // namespace ornik
