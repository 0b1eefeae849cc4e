#pragma once

#include <QAbstractListModel>

namespace ornik {
struct Project;
}

// The clips of one track of the project, row i = clip i in the track's list; times in seconds. Reads the
// project on every call and caches nothing: refresh() after the project changed. A track index outside
// the project shows no rows. GUI thread only.
class ClipListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        KindRole,
        PathRole,
        StartRole,
        DurationRole,
        InPointRole,
        OutPointRole,
        TextContentRole,
        ThumbnailPathRole,
        FilmstripPathRole,
        AssetIdRole,
    };
    Q_ENUM(Role)

    explicit ClipListModel(QObject* parent = nullptr);

    // Not owned; null shows nothing. Resets the model.
    void setProject(ornik::Project* project);
    void refresh();
    // Resets the model only when the index changes; not range-checked.
    void setTrackIndex(int trackIndex);
    int shownTrackIndex() const { return trackIndex; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    // The shown track's clip count, -1 when no track is shown.
    int shownClipCount() const;

    ornik::Project* project = nullptr;
    int trackIndex = 0;
};
