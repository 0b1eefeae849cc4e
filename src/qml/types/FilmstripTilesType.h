#pragma once

#include "timeline/FilmstripTiles.h"

#include <QtQml/qqml.h>

// The picture tiles of a clip's filmstrip.
struct FilmstripTilesType
{
    Q_GADGET
    QML_FOREIGN(FilmstripTiles)
    QML_NAMED_ELEMENT(FilmstripTiles)
};
