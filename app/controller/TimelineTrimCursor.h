#pragma once

#include <QCursor>

// The pointer shown over a clip's trim handle: a 22 pixel wide picture, `height` clamped to 18..160
// pixels tall, with a dark bar and an arrow pointing into the clip, outlined in white. side < 0: the
// left handle (bar at x 14, arrow pointing right); otherwise the right handle (bar at x 7, arrow
// pointing left). The hot spot is on the bar at half the height. GUI thread.
QCursor timelineTrimCursor(int side, int height);
