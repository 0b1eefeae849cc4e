#pragma once

#include <QQuickImageProvider>

// "image://textstyle/<preset id>": a card of a built-in text preset, its own sample text (the preset's
// label, or kSampleText for a preset without one) drawn by the text rasterizer on a transparent
// premultiplied image of the requested size (240 x 108 for each side not given) at card width / 1080.
//
// Threads: the GUI thread and Qt Quick's image loaders; keeps no state (the rasterizer guards its caches).
class TextStylePreviewImageProvider : public QQuickImageProvider
{
public:
    static constexpr char16_t kSampleText[] = u"Aa Title";

    TextStylePreviewImageProvider();

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};
