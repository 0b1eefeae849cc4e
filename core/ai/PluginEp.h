#pragma once

#include <QString>

namespace ornik::ort {

// A plug-in execution provider folder ("ep.json" and its library).
struct PluginEp
{
    QString variant; // lower case; also the registration name given to the runtime
    QString library; // canonical path of the provider library, inside its folder
    QString name; // provider name of its devices; empty until registered
    int minApiVersion = 23;
};

} // namespace ornik::ort
