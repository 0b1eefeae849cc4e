#pragma once

#include <QColor>

namespace ornik {

// What fills the picture behind the tracks.
struct ProjectBackground
{
    int kind = 0; // 0: `color` ("color"), 1: a blurred picture ("blur")
    QColor color = QColor(Qt::black);
    double blurStrength = 20.0;

    bool operator==(const ProjectBackground&) const = default;
};

} // namespace ornik
