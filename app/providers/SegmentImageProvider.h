#pragma once

#include <QQuickImageProvider>

// "image://segment/frame[?...]" and "image://segment/mask[?...]": the cut-out session's pictures from
// SegmentImageStore, fitted inside a requested size; no mask is answered by a clear pixel. The query
// (a revision) only makes the URL new.
//
// Threads: the GUI thread and Qt Quick's image loaders; keeps no state.
class SegmentImageProvider : public QQuickImageProvider
{
public:
    SegmentImageProvider();

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};
