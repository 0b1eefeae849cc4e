#pragma once

#include <QString>

namespace ornik::addon {

// A folder of an installed add-on that holds items of one kind.
struct InstalledProvide
{
    QString kind; // add-on kind, e.g. "fonts"
    QString root; // absolute folder: the install folder joined with the package's relative root
};

} // namespace ornik::addon
