#pragma once

#include "addons/FontFace.h"

#include <QList>
#include <QString>

namespace ornik {

// One font family of the font catalog, read from a "family.json" package. In the catalog `family` and
// `qtFamily` are not empty, `faces` holds at least one face and no two entries share `family` without
// regard to case.
struct FontFamilyEntry
{
    QString id;         // package id; kept and published, never a key
    QString family;     // display name and catalog key (compared without regard to case)
    QString qtFamily;   // the family name Qt reports for the registered faces
    QString category;   // category id, normally one of fontCategories()
    QString license;
    QString packageDir; // search folder joined with the package's sub-folder name
    int order = 0;      // sort key inside a category
    QList<FontFace> faces; // weight ascending, upright before italic at equal weight

    // Distinct weights of the upright faces, ascending; empty when every face is italic.
    QList<int> weights() const;
    bool hasItalic() const;
};

} // namespace ornik
