/*
 * Looks the preset up by its id, puts its style into a throwaway text clip, rasterizes the sample
 * for the card's area and paints the result onto a clear card. An unknown id fails the request,
 * while a raster without an image still succeeds with an empty card.
 */
#include "providers/TextStylePreviewImageProvider.h"

#include "providers/ImageProviderReply.h"

#include "model/Clip.h"
#include "model/TextPreset.h"
#include "render/TextRaster.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int kDefaultCardWidth = 240;
constexpr int kDefaultCardHeight = 108;
// Style lengths are pixels of a 1080-pixel-wide frame.
constexpr double kStyleReferenceWidth = 1080.0;

} // namespace

TextStylePreviewImageProvider::TextStylePreviewImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QImage TextStylePreviewImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    const auto& presets = ornik::textPresets();
    const auto preset = std::find_if(presets.begin(), presets.end(),
                                     [&id](const ornik::TextPreset& candidate) { return candidate.id == id; });
    if (preset == presets.end())
        return ImageProviderReply::fail(size);
    const ornik::TextStyle* style = &preset->style;
    const QString sample = preset->label.isEmpty() ? QString::fromUtf16(kSampleText) : preset->label;
    // Each side falls back separately: a request of 480 x 0 gives a card of 480 x 108.
    const int width = requestedSize.width() > 0 ? requestedSize.width() : kDefaultCardWidth;
    const int height = requestedSize.height() > 0 ? requestedSize.height() : kDefaultCardHeight;

    ornik::Clip clip;
    clip.type = ornik::ClipType::Text;
    clip.textStyle = *style;
    const int activeWord = style->accent.rule == ornik::WordAccentRule::Karaoke ? 1 : -1;
    // At the default width the scale is 240 / 1080, so a style length of 90 pixels becomes 20 on
    // the card.
    const ornik::TextRaster raster = ornik::rasterizeText(clip, sample, QRectF(0, 0, width, height),
                                            width / kStyleReferenceWidth, activeWord);

    QImage card(width, height, QImage::Format_ARGB32_Premultiplied);
    card.fill(Qt::transparent);
    if (!raster.image.isNull()) {
        QPainter painter(&card);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // The text area starts at 0, 0 of the card, so the raster's own position needs no offset.
        painter.drawImage(raster.rect.topLeft(), raster.image);
    }
    return ImageProviderReply::succeed(card, size);
}
