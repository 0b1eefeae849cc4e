#pragma once

#include <QString>

namespace ornik {

// One face file of a font family package ("family.json" "faces").
struct FontFace
{
    int weight = 400;   // 100..900, the scale QFont::setWeight takes
    bool italic = false;
    QString styleName;  // handed to QFont::setStyleName; may be empty
    QString file;       // absolute path: the package folder joined with the face's "file"
};

} // namespace ornik
