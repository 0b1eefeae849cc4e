#pragma once

#include <QString>
#include <QtPlugin>

// Where a filmstrip's picture URLs come from when its host answers in C++ (the controller): asked
// directly, without a script call and the strings each such call makes on the script heap.
class FilmstripUrlSource
{
public:
    virtual ~FilmstripUrlSource() = default;

    // URL of strip frame `frame` of `count` in the strip picture at `path`; "" for an empty path.
    virtual QString filmstripFrameUrl(const QString& path, int frame, int count) const = 0;
    // URL of the exact picture `index` at `level` of the source at `path`, "" while it is being made.
    virtual QString filmstripTileUrl(const QString& path, int level, double index) const = 0;
};

Q_DECLARE_INTERFACE(FilmstripUrlSource, "org.ornik.FilmstripUrlSource")
