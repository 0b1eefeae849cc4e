#include "render/TimelineExportSource.h"

namespace ornik {

TimelineExportSource::TimelineExportSource(const ornik::Project& project)
{
    compositor_.project = &project;
    mixer_.setProject(&project);
}

QImage TimelineExportSource::frameAt(ornik::TimeUs timeUs)
{
    return compositor_.compositeAt(timeUs);
}

void TimelineExportSource::mixAudio(ornik::TimeUs startUs, int frames, int sampleRate, float* out)
{
    mixer_.mix(startUs, frames, sampleRate, out);
}

} // namespace ornik
