#pragma once

#include <QQuickImageProvider>

// "image://clippreview/<anything>": the clip preview player's newest frame from ClipPreviewImageStore,
// fitted inside a requested size; the id only makes the URL new.
//
// Threads: the GUI thread and Qt Quick's image loaders; keeps no state.
class ClipPreviewImageProvider : public QQuickImageProvider
{
public:
    ClipPreviewImageProvider();

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};
