#include "controller/AppController.h"

// Not built yet: each operation gives its neutral value and changes nothing.

QByteArray AppController::serializeProjectJson() const
{
    return {};
}

bool AppController::applyProjectJson(const QByteArray&, QString*)
{
    return false;
}

void AppController::newProject()
{
}

void AppController::loadProject(const QUrl&)
{
}

void AppController::saveProject(const QUrl&)
{
}

void AppController::setProjectName(const QString&)
{
}

QVariantList AppController::recentProjects() const
{
    return {};
}

void AppController::addRecentProject(const QString&)
{
}

void AppController::clearRecentProjects()
{
}

void AppController::openRecentProject(const QString&)
{
}

QVariantMap AppController::projectMetadata() const
{
    return {};
}

void AppController::setProjectMetadata(const QString&, const QString&, const QString&)
{
}

void AppController::sweepExtractionDirs()
{
}

void AppController::remapProjectPaths(const QHash<QString, QString>&)
{
}

void AppController::restoreFilmstripsAfterLoad()
{
}

void AppController::reportMissingCatalogEntries()
{
}

void AppController::setCurrentProjectPath(const QString&)
{
}
