#pragma once

#include "model/Project.h"

#include <QString>

// Whether the file at `path` is one that `project` uses as media (a clip's source, a mask's matte, a
// face track), under whatever name or link it is reached: a project or an export written there would
// replace it. False when nothing is there. Thread: any.
bool isProjectMediaFile(const ornik::Project& project, const QString& path);

// What a save or a shareable copy onto such a file is refused with.
QString mediaFileRefusal();
