#pragma once

#include <QColor>
#include <QQuickItem>
#include <QPointer>
#include <QVariantList>

class WaveformPeaksSource;

// A waveform slice: one bar per whole pixel column, centred on the middle line, as tall as the largest
// level (0..1) of the peaks that fall into that column times 90 % of the height; bars under a pixel
// tall are left out. All bars are one scene-graph node.
//
// The peaks are set, or, with a `peaksSource` that answers in C++ (a WaveformPeaksSource: the
// controller), asked of it for `peaksPath` from `peaksStart` for `peaksDuration` seconds, one level
// per whole pixel of the width, again when one of these or `peaksRevision` changes (once per frame,
// before it is drawn); then `sourceAnswers` holds and setting `peaks` has no effect. An empty path or
// duration gives no peaks.
class WaveformBars : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(QVariantList peaks READ peaks WRITE setPeaks NOTIFY peaksChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(QObject* peaksSource READ peaksSource WRITE setPeaksSource NOTIFY peaksSourceChanged)
    Q_PROPERTY(bool sourceAnswers READ sourceAnswers NOTIFY peaksSourceChanged)
    Q_PROPERTY(QString peaksPath READ peaksPath WRITE setPeaksPath NOTIFY peaksQueryChanged)
    Q_PROPERTY(qreal peaksStart READ peaksStart WRITE setPeaksStart NOTIFY peaksQueryChanged)
    Q_PROPERTY(qreal peaksDuration READ peaksDuration WRITE setPeaksDuration NOTIFY peaksQueryChanged)
    Q_PROPERTY(int peaksRevision READ peaksRevision WRITE setPeaksRevision NOTIFY peaksQueryChanged)

public:
    explicit WaveformBars(QQuickItem* parent = nullptr);

    QVariantList peaks() const { return peaks_; }
    void setPeaks(const QVariantList& peaks);
    QColor color() const { return color_; }
    void setColor(const QColor& color);
    QObject* peaksSource() const { return sourceObject_; }
    void setPeaksSource(QObject* source);
    bool sourceAnswers() const { return source() != nullptr; }
    QString peaksPath() const { return query_.path; }
    void setPeaksPath(const QString& path);
    qreal peaksStart() const { return query_.startSeconds; }
    void setPeaksStart(qreal seconds);
    qreal peaksDuration() const { return query_.durationSeconds; }
    void setPeaksDuration(qreal seconds);
    int peaksRevision() const { return query_.revision; }
    void setPeaksRevision(int revision);

signals:
    void peaksChanged();
    void colorChanged();
    void peaksSourceChanged();
    void peaksQueryChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void updatePolish() override;

private:
    struct Query
    {
        QString path;
        qreal startSeconds = 0;
        qreal durationSeconds = 0;
        int revision = 0;
        int buckets = 0;
        bool operator==(const Query&) const = default;
    };

    const WaveformPeaksSource* source() const { return sourceObject_ ? source_ : nullptr; }
    void applyPeaks(const QVariantList& peaks);
    // Asks the source again before the next frame.
    void queryChanged();
    template <typename T>
    void setQueryField(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        emit peaksQueryChanged();
        queryChanged();
    }

    QPointer<QObject> sourceObject_;
    WaveformPeaksSource* source_ = nullptr; // sourceObject_ as a source; null when it is none
    Query query_;
    Query asked_; // what the levels were last asked for
    QVariantList peaks_;
    QVector<float> levels_;
    QColor color_;
};
