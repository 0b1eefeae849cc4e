#pragma once

#include "model/Clip.h"
#include "model/TimeUs.h"

#include <QHash>
#include <QString>
#include <QVariantMap>

// The clip maps of the last read of the whole timeline, so that the next read rebuilds only the clips
// that changed. A map is reused only when everything it is built from is equal to what it was built
// from: the clip's value, its asset position and source duration, and the effect and audio-effect catalogs
// (a reload gives new catalogs and drops every map). Nothing else is looked at, so an edit, an undo or
// a change made to the project directly all give fresh values on the next read.
//
// Use: beginRead(), mapFor() per clip, endRead(); only the maps of the clips of the latest read are kept.
// Thread: the owner's (GUI) thread only.
class ClipMapCache
{
public:
    // `effectCatalog` and `audioCatalog` identify the catalogs current at this read.
    void beginRead(const void* effectCatalog, const void* audioCatalog);

    // The map of `clip` as `build()` makes it; the previous read's map when its inputs are unchanged.
    // `sourceDurationUs` is the duration of the clip's asset (0 without one).
    template <typename Build>
    QVariantMap mapFor(const ornik::Clip& clip, int assetIndex, ornik::TimeUs sourceDurationUs, Build build)
    {
        const auto kept = previous_.find(clip.id);
        if (kept != previous_.end() && kept->assetIndex == assetIndex && kept->sourceDurationUs == sourceDurationUs
            && kept->clip == clip) {
            const QVariantMap map = kept->map;
            current_.insert(clip.id, std::move(kept.value()));
            previous_.erase(kept);
            return map;
        }
        QVariantMap map = build();
        current_.insert(clip.id, Entry{clip, assetIndex, sourceDurationUs, map});
        return map;
    }

    void endRead();

private:
    struct Entry
    {
        ornik::Clip clip;
        int assetIndex = -1;
        ornik::TimeUs sourceDurationUs = 0;
        QVariantMap map;
    };

    QHash<QString, Entry> previous_; // by clip id, from the last read
    QHash<QString, Entry> current_;  // filled by the read under way
    const void* effectCatalog_ = nullptr;
    const void* audioCatalog_ = nullptr;
};
