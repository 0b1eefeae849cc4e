#pragma once

#include "addons/EffectParamSpec.h"

#include <QList>
#include <QString>

namespace ornik {

// One audio-effect package as read from its "audio-effect.json": a built-in processor chain, the
// parameters a user may set on it, and where it sits in the browser. A plain value.
struct AudioEffectEntry
{
    QString id; // an audio effect's catalogId
    QString displayName; // the id when the manifest gives none
    QString category; // slug
    int order = 0;
    QString processor; // a processor id of the audio effect factory
    int prerollMs = 0; // as written; the rack bounds it
    QList<EffectParamSpec> parameters;
    QString packageDir; // absolute
    QString icon;
    QString thumbnailPath; // absolute, empty when the file does not exist
};

} // namespace ornik
