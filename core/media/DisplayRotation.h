#pragma once

#include <QSize>
#include <QtGlobal>

struct AVStream;

namespace ornik {

// The turn a stream's display matrix asks for before its pictures are shown (phones store portrait
// video as landscape frames with such a matrix), and the turning of decoded pictures by it.

// Clockwise degrees 0..359 of the stream's display matrix; 0 without one.
int displayRotationDegrees(const AVStream* stream);

// The display rotation as a whole number of clockwise quarter turns, 0..3: a matrix angle is taken to
// the nearest quarter turn, since pictures are only ever turned by those.
int displayQuarterTurns(int clockwiseDegrees);

// `size` as shown after `quarterTurns` clockwise quarter turns: sides swapped for an odd count.
QSize turnedSize(QSize size, int quarterTurns);

// Copies a `width` x `height` plane of `bytesPerPixel` (1, 2 or 4) byte pixels turned clockwise by
// `quarterTurns` (1..3) into `target`, whose rows are `targetStride` bytes apart and which holds the
// turned plane (height x width for an odd count). The two planes must not overlap.
void turnPlane(const uchar* source, qsizetype sourceStride, int width, int height, int bytesPerPixel, uchar* target,
               qsizetype targetStride, int quarterTurns);

} // namespace ornik
