/*
 * Covers the visible part of a clip's body with tiles of equal width, each showing a coarse frame
 * of the filmstrip and, over it, an exact picture when there is one. Input changes lead to
 * relayout, which computes the grid, keeps the tiles that stay and asks for pictures; before
 * componentComplete it does nothing. Pictures not in memory come in later through arrived and fade
 * in, repainted by a timer. updatePaintNode turns the tiles into nodes and textures. Raising
 * coarseStamp_ or exactStamp_ makes the next relayout fetch that kind of URL again for every tile.
 */
#include "timeline/FilmstripTiles.h"

#include "timeline/FilmstripPictures.h"
#include "timeline/FilmstripUrlSource.h"

#include <QEasingCurve>
#include <QHash>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGOpacityNode>
#include <QSGTexture>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kFadeFrameMs = 16;

// A URL from one of the host's functions; "" when it is none or fails.
QString callForUrl(const QJSValue& function, const QJSValueList& arguments)
{
    if (!function.isCallable())
        return {};
    // Without these tests an undefined result would become the text "undefined" and be asked for
    // as a URL.
    const QJSValue url = function.call(arguments);
    return url.isError() || url.isUndefined() || url.isNull() ? QString() : url.toString();
}

// The item's node: holds the textures of the pictures it draws, made and deleted on the render thread.
class FilmstripNode : public QSGNode
{
public:
    ~FilmstripNode() override { qDeleteAll(textures); }

    // Keyed by QImage::cacheKey, which copies of an image share, so tiles showing the same picture
    // use one texture.
    QHash<qint64, QSGTexture*> textures;
};

} // namespace

FilmstripTiles::FilmstripTiles(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
    fadeTimer_.setInterval(kFadeFrameMs);
    connect(&fadeTimer_, &QTimer::timeout, this, [this] {
        // The repaint comes before the test, so the tick that finds the fades over still draws the
        // final opacity.
        update();
        if (!fading())
            fadeTimer_.stop();
    });
    clock_.start();
}

// Stores a changed input, notifies and lays out at once. Since relayout runs inside this call, a
// setter has to raise its stamp before calling it.
template <typename T>
void FilmstripTiles::assignInput(T& field, const T& value, void (FilmstripTiles::*changed)())
{
    if (field == value)
        return;
    field = value;
    emit(this->*changed)();
    relayout();
}

void FilmstripTiles::setClip(const ClipShown& clip)
{
    if (clip == clip_)
        return;
    clip_ = clip;
    setFilmstripPath(clip.filmstripPath);
    // Other kinds get an empty source path, which turns exact pictures off through tilesEnabled.
    setSourcePath(clip.kind == QLatin1String("video") ? clip.path : QString());
    setInPoint(clip.inPoint);
    setOutPoint(clip.outPoint);
    setSourceDuration(clip.sourceDuration);
    // Emitted last, when all the inputs above agree with the new clip; their own signals have gone
    // out before.
    emit clipChanged();
}

void FilmstripTiles::setFilmstripPath(const QString& path)
{
    if (path == filmstripPath_)
        return;
    // A new strip shows the loading state until its first frame is in.
    if (firstFrameDone_) {
        firstFrameDone_ = false;
        emit firstFrameDoneChanged();
    }
    ++coarseStamp_;
    assignInput(filmstripPath_, path, &FilmstripTiles::filmstripPathChanged);
}

void FilmstripTiles::setFrameCount(int count)
{
    // The count is an argument of the frame URL, so the URL is fetched again even where a tile's
    // frame number stays the same.
    if (count != frameCount_)
        ++coarseStamp_;
    assignInput(frameCount_, count, &FilmstripTiles::frameCountChanged);
}
void FilmstripTiles::setFrameWidth(int width)
{
    // Every tile's x follows.
    if (width != frameWidth_)
        update();
    assignInput(frameWidth_, width, &FilmstripTiles::frameWidthChanged);
}
void FilmstripTiles::setFrameHeight(int height) { assignInput(frameHeight_, height, &FilmstripTiles::frameHeightChanged); }
void FilmstripTiles::setSourcePath(const QString& path)
{
    if (path != sourcePath_)
        ++exactStamp_;
    assignInput(sourcePath_, path, &FilmstripTiles::sourcePathChanged);
}
void FilmstripTiles::setInPoint(qreal seconds) { assignInput(inPoint_, seconds, &FilmstripTiles::inPointChanged); }
void FilmstripTiles::setOutPoint(qreal seconds) { assignInput(outPoint_, seconds, &FilmstripTiles::outPointChanged); }
void FilmstripTiles::setSourceDuration(qreal seconds) { assignInput(sourceDuration_, seconds, &FilmstripTiles::sourceDurationChanged); }
void FilmstripTiles::setWorldX(qreal x) { assignInput(worldX_, x, &FilmstripTiles::worldXChanged); }
void FilmstripTiles::setViewX(qreal x) { assignInput(viewX_, x, &FilmstripTiles::viewXChanged); }
void FilmstripTiles::setViewW(qreal width) { assignInput(viewW_, width, &FilmstripTiles::viewWChanged); }
// A new revision makes relayout ask again for exact pictures that have no URL yet; those that have
// one are left alone.
void FilmstripTiles::setTileRevision(int revision) { assignInput(tileRevision_, revision, &FilmstripTiles::tileRevisionChanged); }
void FilmstripTiles::setFadeDuration(int ms) { assignInput(fadeDuration_, ms, &FilmstripTiles::fadeDurationChanged); }
void FilmstripTiles::setFadeEasing(int type) { assignInput(fadeEasing_, type, &FilmstripTiles::fadeEasingChanged); }

void FilmstripTiles::setFrameUrl(const QJSValue& function)
{
    // Functions are not comparable as values; a new one asks every strip frame again.
    frameUrl_ = function;
    ++coarseStamp_;
    emit frameUrlChanged();
    relayout();
}

void FilmstripTiles::setTileUrl(const QJSValue& function)
{
    tileUrl_ = function;
    ++exactStamp_;
    emit tileUrlChanged();
    relayout();
}

void FilmstripTiles::setUrlSource(QObject* source)
{
    if (urlSourceObject_ == source)
        return;
    urlSourceObject_ = source;
    // An object of another type casts to null, and the frameUrl and tileUrl functions are then
    // used instead.
    urlSource_ = qobject_cast<FilmstripUrlSource*>(source);
    ++coarseStamp_;
    ++exactStamp_;
    emit urlSourceChanged();
    relayout();
}

void FilmstripTiles::componentComplete()
{
    QQuickItem::componentComplete();
    complete_ = true;
    relayout();
    update();
}

void FilmstripTiles::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() == oldGeometry.size())
        return;
    // The tiles are cut at the edges.
    update();
    // The grid depends on the width only; the height just changes how the pictures are cropped
    // when drawn.
    if (newGeometry.width() != oldGeometry.width())
        relayout();
}

// Maps the whole source onto pixels so that tiles stay fixed to source time. With in 10, out 20,
// source 60 s, width 500 and 100 px tiles: 50 px per second, origin -500, strip width 3000, 30
// tiles, of which 5 to 10 are in the body. Tile 10 starts right at the edge and is dropped when
// drawing.
FilmstripTiles::Grid FilmstripTiles::computeGrid() const
{
    Grid grid;
    const qreal w = width();
    // At least 1, as it is a divisor below.
    const qreal step = std::max(1, frameWidth_);
    grid.sourceMapped = sourceDuration_ > 0 && outPoint_ > inPoint_ && w > 0;
    grid.pxPerSourceSec = grid.sourceMapped ? w / (outPoint_ - inPoint_) : 0;
    grid.stripOriginX = grid.sourceMapped ? -inPoint_ * grid.pxPerSourceSec : 0;
    // The second value makes the strip reach the body's right edge even when the out point lies
    // beyond the source's duration.
    grid.stripWidth = grid.sourceMapped ? std::max(sourceDuration_ * grid.pxPerSourceSec, w - grid.stripOriginX) : w;
    grid.totalTiles = !filmstripPath_.isEmpty() && w > 0 ? std::max(1, int(std::ceil(grid.stripWidth / step))) : 0;
    grid.firstTileInBody = std::max(0, int(std::floor(-grid.stripOriginX / step)));
    grid.lastTileInBody = std::min(grid.totalTiles - 1, int(std::floor((w - grid.stripOriginX) / step)));
    if (grid.totalTiles > 0) {
        if (viewW_ <= 0) {
            grid.firstVisibleTile = grid.firstTileInBody;
        } else {
            // One tile of overscan left of the viewport's left edge, measured on the grid.
            const int candidate = int(std::floor((viewX_ - worldX_ - grid.stripOriginX) / step)) - 1;
            // A viewport left of the clip starts at the body's first tile, one beyond its end at
            // the last.
            grid.firstVisibleTile = std::max(grid.firstTileInBody, std::min(candidate, std::max(0, grid.lastTileInBody)));
        }
    }
    if (grid.totalTiles > 0 && grid.lastTileInBody >= grid.firstVisibleTile) {
        const int span = grid.lastTileInBody - grid.firstVisibleTile + 1;
        // The 3 extra tiles cover the overscan and the tiles cut at both edges: a 250 px view over
        // 100 px tiles gives 3 + 3 = 6. Without a view width, the frame count is the limit.
        grid.visibleTileCount = viewW_ <= 0 ? std::min(span, std::max(frameCount_, 1))
                                            : std::min(span, std::max(1, int(std::ceil(viewW_ / step)) + 3));
    }
    grid.tilesEnabled = !sourcePath_.isEmpty() && grid.sourceMapped && grid.pxPerSourceSec > 0;
    grid.secondsPerTile = grid.pxPerSourceSec > 0 ? frameWidth_ / grid.pxPerSourceSec : 0;
    // The largest power-of-two interval that fits in one tile; log2 keeps exact powers of two on their
    // own level.
    grid.tileLevel = grid.secondsPerTile > 0 ? std::clamp(int(std::floor(std::log2(grid.secondsPerTile))), -3, 14) : 0;
    return grid;
}

int FilmstripTiles::frameForTile(int tileIndex) const
{
    if (grid_.sourceMapped) {
        // The frame is picked at the tile's centre. Tile 5 of 100 px at 50 px per second is
        // centred on 11 s; with 30 frames over 60 s that is 5.5, so frame 5. Tiles past the
        // source's end show the last frame.
        const qreal centreSec = (tileIndex + 0.5) * frameWidth_ / grid_.pxPerSourceSec;
        const int frame = int(std::floor(centreSec / sourceDuration_ * frameCount_));
        return std::clamp(frame, 0, std::max(0, frameCount_ - 1));
    }
    // Without a mapping to source time the frames repeat: with 4 frames, tile 5 shows frame 1.
    return tileIndex % std::max(1, frameCount_);
}

int FilmstripTiles::exactIndexForTile(int tileIndex) const
{
    // -1 means the tile gets no exact picture, here and for a centre outside the source.
    if (!grid_.tilesEnabled)
        return -1;
    const qreal centreSec = (tileIndex + 0.5) * frameWidth_ / grid_.pxPerSourceSec;
    if (centreSec < 0 || centreSec >= sourceDuration_)
        return -1;
    // A centre at 11 s on level 1, with intervals of 2 s, gives index 5.
    return int(std::floor(centreSec / std::exp2(grid_.tileLevel)));
}

void FilmstripTiles::relayout()
{
    if (!complete_)
        return;
    const Grid grid = computeGrid();
    // Both comparisons need the old grid, so they come before grid_ is replaced.
    const bool gridMoved = !(grid == grid_);
    // A relayout that moves no tile and changes no picture (most scroll steps) draws nothing anew.
    bool redraw = grid.stripOriginX != grid_.stripOriginX || grid.firstVisibleTile != grid_.firstVisibleTile
                  || grid.visibleTileCount != grid_.visibleTileCount;
    grid_ = grid;

    // Tiles that stay keep their pictures; the others are new.
    QVector<Tile> next;
    next.reserve(grid_.visibleTileCount);
    // Both lists ascend by tileIndex, so one pass is enough: going from tiles 5–10 to 7–12 skips 5
    // and 6, moves 7 to 10 over and makes 11 and 12.
    int old = 0;
    for (int k = 0; k < grid_.visibleTileCount; ++k) {
        const int tileIndex = grid_.firstVisibleTile + k;
        while (old < tiles_.size() && tiles_.at(old).tileIndex < tileIndex)
            ++old;
        if (old < tiles_.size() && tiles_.at(old).tileIndex == tileIndex)
            next.append(std::move(tiles_[old++]));
        else {
            Tile tile;
            tile.tileIndex = tileIndex;
            next.append(std::move(tile));
        }
    }
    tiles_ = std::move(next);

    const QSize size(frameWidth_, frameHeight_);
    // A source object that was deleted counts as none.
    const FilmstripUrlSource* source = urlSourceObject_ ? urlSource_ : nullptr;
    for (Tile& tile : tiles_) {
        const int frame = frameForTile(tile.tileIndex);
        const bool newFrame = frame != tile.frame;
        tile.frame = frame;
        // Scrolling changes none of these for a tile that stays, so its URL is not fetched again.
        if (tile.coarseStamp != coarseStamp_ || newFrame || tile.coarseSize != size) {
            tile.coarseStamp = coarseStamp_;
            tile.coarseSize = size;
            QString url;
            if (!filmstripPath_.isEmpty())
                url = source ? source->filmstripFrameUrl(filmstripPath_, tile.frame, frameCount_)
                             : callForUrl(frameUrl_, {filmstripPath_, tile.frame, frameCount_});
            // |= runs ask even when redraw is already true; a short-circuiting || would leave the
            // picture unrequested.
            redraw |= ask(tile, false, url);
        }
        const int exactIndex = exactIndexForTile(tile.tileIndex);
        const bool newIndex = exactIndex != tile.exactIndex;
        tile.exactIndex = exactIndex;
        const bool hasExact = exactIndex >= 0;
        const int level = hasExact ? grid_.tileLevel : -1;
        // An exact picture still missing is asked for again at each new revision.
        const bool retry = hasExact && tile.exact.url.isEmpty() && tile.exactRevision != tileRevision_;
        // The level is compared as well as the index, since the same index is another moment on
        // another level: index 5 starts at 5 s on level 0 and at 10 s on level 1.
        if (tile.exactStamp != exactStamp_ || tile.exactLevel != level || newIndex || tile.exactSize != size || retry) {
            tile.exactStamp = exactStamp_;
            tile.exactLevel = level;
            tile.exactSize = size;
            // Noted even when the URL comes back empty, so that the tile waits for the next
            // revision before asking again.
            tile.exactRevision = tileRevision_;
            QString url;
            if (hasExact)
                url = source ? source->filmstripTileUrl(sourcePath_, grid_.tileLevel, tile.exactIndex)
                             : callForUrl(tileUrl_, {sourcePath_, grid_.tileLevel, tile.exactIndex});
            redraw |= ask(tile, true, url);
        }
    }
    // Needed here besides arrived, because a picture found in memory or one without a URL never
    // passes through there.
    noteFirstFrame();
    // Sent once tiles_ matches the new grid, so a handler that reads the tiles sees both in step.
    if (gridMoved)
        emit gridChanged();
    if (redraw)
        update();
}

bool FilmstripTiles::ask(Tile& tile, bool exact, const QString& url)
{
    Picture& picture = exact ? tile.exact : tile.coarse;
    // A new tile with an empty URL already equals it but is not read yet; it goes on once to be
    // marked as read below.
    if (picture.url == url && (picture.read || !url.isEmpty()))
        return false;
    picture = Picture();
    picture.url = url;
    // No URL counts as read with a null image: nothing is drawn, but the wait for the first frame
    // can end.
    if (url.isEmpty()) {
        picture.read = true;
        return true;
    }
    // The reply keeps the index and not a reference, because relayout may rebuild tiles_ before
    // the read ends.
    const int tileIndex = tile.tileIndex;
    bool known = false;
    picture.image = FilmstripPictures::instance()->picture(
        url, QSize(frameWidth_, frameHeight_), this,
        [this, tileIndex, exact, url](const QImage& image) { arrived(tileIndex, exact, url, image); }, &known);
    // A picture from memory gets no arrival time and so is shown without a fade.
    picture.read = known;
    return true;
}

void FilmstripTiles::arrived(int tileIndex, bool exact, const QString& url, const QImage& image)
{
    for (Tile& tile : tiles_) {
        if (tile.tileIndex != tileIndex)
            continue;
        Picture& picture = exact ? tile.exact : tile.coarse;
        // Drops a reply for a URL the tile no longer uses, and a second reply for the same
        // picture, which would restart its fade. That happens when a tile leaves and comes back
        // during the read, as each time a reply is registered.
        if (picture.url != url || picture.read)
            return;
        picture.image = image;
        // Set for a null image too, so a failed read also ends the loading state.
        picture.read = true;
        picture.arrivedMs = clock_.elapsed();
        if (!image.isNull() && fadeDuration_ > 0 && !fadeTimer_.isActive())
            fadeTimer_.start();
        noteFirstFrame();
        update();
        return;
    }
}

// Looks at the coarse picture of the first laid-out tile only, and signals once until
// setFilmstripPath resets the flag.
void FilmstripTiles::noteFirstFrame()
{
    if (firstFrameDone_ || tiles_.isEmpty() || filmstripPath_.isEmpty() || !tiles_.constFirst().coarse.read)
        return;
    firstFrameDone_ = true;
    emit firstFrameDoneChanged();
}

qreal FilmstripTiles::opacityOf(const Picture& picture) const
{
    if (!picture.read || picture.image.isNull())
        return 0;
    if (picture.arrivedMs < 0 || fadeDuration_ <= 0)
        return 1;
    // 50 ms into a 200 ms fade the progress is 0.25, which the easing curve turns into the
    // opacity.
    const qreal progress = qreal(clock_.elapsed() - picture.arrivedMs) / fadeDuration_;
    if (progress >= 1)
        return 1;
    return QEasingCurve(QEasingCurve::Type(fadeEasing_)).valueForProgress(std::max<qreal>(0, progress));
}

bool FilmstripTiles::fading() const
{
    for (const Tile& tile : tiles_) {
        for (const Picture* picture : {&tile.coarse, &tile.exact}) {
            const qreal opacity = opacityOf(*picture);
            if (opacity > 0 && opacity < 1)
                return true;
        }
    }
    return false;
}

// A snapshot for the moment of the call: the shown flags stay false while a picture is missing,
// failed or still fading.
QVariantList FilmstripTiles::tiles() const
{
    QVariantList list;
    list.reserve(tiles_.size());
    for (const Tile& tile : tiles_) {
        list.append(QVariantMap{
            {QStringLiteral("tileIndex"), tile.tileIndex},
            {QStringLiteral("x"), grid_.stripOriginX + qreal(tile.tileIndex) * frameWidth_},
            {QStringLiteral("frame"), tile.frame},
            {QStringLiteral("exactIndex"), tile.exactIndex},
            {QStringLiteral("coarseSource"), tile.coarse.url},
            {QStringLiteral("exactSource"), tile.exact.url},
            {QStringLiteral("coarseShown"), opacityOf(tile.coarse) >= 1},
            {QStringLiteral("exactShown"), opacityOf(tile.exact) >= 1},
            {QStringLiteral("coarseSize"), tile.coarse.image.size()},
            {QStringLiteral("exactSize"), tile.exact.image.size()},
        });
    }
    return list;
}

// Qt Quick calls this on the render thread while the GUI thread is held, so tiles_ and grid_ can
// be read without a lock.
QSGNode* FilmstripTiles::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    auto* root = static_cast<FilmstripNode*>(oldNode);
    if (!root)
        root = new FilmstripNode;
    // Each picture drawn is an opacity node over an image node; they are kept from one update to the
    // next and set anew, so that the renderer sees changed nodes, not a new tree.
    QSGNode* slot = root->firstChild();

    const qreal w = width();
    const qreal h = height();
    QHash<qint64, QSGTexture*> kept;
    if (w > 0 && h > 0 && window()) {
        for (const Tile& tile : tiles_) {
            const qreal tileX = grid_.stripOriginX + qreal(tile.tileIndex) * frameWidth_;
            const qreal left = std::max<qreal>(0, tileX);
            const qreal right = std::min<qreal>(w, tileX + frameWidth_);
            if (right <= left)
                continue;
            // A fully shown opaque exact picture hides the coarse one under it.
            const bool exactCovers = opacityOf(tile.exact) >= 1 && !tile.exact.image.hasAlphaChannel();
            // Coarse first, as later nodes are drawn over earlier ones.
            for (const Picture* picture : {&tile.coarse, &tile.exact}) {
                const qreal opacity = opacityOf(*picture);
                if (opacity <= 0 || (picture == &tile.coarse && exactCovers))
                    continue;
                const QImage& image = picture->image;
                // Looks among the textures of this pass, then takes one from the last; taking it
                // out of root->textures spares it from the deletion at the end.
                QSGTexture* texture = kept.value(image.cacheKey());
                if (!texture)
                    texture = root->textures.take(image.cacheKey());
                if (!texture) {
                    // In the atlas, so that the tiles of many clips draw together.
                    QQuickWindow::CreateTextureOptions options = QQuickWindow::TextureCanUseAtlas;
                    if (!image.hasAlphaChannel())
                        options |= QQuickWindow::TextureIsOpaque;
                    texture = window()->createTextureFromImage(image, options);
                }
                if (!texture)
                    continue;
                kept.insert(image.cacheKey(), texture);

                // The picture covers the tile with its aspect kept, centred, and is cut at the body's edges.
                const qreal scale = std::max(frameWidth_ / qreal(image.width()), h / qreal(image.height()));
                // A 120 x 68 picture on a 100 x 50 tile has scale 0.833 and shows 120 x 60 source
                // pixels from top 4. If the body cuts 30 px off the tile's left, the source starts
                // at 36 and is 84 wide.
                const qreal sourceLeft = (image.width() - frameWidth_ / scale) / 2 + (left - tileX) / scale;
                const qreal sourceTop = (image.height() - h / scale) / 2;
                QSGOpacityNode* fade = static_cast<QSGOpacityNode*>(slot);
                QSGImageNode* node = nullptr;
                // Nodes are reused by position, whatever picture they held before, so opacity,
                // texture and both rectangles are set every time.
                if (fade) {
                    node = static_cast<QSGImageNode*>(fade->firstChild());
                    slot = slot->nextSibling();
                } else {
                    fade = new QSGOpacityNode;
                    node = window()->createImageNode();
                    node->setFiltering(QSGTexture::Linear);
                    fade->appendChildNode(node);
                    root->appendChildNode(fade);
                }
                fade->setOpacity(opacity);
                // The image node does not own its texture; the root's hash does.
                node->setTexture(texture);
                node->setRect(QRectF(left, 0, right - left, h));
                node->setSourceRect(QRectF(sourceLeft, sourceTop, (right - left) / scale, h / scale));
            }
        }
    }
    // Nodes left from a pass with more pictures go. The next sibling is read first, since removal
    // unlinks the node.
    while (slot) {
        QSGNode* unused = slot;
        slot = slot->nextSibling();
        root->removeChildNode(unused);
        delete unused;
    }
    // Only now does no node point at the textures left over from the last pass; deleting them
    // earlier would leave nodes with dangling textures.
    qDeleteAll(root->textures);
    root->textures = kept;
    return root;
}
