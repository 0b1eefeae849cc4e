#pragma once

#include <QQuickImageProvider>

// "image://ornik/<encoded path>[?frame=F&count=N]": an image file or Qt resource by path, whole or one
// tile of a strip of N equal tiles, scaled to cover a requested size. The path is percent-encoded
// UTF-8 ("/" and "?" included), so a question mark of a file name is never read as the query.
// Resource paths begin ":/" or "qrc:". Loads the file on every request; keeps no state.
//
// Threads: the GUI thread and Qt Quick's image loaders, several requests at once.
class OrnikImageProvider : public QQuickImageProvider
{
public:
    OrnikImageProvider();

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};
