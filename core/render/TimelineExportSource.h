#pragma once

#include "audio/AudioMixer.h"
#include "render/ExportSource.h"
#include "render/FrameCompositor.h"
#include "render/PlanarFrameBlender.h"

namespace ornik {

struct Project;

// The export's own frame compositor and audio mixer over one project: frames composed at full project
// size with the default render options, sound from the timeline mix.
// Thread: pictures on the export's compose thread, sound on the export's audio thread. The project is not owned and stays alive and unchanged meanwhile.
class TimelineExportSource : public ExportSource
{
public:
    explicit TimelineExportSource(const ornik::Project& project);

    // Starts the GL runtime, so that it comes up while the first frame's pictures decode.
    void startUp() override;
    void setPlanarComposition(bool enabled) override;
    // A frame that is one opaque full-canvas video picture with nothing applied comes as its decoded
    // bytes in planar yuv420p, the encoder's usual form, without a GL pass. With planar composition on,
    // the scenes PlanarSceneClassifier accepts (a plain crossfade or the background under upright video
    // pictures in boxes and still pictures laid pixel for pixel, at any opacity) are composed in yuv420p
    // on the CPU (PlanarFrameBlender); any other frame is composed on the GPU.
    ExportFrame videoFrameAt(ornik::TimeUs timeUs) override;
    QImage frameAt(ornik::TimeUs timeUs) override;
    void mixAudio(ornik::TimeUs startUs, int frames, int sampleRate, float* out) override;

private:
    FrameCompositor compositor_;
    ornik::AudioMixer mixer_;
    // Set on the export thread before the first picture is asked for; read on the compose thread.
    bool planarComposition_ = false;
    // Compose thread only.
    PlanarFrameBlender blender_;
};

} // namespace ornik
