#pragma once

// Layout rules of the controller's canvas and layout commands, shared with the clip-creating commands;
// declared here so that tests reach them. Every length is in project pixels.

#include "model/Clip.h"

#include <QVariantMap>

namespace ornik {

// Replaces the x, y, width and height tracks with one key at 0 each, switched on; width and height
// below 1 (or NaN) are written as 1. Opacity and rotation stay.
void setClipLayoutPixels(Clip& clip, double x, double y, double width, double height);

// The box a new clip of its type gets on the canvas, at x = 0. `aspect` (width / height) matters only
// for shapes; 0.01 or less means 1.6.
void applyDefaultVisualLayout(Clip& clip, int canvasWidth, int canvasHeight, double aspect);

// The asset row's picture ("width", "height", "rotationDegrees"), fitted into the canvas with its aspect
// kept, at the top-left corner; the whole canvas when the row has no picture size.
void applyAssetLayout(Clip& clip, const QVariantMap& asset, int canvasWidth, int canvasHeight);

} // namespace ornik
