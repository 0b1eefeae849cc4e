#pragma once

#include "timeline/ClipShown.h"

#include <QElapsedTimer>
#include <QImage>
#include <QJSValue>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QVariantList>
#include <QVector>

class FilmstripUrlSource;

// A clip body's row of picture tiles, drawn by this one item. Tiles lie on a grid of source time: tile
// i covers stripOriginX + i × frameWidth onwards, so a head trim moves the grid by as much as the
// host's left edge moves and the pictures stay put on the timeline; without a source window the
// strip's frames repeat in order from x 0. Only the tiles near the viewport (viewX, viewW in the space
// of worldX, the item's x there) are laid out, at most one pass of the strip without a viewport.
// Each tile shows the strip frame of the source under its centre (URL from `frameUrl`) and, for video
// (`sourcePath` set), fades the exact picture of its source time (URL from `tileUrl`, empty while it
// is being made) in over it. A picture fades in over `fadeDuration` ms when it arrives after its tile
// was laid out. Tiles are cut at the item's edges, so nothing is drawn outside it. Raising
// `tileRevision` asks again for the exact pictures still missing. Times in seconds, x in item pixels.
class FilmstripTiles : public QQuickItem
{
    Q_OBJECT
    // The clip whose strip this is: sets filmstripPath, sourcePath (a video clip's path, none for
    // other kinds), inPoint, outPoint and sourceDuration from it, with no script strings on the way.
    Q_PROPERTY(ClipShown clip READ clip WRITE setClip NOTIFY clipChanged)
    Q_PROPERTY(QString filmstripPath READ filmstripPath WRITE setFilmstripPath NOTIFY filmstripPathChanged)
    Q_PROPERTY(int frameCount READ frameCount WRITE setFrameCount NOTIFY frameCountChanged)
    Q_PROPERTY(int frameWidth READ frameWidth WRITE setFrameWidth NOTIFY frameWidthChanged)
    Q_PROPERTY(int frameHeight READ frameHeight WRITE setFrameHeight NOTIFY frameHeightChanged)
    Q_PROPERTY(QString sourcePath READ sourcePath WRITE setSourcePath NOTIFY sourcePathChanged)
    Q_PROPERTY(qreal inPoint READ inPoint WRITE setInPoint NOTIFY inPointChanged)
    Q_PROPERTY(qreal outPoint READ outPoint WRITE setOutPoint NOTIFY outPointChanged)
    Q_PROPERTY(qreal sourceDuration READ sourceDuration WRITE setSourceDuration NOTIFY sourceDurationChanged)
    Q_PROPERTY(qreal worldX READ worldX WRITE setWorldX NOTIFY worldXChanged)
    Q_PROPERTY(qreal viewX READ viewX WRITE setViewX NOTIFY viewXChanged)
    Q_PROPERTY(qreal viewW READ viewW WRITE setViewW NOTIFY viewWChanged)
    Q_PROPERTY(int tileRevision READ tileRevision WRITE setTileRevision NOTIFY tileRevisionChanged)
    // function(path, frame, count) -> URL of a strip frame; function(path, level, index) -> URL of an
    // exact picture or "".
    Q_PROPERTY(QJSValue frameUrl READ frameUrl WRITE setFrameUrl NOTIFY frameUrlChanged)
    Q_PROPERTY(QJSValue tileUrl READ tileUrl WRITE setTileUrl NOTIFY tileUrlChanged)
    // An object that answers both in C++ (a FilmstripUrlSource, the controller): asked instead of the
    // two functions, which a scroll or zoom step would call for every new tile of every clip, each
    // call leaving strings on the script heap for its collector. Anything else: the functions.
    Q_PROPERTY(QObject* urlSource READ urlSource WRITE setUrlSource NOTIFY urlSourceChanged)
    Q_PROPERTY(int fadeDuration READ fadeDuration WRITE setFadeDuration NOTIFY fadeDurationChanged)
    // A QEasingCurve::Type.
    Q_PROPERTY(int fadeEasing READ fadeEasing WRITE setFadeEasing NOTIFY fadeEasingChanged)

    Q_PROPERTY(bool sourceMapped READ sourceMapped NOTIFY gridChanged)
    Q_PROPERTY(qreal pxPerSourceSec READ pxPerSourceSec NOTIFY gridChanged)
    Q_PROPERTY(qreal stripOriginX READ stripOriginX NOTIFY gridChanged)
    Q_PROPERTY(qreal stripWidth READ stripWidth NOTIFY gridChanged)
    Q_PROPERTY(int totalTiles READ totalTiles NOTIFY gridChanged)
    Q_PROPERTY(int firstTileInBody READ firstTileInBody NOTIFY gridChanged)
    Q_PROPERTY(int lastTileInBody READ lastTileInBody NOTIFY gridChanged)
    Q_PROPERTY(int firstVisibleTile READ firstVisibleTile NOTIFY gridChanged)
    Q_PROPERTY(int visibleTileCount READ visibleTileCount NOTIFY gridChanged)
    Q_PROPERTY(bool tilesEnabled READ tilesEnabled NOTIFY gridChanged)
    Q_PROPERTY(qreal secondsPerTile READ secondsPerTile NOTIFY gridChanged)
    Q_PROPERTY(int tileLevel READ tileLevel NOTIFY gridChanged)
    // The strip frame of the first laid-out tile has been read or has failed.
    Q_PROPERTY(bool firstFrameDone READ firstFrameDone NOTIFY firstFrameDoneChanged)

public:
    explicit FilmstripTiles(QQuickItem* parent = nullptr);

    QString filmstripPath() const { return filmstripPath_; }
    ClipShown clip() const { return clip_; }
    void setClip(const ClipShown& clip);
    void setFilmstripPath(const QString& path);
    int frameCount() const { return frameCount_; }
    void setFrameCount(int count);
    int frameWidth() const { return frameWidth_; }
    void setFrameWidth(int width);
    int frameHeight() const { return frameHeight_; }
    void setFrameHeight(int height);
    QString sourcePath() const { return sourcePath_; }
    void setSourcePath(const QString& path);
    qreal inPoint() const { return inPoint_; }
    void setInPoint(qreal seconds);
    qreal outPoint() const { return outPoint_; }
    void setOutPoint(qreal seconds);
    qreal sourceDuration() const { return sourceDuration_; }
    void setSourceDuration(qreal seconds);
    qreal worldX() const { return worldX_; }
    void setWorldX(qreal x);
    qreal viewX() const { return viewX_; }
    void setViewX(qreal x);
    qreal viewW() const { return viewW_; }
    void setViewW(qreal width);
    int tileRevision() const { return tileRevision_; }
    void setTileRevision(int revision);
    QJSValue frameUrl() const { return frameUrl_; }
    void setFrameUrl(const QJSValue& function);
    QJSValue tileUrl() const { return tileUrl_; }
    void setTileUrl(const QJSValue& function);
    QObject* urlSource() const { return urlSourceObject_; }
    void setUrlSource(QObject* source);
    int fadeDuration() const { return fadeDuration_; }
    void setFadeDuration(int ms);
    int fadeEasing() const { return fadeEasing_; }
    void setFadeEasing(int type);

    bool sourceMapped() const { return grid_.sourceMapped; }
    qreal pxPerSourceSec() const { return grid_.pxPerSourceSec; }
    qreal stripOriginX() const { return grid_.stripOriginX; }
    qreal stripWidth() const { return grid_.stripWidth; }
    int totalTiles() const { return grid_.totalTiles; }
    int firstTileInBody() const { return grid_.firstTileInBody; }
    int lastTileInBody() const { return grid_.lastTileInBody; }
    int firstVisibleTile() const { return grid_.firstVisibleTile; }
    int visibleTileCount() const { return grid_.visibleTileCount; }
    bool tilesEnabled() const { return grid_.tilesEnabled; }
    qreal secondsPerTile() const { return grid_.secondsPerTile; }
    int tileLevel() const { return grid_.tileLevel; }
    bool firstFrameDone() const { return firstFrameDone_; }

    // The strip frame tile `tileIndex` shows; the index of its exact picture at tileLevel, -1 none.
    Q_INVOKABLE int frameForTile(int tileIndex) const;
    Q_INVOKABLE int exactIndexForTile(int tileIndex) const;
    // The laid-out tiles, left to right: { tileIndex, x, frame, exactIndex, coarseSource, exactSource,
    // coarseShown, exactShown, coarseSize, exactSize } (shown: the picture is in and drawn at full
    // opacity; size: of the picture read, invalid before).
    Q_INVOKABLE QVariantList tiles() const;

signals:
    void clipChanged();
    void filmstripPathChanged();
    void frameCountChanged();
    void frameWidthChanged();
    void frameHeightChanged();
    void sourcePathChanged();
    void inPointChanged();
    void outPointChanged();
    void sourceDurationChanged();
    void worldXChanged();
    void viewXChanged();
    void viewWChanged();
    void tileRevisionChanged();
    void frameUrlChanged();
    void tileUrlChanged();
    void urlSourceChanged();
    void fadeDurationChanged();
    void fadeEasingChanged();
    void gridChanged();
    void firstFrameDoneChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void componentComplete() override;

private:
    struct Grid
    {
        bool sourceMapped = false;
        qreal pxPerSourceSec = 0;
        qreal stripOriginX = 0;
        qreal stripWidth = 0;
        int totalTiles = 0;
        int firstTileInBody = 0;
        int lastTileInBody = -1;
        int firstVisibleTile = 0;
        int visibleTileCount = 0;
        bool tilesEnabled = false;
        qreal secondsPerTile = 0;
        int tileLevel = 0;

        bool operator==(const Grid&) const = default;
    };

    // One picture of a tile: its URL, the picture once read, and when it arrived (-1: at once, no fade).
    struct Picture
    {
        QString url;
        QImage image;
        bool read = false;
        qint64 arrivedMs = -1;
    };

    // A laid-out tile, with what its pictures were last asked by (so that a relayout which keeps them
    // asks nothing again).
    struct Tile
    {
        int tileIndex = 0;
        int frame = -1;
        int exactIndex = -1;
        // What the pictures were asked by besides frame and exactIndex: the inputs' stamp, the size
        // and the level.
        int coarseStamp = -1;
        QSize coarseSize;
        int exactStamp = -1;
        int exactLevel = -1;
        QSize exactSize;
        int exactRevision = 0;
        Picture coarse;
        Picture exact;
    };

    template <typename T>
    void assignInput(T& field, const T& value, void (FilmstripTiles::*changed)());
    void relayout();
    Grid computeGrid() const;
    // Sets one of the tile's pictures to `url`; whether it changed.
    bool ask(Tile& tile, bool exact, const QString& url);
    void arrived(int tileIndex, bool exact, const QString& url, const QImage& image);
    void noteFirstFrame();
    qreal opacityOf(const Picture& picture) const;
    bool fading() const;

    ClipShown clip_;
    QString filmstripPath_;
    int frameCount_ = 8;
    int frameWidth_ = 120;
    int frameHeight_ = 68;
    QString sourcePath_;
    qreal inPoint_ = 0;
    qreal outPoint_ = 0;
    qreal sourceDuration_ = 0;
    qreal worldX_ = 0;
    qreal viewX_ = 0;
    qreal viewW_ = 0;
    int tileRevision_ = 0;
    QJSValue frameUrl_;
    QJSValue tileUrl_;
    QPointer<QObject> urlSourceObject_;
    FilmstripUrlSource* urlSource_ = nullptr; // urlSourceObject_ as a source; null when it is none
    // Raised when an input of every tile's strip (path, frame count, URL function) or exact picture
    // (source path, URL function) changes, so that each tile asks again.
    int coarseStamp_ = 0;
    int exactStamp_ = 0;
    int fadeDuration_ = 0;
    int fadeEasing_ = 0;

    Grid grid_;
    QVector<Tile> tiles_;
    bool firstFrameDone_ = false;
    bool complete_ = false;
    QElapsedTimer clock_;
    QTimer fadeTimer_;
};
