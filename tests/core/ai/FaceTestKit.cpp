/*
 * Writes the files of the face model and draws the frames its detector is run on.
 * makeModelFolder() puts each graph in place through putGraph(), which copies it from the shared
 * graphs of OrtTestKit.
 */
#include "FaceTestKit.h"

#include "OrtTestKit.h"

#include <QDir>
#include <QFile>

namespace FaceTestKit {

QString putGraph(const QString& kind, const QString& target)
{
    QString error;
    const QString source = OrtTestKit::graph(QStringLiteral(ORNIK_TEST_FACE_GRAPH_SCRIPT), kind, &error);
    if (source.isEmpty())
        return error;
    // QFile::copy() does not overwrite, so an earlier graph at `target` has to go first.
    QFile::remove(target);
    return QFile::copy(source, target) ? QString() : QStringLiteral("cannot copy %1 to %2").arg(source, target);
}

QString makeModelFolder(
    const QString& folder, const QByteArray& constants, const QString& detectorKind, const QString& landmarkKind)
{
    const QDir dir(folder);
    if (!OrtTestKit::writeFile(dir.filePath(QStringLiteral("constants.json")), constants))
        return QStringLiteral("cannot write constants.json in %1").arg(folder);
    const QString error = putGraph(detectorKind, dir.filePath(QStringLiteral("face_detector.onnx")));
    // The landmark model is attempted only once the detector is in place, so the text returned is
    // that of the first failure.
    return error.isEmpty() ? putGraph(landmarkKind, dir.filePath(QStringLiteral("face_landmark.onnx"))) : error;
}

QImage frame(const QList<Square>& squares)
{
    QImage image(kFrameSide, kFrameSide, QImage::Format_RGB888);
    image.fill(Qt::black);
    for (const Square& square : squares) {
        for (int y = square.row * kCell; y < (square.row + 1) * kCell; ++y) {
            uchar* line = image.scanLine(y);
            for (int x = square.column * kCell; x < (square.column + 1) * kCell; ++x) {
                line[3 * x] = uchar(square.red);
                line[3 * x + 1] = uchar(square.green);
                line[3 * x + 2] = 255;
            }
        }
    }
    return image;
}

} // namespace FaceTestKit
