#pragma once

#include "render/GpuItem.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>

namespace ornik {

// One frame to draw: canvas, background and items bottom first. Built by the frame compositor and drawn
// by the GPU compositor, possibly on another thread; a plain value of implicitly shared members.
struct GpuScene
{
    QSize canvasSize{-1, -1};
    QColor backgroundColor = QColor(Qt::black); // an invalid colour also means black
    bool backgroundBlur = false;
    double backgroundBlurRadius = 20.0; // canvas pixels
    QImage backgroundImage; // source picture of the blurred background
    QList<GpuItem> items;

    bool operator==(const GpuScene&) const = default;
};

} // namespace ornik
