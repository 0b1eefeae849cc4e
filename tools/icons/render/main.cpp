// Renders SVG icons into 48 x 48 white masks: 8-bit RGBA PNGs whose shape lives in the alpha channel.
//
//   render-icon-masks <output folder> <svg file>...
//
// Each output is named after its SVG ("trash-2.svg" -> "trash-2.png"). "currentColor" is replaced by
// white before rendering (the renderer paints it black otherwise); the result is converted to straight
// alpha and every colour channel set to 255, so the files carry no colour of their own.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

namespace {

constexpr int kMaskSize = 48;

bool renderMask(const QString& svgPath, const QString& pngPath, QString* error)
{
    QFile file(svgPath);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(svgPath, file.errorString());
        return false;
    }
    QByteArray svg = file.readAll();
    svg.replace("currentColor", "#ffffff");
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) {
        *error = QStringLiteral("not a valid SVG: %1").arg(svgPath);
        return false;
    }
    QImage image(kMaskSize, kMaskSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, kMaskSize, kMaskSize));
    }
    QImage mask = image.convertToFormat(QImage::Format_RGBA8888);
    for (int y = 0; y < mask.height(); ++y) {
        uchar* pixel = mask.scanLine(y);
        for (int x = 0; x < mask.width(); ++x, pixel += 4)
            pixel[0] = pixel[1] = pixel[2] = 255;
    }
    bool visible = false;
    for (int y = 0; y < mask.height() && !visible; ++y)
        for (int x = 0; x < mask.width() && !visible; ++x)
            visible = qAlpha(mask.pixel(x, y)) > 0;
    if (!visible) {
        *error = QStringLiteral("renders empty: %1").arg(svgPath);
        return false;
    }
    if (!mask.save(pngPath, "PNG")) {
        *error = QStringLiteral("cannot write %1").arg(pngPath);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() < 3) {
        err << "usage: render-icon-masks <output folder> <svg file>...\n";
        return 2;
    }
    const QDir out(args.at(1));
    if (!out.exists()) {
        err << "no such folder: " << args.at(1) << "\n";
        return 2;
    }
    for (qsizetype i = 2; i < args.size(); ++i) {
        const QString svgPath = args.at(i);
        QString error;
        if (!renderMask(svgPath, out.filePath(QFileInfo(svgPath).completeBaseName() + ".png"), &error)) {
            err << error << "\n";
            return 1;
        }
    }
    return 0;
}
