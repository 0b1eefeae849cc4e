#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class QImageReader;

namespace ornik {

// Photos and pictures read upright (their EXIF orientation applied). One larger than Qt's image
// allocation limit (a 48-megapixel phone photo, a panorama) is decoded at a reduced size where its
// format can (JPEG and PNG scale while decoding), fitted into the box it is read for.
namespace StillImage {

// The picture at `path`, upright; reduced to fit into `box` while decoding when its whole size would
// pass the allocation limit (an empty box stands for 8192 x 8192). Null when it does not read.
QImage read(const QString& path, QSize box);

// Whether `reader`'s picture can be read: its whole size within the allocation limit, or its format
// reduces it while decoding.
bool fitsMemory(QImageReader& reader);

} // namespace StillImage

} // namespace ornik
