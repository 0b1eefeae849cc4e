#pragma once

#include "ai/OrtRuntime.h"
#include "ai/Sam2SegmenterImpl.h"
#include "ai/Sam2TrackState.h"

// The cut-out engine's private record and a track's state, for the engine tests.
class Sam2SegmenterTestAccess
{
public:
    static ornik::Sam2Segmenter::Impl& impl() { return *ornik::Sam2Segmenter::instance()->impl_; }
    static ornik::Sam2Segmenter::Track::State& state(ornik::Sam2Segmenter::Track& track) { return *track.state_; }

    // Replaces the loaded graph `index` by the model at `path`. "" when done, else the runtime's text.
    static QString replaceGraph(ornik::Sam2Segmenter::Impl::GraphIndex index, const QString& path)
    {
        try {
            ornik::Sam2Segmenter::Impl::Graph& graph = impl().graphs[index];
            ornik::ort::SessionOptions options;
            graph.session
                = std::make_unique<ornik::ort::Session>(ornik::ort::env(), path.toUtf8().constData(), options);
            graph.inputs = ornik::ort::sessionNames(*graph.session, true);
            graph.outputs = ornik::ort::sessionNames(*graph.session, false);
        } catch (const ornik::ort::Exception& e) {
            return e.message();
        }
        return {};
    }
};
