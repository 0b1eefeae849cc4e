/*
 * Gives tests a way into the process-wide FaceLandmarker: loadEngine() brings it up on a generated
 * model, and replaceSession() then swaps one of its two sessions for another graph. Both act on
 * the one shared instance, so a swapped session stays in place for later tests of the same
 * process.
 */
#pragma once

#include "ai/FaceLandmarker.h"
#include "ai/FaceLandmarkerImpl.h"
#include "ai/OrtRuntime.h"
#include "ai/OrtSessionOptions.h"

#include "FaceTestKit.h"
#include "OrtTestKit.h"

#include <QDir>
#include <QStandardPaths>

#include <memory>

// The face engine's private record, for the engine tests.
class FaceLandmarkerTestAccess
{
public:
    using Impl = ornik::FaceLandmarker::Impl;

    static Impl& impl() { return *ornik::FaceLandmarker::instance().impl_; }

    // Loads the engine on the real runtime and the default test model made in `folder`. "" when loaded.
    static QString loadEngine(const QString& folder)
    {
        QStandardPaths::setTestModeEnabled(true);
        if (OrtTestKit::realRuntimeFolder().isEmpty())
            return OrtTestKit::missingRuntimeText();
        // Both folders are set, and the model is written, before available() is asked for below.
        qputenv("ORNIK_ONNXRUNTIME_DIR", OrtTestKit::realRuntimeFolder().toLocal8Bit());
        qputenv("ORNIK_FACE_MODEL_DIR", folder.toLocal8Bit());
        const QString made = FaceTestKit::makeModelFolder(folder);
        if (!made.isEmpty())
            return made;
        return ornik::FaceLandmarker::instance().available() ? QString() : ornik::FaceLandmarker::instance().lastError();
    }

    // Replaces the detector (`detector` true) or landmark session by graph `kind`. "" when done.
    static QString replaceSession(bool detector, const QString& kind, const QString& folder)
    {
        const QString path = QDir(folder).filePath(kind + QStringLiteral(".onnx"));
        const QString error = FaceTestKit::putGraph(kind, path);
        if (!error.isEmpty())
            return error;
        try {
            ornik::ort::SessionOptions options;
            // The new session is built before the record is touched, so a graph that fails to load
            // leaves the old session and its names in place. The names are read through `session`,
            // which is null once moved, so the move has to come last.
            auto session = std::make_unique<ornik::ort::Session>(ornik::ort::env(), path.toUtf8().constData(), options);
            (detector ? impl().detectorInputs : impl().landmarkInputs) = ornik::ort::sessionNames(*session, true);
            (detector ? impl().detectorOutputs : impl().landmarkOutputs) = ornik::ort::sessionNames(*session, false);
            (detector ? impl().detector : impl().landmark) = std::move(session);
        } catch (const ornik::ort::Exception& e) {
            return e.message();
        }
        return {};
    }
};
