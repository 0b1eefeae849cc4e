#pragma once

#include "media/Nv12Frame.h"
#include "model/TimeUs.h"

#include <QImage>

namespace ornik {

// One exported picture: a composed RGBA image, or, for a frame that is one decoded video picture
// shown as it is, that picture's 4:2:0 bytes, NV12 or planar (then `image` is null).
struct ExportFrame
{
    QImage image;
    Nv12Frame nv12;
};

// What an export reads from the timeline: the composed picture and the mixed sound at a time.
// Pictures are asked for one frame at a time, in timeline order, on one thread (the export's compose
// thread); sound in timeline order on another (the export's audio thread). The two may run at the
// same time.
class ExportSource
{
public:
    virtual ~ExportSource() = default;

    // Start-up work that may run while the first picture is composed: called once on the export
    // thread, after that picture was asked for and before the encoders open.
    virtual void startUp() {}

    // Whether composed pictures may come as planar yuv420p frames (the encoder takes that format):
    // called on the export thread before the first picture is asked for. Off until then.
    virtual void setPlanarComposition(bool enabled) { static_cast<void>(enabled); }

    // The picture at `timeUs`; by default frameAt() as an image.
    virtual ExportFrame videoFrameAt(ornik::TimeUs timeUs) { return {frameAt(timeUs), {}}; }

    // The frame at `timeUs`, ideally RGBA8888 at project size; a null image stands for black, other
    // formats and sizes are converted by the exporter.
    virtual QImage frameAt(ornik::TimeUs timeUs) = 0;

    // Adds `frames` interleaved stereo float frames (left, right) at `sampleRate`, beginning at
    // `startUs`, into `out`, which the exporter has zero-filled.
    virtual void mixAudio(ornik::TimeUs startUs, int frames, int sampleRate, float* out) = 0;
};

} // namespace ornik
