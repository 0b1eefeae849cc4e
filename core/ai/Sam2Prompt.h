#pragma once

#include <QList>
#include <QPointF>

namespace ornik {

// Prompt points of the cut-out engine, in pixels of the encoded frame (x right, y down), one label per
// point: 1 on the subject, 0 to exclude, -1 for the tracking step's placeholder.
struct Sam2Prompt
{
    QList<QPointF> points;
    QList<int> labels;
};

} // namespace ornik
