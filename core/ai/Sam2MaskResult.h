#pragma once

#include <QImage>
#include <QString>

namespace ornik {

// The cut-out engine's mask of one frame, at the encoded frame's size: 8-bit grey, every pixel 0 or 255.
struct Sam2MaskResult
{
    QImage mask;
    double coverage = 0.0; // share of 255 pixels, 0 to 1
    float iou = 0.0f; // the model's own quality estimate, for information
    bool objectAbsent = false; // the object score was 0 or less: the mask is all 0
    bool ok = false; // a mask was made (and, when tracking, stored in the track's memory)
    QString error; // why not `ok`
};

} // namespace ornik
