#pragma once

// Timelines for the clip operation tests, built through the edit path, and a probe that checks the one
// undo step a command leaves behind. Header only; include it from tests that link ornik_app.

#include "app/AppControllerTestAccess.h"
#include "app/ControllerTestSetup.h"
#include "model/Project.h"

#include <QJsonObject>
#include <QStringList>
#include <QUndoStack>
#include <QtTest>

namespace clipops {

using controllertest::kSecond;

inline ornik::Track trackOf(ornik::TrackType type, const QList<ornik::Clip>& clips)
{
    ornik::Track track;
    track.type = type;
    track.clips = clips;
    return track;
}

// A media asset of `durationUs`, and a clip of it.
inline ornik::MediaAsset assetOf(const QString& id, ornik::MediaKind kind, ornik::TimeUs durationUs)
{
    ornik::MediaAsset asset;
    asset.id = id;
    asset.path = QStringLiteral("/media/%1").arg(id);
    asset.name = id;
    asset.kind = kind;
    asset.durationUs = durationUs;
    return asset;
}

inline ornik::Clip clipOfAsset(const QString& id, const ornik::MediaAsset& asset, ornik::TimeUs startUs,
                               ornik::TimeUs durationUs, ornik::TimeUs srcInUs = 0)
{
    ornik::Clip clip = controllertest::clipOf(id, startUs, durationUs,
                                              asset.kind == ornik::MediaKind::Audio ? ornik::ClipType::Audio
                                                                                    : ornik::ClipType::Video);
    clip.assetId = asset.id;
    clip.path = asset.path;
    clip.srcInUs = srcInUs;
    clip.srcOutUs = srcInUs + durationUs;
    return clip;
}

// Tracks and assets set through one edit, with the selection emptied.
inline void build(AppController& c, const QList<ornik::Track>& tracks, const QList<ornik::MediaAsset>& assets = {})
{
    AppControllerTestAccess::edit(c, [&](ornik::Project& project) {
        for (const ornik::MediaAsset& asset : assets)
            project.addAsset(asset);
        project.tracks = tracks;
    });
    AppControllerTestAccess::setSelection(c, {}, -1, -1);
}

inline const ornik::Clip& clipAt(AppController& c, int trackIndex, int clipIndex)
{
    return AppControllerTestAccess::project(c).tracks.at(trackIndex).clips.at(clipIndex);
}

inline ornik::Clip linked(ornik::Clip clip, const QString& linkId)
{
    clip.linkId = linkId;
    return clip;
}

// Ids of every track's clips, track by track: "A,V|P".
inline QString clipIds(AppController& c)
{
    QStringList tracks;
    for (const ornik::Track& track : AppControllerTestAccess::project(c).tracks) {
        QStringList ids;
        for (const ornik::Clip& clip : track.clips)
            ids.append(clip.id);
        tracks.append(ids.join(','));
    }
    return tracks.join('|');
}

// The project and the undo stack as a command found them.
class EditProbe
{
public:
    explicit EditProbe(AppController& c)
        : c_(c)
        , before_(AppControllerTestAccess::project(c).toJson())
        , index_(AppControllerTestAccess::undoStack(c).index())
    {
    }

    // Exactly one step named `undoText` was pushed, and undoing it gives back the project; redone after.
    void expectOneStep(const QString& undoText) const
    {
        QUndoStack& stack = AppControllerTestAccess::undoStack(c_);
        QCOMPARE(stack.index(), index_ + 1);
        QCOMPARE(stack.text(index_), undoText);
        const QJsonObject after = AppControllerTestAccess::project(c_).toJson();
        stack.undo();
        QCOMPARE(AppControllerTestAccess::project(c_).toJson(), before_);
        stack.redo();
        QCOMPARE(AppControllerTestAccess::project(c_).toJson(), after);
    }

    void expectNothing() const
    {
        QCOMPARE(AppControllerTestAccess::undoStack(c_).index(), index_);
        QCOMPARE(AppControllerTestAccess::project(c_).toJson(), before_);
    }

private:
    AppController& c_;
    QJsonObject before_;
    int index_;
};

} // namespace clipops
