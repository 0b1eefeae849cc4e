/*
 * Presents the project's asset order and records as list rows, reading both afresh on each
 * request, so there is no cached row to go stale. Changes to the order are wrapped in the model's
 * begin and end calls, from which the count signal follows. Replacing or emptying the list also
 * runs forgetJobs inside the reset, which cuts off results still on their way from the thread
 * pool. Lookups go through assetAtIndex, which answers null for a missing project, a bad row or an
 * id without a record.
 */
#include "library/AssetLibrary.h"

#include "library/AssetLibraryJson.h"
#include "model/Project.h"

#include <QFileInfo>

#include <algorithm>

AssetLibrary::AssetLibrary(QObject* parent) : QAbstractListModel(parent)
{
    // The count has no signal of its own to send by hand: inserting, removing and resetting rows
    // each raise it. A reset raises it even when the number of rows is the same.
    connect(this, &QAbstractItemModel::rowsInserted, this, &AssetLibrary::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &AssetLibrary::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &AssetLibrary::countChanged);
}

AssetLibrary::~AssetLibrary()
{
    // Running jobs stop at their next FFmpeg step; the pool does not wait for their media.
    jobsToken_->cancel();
}

int AssetLibrary::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is itself a row, and rows have no children.
    if (parent.isValid() || !project_)
        return 0;
    return int(project_->assetOrder.size());
}

QVariant AssetLibrary::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // An id in the order without a record still has its row, which then answers each role with an
    // empty value.
    const ornik::MediaAsset* asset = assetAtIndex(index.row());
    if (!asset)
        return {};
    switch (role) {
    case IdRole:
        return asset->id;
    case NameRole:
        return asset->name;
    case KindRole:
        return ornik::mediaKindToString(asset->kind);
    case DurationRole:
        return asset->duration;
    case DurationSecondsRole:
        return double(asset->durationUs) / double(ornik::kUsPerSecond);
    case PathRole:
        return asset->path;
    case ThumbnailPathRole:
        return asset->thumbnailPath;
    case FilmstripPathRole:
        return asset->filmstripPath;
    default:
        return {};
    }
}

QHash<int, QByteArray> AssetLibrary::roleNames() const
{
    return {
        {IdRole, "id"},
        {NameRole, "name"},
        {KindRole, "kind"},
        {DurationRole, "duration"},
        {DurationSecondsRole, "durationSeconds"},
        {PathRole, "path"},
        {ThumbnailPathRole, "thumbnailPath"},
        {FilmstripPathRole, "filmstripPath"},
    };
}

QVariantMap AssetLibrary::assetAt(int index) const
{
    const ornik::MediaAsset* asset = assetAtIndex(index);
    if (!asset)
        return {};
    return {
        {QStringLiteral("id"), asset->id},
        {QStringLiteral("name"), asset->name},
        {QStringLiteral("kind"), ornik::mediaKindToString(asset->kind)},
        {QStringLiteral("duration"), asset->duration},
        {QStringLiteral("durationSeconds"), double(asset->durationUs) / double(ornik::kUsPerSecond)},
        {QStringLiteral("path"), asset->path},
        {QStringLiteral("width"), asset->width},
        {QStringLiteral("height"), asset->height},
        {QStringLiteral("fps"), asset->fps},
        {QStringLiteral("rotationDegrees"), asset->rotationDegrees},
        {QStringLiteral("thumbnailPath"), asset->thumbnailPath},
        {QStringLiteral("filmstripPath"), asset->filmstripPath},
        {QStringLiteral("assetIndex"), index},
    };
}

QString AssetLibrary::assetIdAt(int index) const
{
    if (!project_)
        return QStringLiteral("");
    const QString id = project_->assetIdAt(index);
    return id.isNull() ? QStringLiteral("") : id;
}

int AssetLibrary::indexOfId(const QString& assetId) const
{
    return project_ ? project_->assetIndex(assetId) : -1;
}

QString AssetLibrary::thumbnailAt(int index) const
{
    const ornik::MediaAsset* asset = assetAtIndex(index);
    return asset ? asset->thumbnailPath : QStringLiteral("");
}

QString AssetLibrary::filmstripAt(int index) const
{
    const ornik::MediaAsset* asset = assetAtIndex(index);
    return asset ? asset->filmstripPath : QStringLiteral("");
}

// Sorts a copy of the order by `less` and writes it back in one model reset. An order that comes
// out unchanged causes neither a reset nor assetListEdited, so sorting twice does not mark the
// project as edited again.
template <typename Less> void AssetLibrary::sortRows(Less less)
{
    if (!project_ || project_->assetOrder.size() < 2)
        return;
    const ornik::Project& project = *project_;
    // Rows without a record compare by id while the others compare by name, so the order is not
    // transitive over a mix of both: the merge sort stays inside the list whatever it is given.
    const auto compare = [&project, &less](const QString& a, const QString& b) {
        const ornik::MediaAsset* first = project.asset(a);
        const ornik::MediaAsset* second = project.asset(b);
        if (!first || !second)
            return a.compare(b, Qt::CaseSensitive) < 0;
        return less(*first, *second);
    };
    QList<QString> order = project_->assetOrder;
    std::stable_sort(order.begin(), order.end(), compare);
    if (order == project_->assetOrder)
        return;
    beginResetModel();
    project_->assetOrder = order;
    endResetModel();
    emit assetListEdited();
}

namespace {

int compareNames(const ornik::MediaAsset& a, const ornik::MediaAsset& b)
{
    return a.name.compare(b.name, Qt::CaseInsensitive);
}

} // namespace

void AssetLibrary::sortByName()
{
    sortRows([](const ornik::MediaAsset& a, const ornik::MediaAsset& b) { return compareNames(a, b) < 0; });
}

void AssetLibrary::sortByKind()
{
    sortRows([](const ornik::MediaAsset& a, const ornik::MediaAsset& b) {
        const int byKind =
            ornik::mediaKindToString(a.kind).compare(ornik::mediaKindToString(b.kind), Qt::CaseInsensitive);
        // Equal kinds fall back to the name; names that are equal too keep their present order, as
        // the sort is stable.
        return byKind != 0 ? byKind < 0 : compareNames(a, b) < 0;
    });
}

void AssetLibrary::setProject(ornik::Project* project)
{
    beginResetModel();
    project_ = project;
    // Inside the reset, so that views reading the new rows afterwards find no job state of the
    // previous project.
    forgetJobs();
    endResetModel();
}

void AssetLibrary::reloadRows()
{
    // Nothing happens between the two calls because the rows are read straight from the project;
    // the reset just makes the views ask again.
    beginResetModel();
    endResetModel();
}

void AssetLibrary::clear()
{
    if (!project_ || project_->assetOrder.isEmpty())
        return;
    beginResetModel();
    project_->assets.clear();
    project_->assetOrder.clear();
    forgetJobs();
    endResetModel();
}

// Clears the bookkeeping and moves to a new generation. Both steps on jobs are needed: the token
// stops those still working, while the generation number discards a result that is finished but
// not yet delivered. Open import calls are dropped without a report.
void AssetLibrary::forgetJobs()
{
    importInFlight_.clear();
    thumbInFlight_.clear();
    audioProbeInFlight_.clear();
    openImports_.clear();
    readStamps_.clear();
    rereading_.clear();
    ++jobGeneration_;
    jobsToken_->cancel();
    // Later jobs need a token of their own, since the old one stays cancelled; running jobs keep
    // the old one alive through their shared pointer.
    jobsToken_ = std::make_shared<ornik::JobToken>();
}

QJsonArray AssetLibrary::toJsonArray() const
{
    QJsonArray array;
    if (!project_)
        return array;
    for (const QString& id : std::as_const(project_->assetOrder)) {
        // Ids without a record are left out, so the array can be shorter than the row count.
        if (const ornik::MediaAsset* asset = std::as_const(*project_).asset(id))
            array.append(AssetLibraryJson::toJson(*asset));
    }
    return array;
}

void AssetLibrary::loadFromJsonArray(const QJsonArray& array)
{
    if (!project_)
        return;
    beginResetModel();
    project_->assets.clear();
    project_->assetOrder.clear();
    forgetJobs();
    for (const QJsonValue& value : array)
        project_->addAsset(AssetLibraryJson::fromJson(value));
    endResetModel();
    // Comes after the reset has ended, because refreshing may signal a changed row at once, and
    // after forgetJobs, so that the new jobs belong to the current generation.
    for (int row = 0; row < count(); ++row)
        refreshMediaAt(row);
}

int AssetLibrary::indexOfPath(const QString& path) const
{
    if (!project_)
        return -1;
    // Made absolute against the current directory but with links not resolved: a link and its
    // target are different paths here.
    const QString target = QFileInfo(path).absoluteFilePath();
    const ornik::Project& project = *project_;
    for (int row = 0; row < project.assetOrder.size(); ++row) {
        const ornik::MediaAsset* asset = project.asset(project.assetOrder.at(row));
        if (asset && asset->path == target)
            return row;
    }
    return -1;
}

const ornik::MediaAsset* AssetLibrary::assetAtIndex(int row) const
{
    if (!project_ || row < 0 || row >= project_->assetOrder.size())
        return nullptr;
    // Takes the const lookup, so that reading a record does not ask the project for a writable
    // one.
    return std::as_const(*project_).asset(project_->assetOrder.at(row));
}

ornik::MediaAsset* AssetLibrary::assetAtIndex(int row)
{
    if (!project_ || row < 0 || row >= project_->assetOrder.size())
        return nullptr;
    return project_->asset(project_->assetOrder.at(row));
}

void AssetLibrary::emitAssetRowChanged(int row, const QList<int>& roles)
{
    // Callers pass indexOfId straight in; its -1 for an unknown id ends here.
    if (row < 0)
        return;
    const QModelIndex at = index(row, 0);
    if (!at.isValid())
        return;
    emit dataChanged(at, at, roles);
}
