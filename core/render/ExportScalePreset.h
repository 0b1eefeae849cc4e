#pragma once

#include <QString>

namespace ornik {

// One size choice of the export dialog.
struct ExportScalePreset
{
    QString id;
    QString label;
    int targetHeight = 0; // 0: the project height
    int videoBitrateKbps = 0;
};

} // namespace ornik
