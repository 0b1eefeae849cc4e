#pragma once

#include <QAbstractListModel>

namespace ornik {
struct Project;
}

// The project's tracks as a flat list, row i = track i (0 is the top track). Reads the project on every
// call and caches nothing: refresh() after the project changed. GUI thread only.
class TimelineModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        TypeRole = Qt::UserRole + 1,
        MutedRole,
        HiddenRole,
        LockedRole,
        ClipCountRole,
    };
    Q_ENUM(Role)

    explicit TimelineModel(QObject* parent = nullptr);

    // Not owned; null shows nothing. Resets the model.
    void setProject(ornik::Project* project);
    void refresh();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    ornik::Project* project = nullptr;
};
