#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

// The tiny face model of the engine tests (make_face_graph.py): a detector that finds bright 32 x 32
// squares drawn on stride-32 cells of a 640 x 640 frame, and a landmark model with a fixed mesh whose face
// presence follows the crop's brightness.
namespace FaceTestKit {

// Puts graph `kind` ("face-detector", "face-landmark-no-flag", ...) at `target`, replacing it. "" when
// done, else what failed.
QString putGraph(const QString& kind, const QString& target);

// Fills `folder` with "constants.json" (`constants`), the detector of `detectorKind` and the landmark
// model of `landmarkKind`. "" when done, else what failed.
QString makeModelFolder(const QString& folder, const QByteArray& constants = "{}",
    const QString& detectorKind = QStringLiteral("face-detector"),
    const QString& landmarkKind = QStringLiteral("face-landmark"));

// A face of the test frame: a 32 x 32 square on grid cell (row, column) of stride 32. The detector finds
// it when `red` is 255 and makes its box the larger the higher `green` is; blue is always 255.
struct Square
{
    int row = 0;
    int column = 0;
    int green = 128;
    int red = 255;
};
constexpr int kFrameSide = 640;
constexpr int kCell = 32;

// A black 640 x 640 RGB888 frame with `squares`.
QImage frame(const QList<Square>& squares);

} // namespace FaceTestKit
