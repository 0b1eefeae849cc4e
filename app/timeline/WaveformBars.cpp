/*
 * Turns a list of levels into vertical bars, one per pixel column. Levels arrive through setPeaks
 * or, when a source object answers in C++, through updatePolish, which compares the current query
 * with the last one asked; both ways end in applyPeaks. That stores the levels and requests a
 * repaint, and updatePaintNode then reduces them to columns.
 */
#include "timeline/WaveformBars.h"

#include "timeline/FlatColorNode.h"
#include "timeline/WaveformPeaksSource.h"

#include <algorithm>
#include <cmath>

WaveformBars::WaveformBars(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
}

void WaveformBars::setPeaks(const QVariantList& peaks)
{
    if (source())
        return;
    applyPeaks(peaks);
}

void WaveformBars::setPeaksSource(QObject* source)
{
    if (sourceObject_ == source)
        return;
    sourceObject_ = source;
    // The cast gives null for an object without the interface; setPeaks then keeps working as if
    // no source were set.
    source_ = qobject_cast<WaveformPeaksSource*>(source);
    // Forgetting the last query makes the new source get asked even when path and range are
    // unchanged.
    asked_ = Query();
    emit peaksSourceChanged();
    queryChanged();
}

void WaveformBars::setPeaksPath(const QString& path) { setQueryField(query_.path, path); }
void WaveformBars::setPeaksStart(qreal seconds) { setQueryField(query_.startSeconds, seconds); }
void WaveformBars::setPeaksDuration(qreal seconds) { setQueryField(query_.durationSeconds, seconds); }
void WaveformBars::setPeaksRevision(int revision) { setQueryField(query_.revision, revision); }

void WaveformBars::queryChanged()
{
    // polish() runs updatePolish once before the next frame, so several properties changed
    // together cost one request.
    if (source())
        polish();
}

void WaveformBars::updatePolish()
{
    const WaveformPeaksSource* answering = source();
    if (!answering)
        return;
    Query query = query_;
    // Rounded up, while drawing rounds down: at width 100.4, 101 levels are asked for and spread
    // over 100 columns.
    query.buckets = int(std::ceil(width()));
    // The revision is not passed to the source, but as part of the query a new value gets the same
    // range asked for again, for instance after an empty answer.
    if (query == asked_)
        return;
    asked_ = query;
    const bool wanted = !query.path.isEmpty() && query.durationSeconds > 0 && query.buckets > 0;
    applyPeaks(wanted ? answering->waveformPeaksRange(query.path, query.startSeconds, query.durationSeconds,
                                                      query.buckets)
                      : QVariantList());
}

void WaveformBars::applyPeaks(const QVariantList& peaks)
{
    if (peaks == peaks_)
        return;
    peaks_ = peaks;
    levels_.resize(peaks.size());
    for (int i = 0; i < peaks.size(); ++i)
        levels_[i] = peaks.at(i).toFloat();
    update();
    emit peaksChanged();
}

void WaveformBars::setColor(const QColor& color)
{
    if (color == color_)
        return;
    color_ = color;
    update();
    emit colorChanged();
}

void WaveformBars::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
    // The height only scales the bars; the width decides how many levels are needed.
    if (newGeometry.width() != oldGeometry.width())
        queryChanged();
}

QSGNode* WaveformBars::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    const qsizetype n = levels_.size();
    const int columns = std::max(1, int(std::floor(width())));
    const float mid = float(height()) / 2;
    if (n == 0 || height() <= 0) {
        delete oldNode;
        return nullptr;
    }
    auto* node = static_cast<FlatColorNode*>(oldNode);
    if (!node)
        node = new FlatColorNode(color_);
    node->setColor(color_);

    // Columns with a bar first, then the vertices.
    QVector<float> amps;
    amps.reserve(columns);
    int bars = 0;
    for (int column = 0; column < columns; ++column) {
        // Integer bounds share out all levels without gaps. With 101 levels and 100 columns,
        // column 99 covers levels 99 and 100 and shows the larger.
        const qsizetype i0 = qsizetype(column) * n / columns;
        qsizetype i1 = qsizetype(column + 1) * n / columns;
        // With fewer levels than columns a range can be empty, so it takes one level: 2 levels
        // over 4 columns show as 0, 0, 1, 1.
        if (i1 <= i0)
            i1 = std::min(n, i0 + 1);
        float peak = 0;
        for (qsizetype i = i0; i < i1; ++i)
            peak = std::max(peak, levels_.at(i));
        // Half the bar's height: at height 100 a level of 1 gives 45, a bar 90 px tall. Levels
        // above 1 are capped at the item's edge.
        const float amp = std::min(peak * mid * 0.9f, mid);
        amps.append(amp);
        if (amp > 0.5f)
            ++bars;
    }
    // The buffer holds exactly the bars counted above, so the loop below must skip by the same 0.5
    // limit or it would write past the end or leave vertices unset.
    QSGGeometry::Point2D* p = node->resize(bars * 6);
    for (int column = 0; column < columns; ++column) {
        const float amp = amps.at(column);
        if (amp <= 0.5f)
            continue;
        const float left = float(column);
        const float right = left + 1;
        p[0].set(left, mid - amp);
        p[1].set(right, mid - amp);
        p[2].set(left, mid + amp);
        p[3].set(left, mid + amp);
        p[4].set(right, mid - amp);
        p[5].set(right, mid + amp);
        p += 6;
    }
    node->markGeometryChanged();
    return node;
}
