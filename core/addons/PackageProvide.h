#pragma once

#include <QString>

namespace ornik::addon {

// One "provides" entry of a package: a folder of the installed tree that holds items of one kind.
struct PackageProvide
{
    QString kind; // add-on kind, e.g. "fonts"
    QString root; // relative to the install folder, '/' separators
    int items = 0; // informational
};

} // namespace ornik::addon
