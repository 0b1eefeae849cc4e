#pragma once

// Counts every signal of a controller between two takes. Header only; include it from tests that link
// ornik_app.

#include "controller/AppController.h"

#include <QMap>
#include <QMetaMethod>
#include <QString>
#include <QSignalSpy>

#include <memory>
#include <vector>

class ControllerSignalCounts
{
public:
    explicit ControllerSignalCounts(AppController& controller)
    {
        const QMetaObject& meta = AppController::staticMetaObject;
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
            const QMetaMethod method = meta.method(i);
            if (method.methodType() != QMetaMethod::Signal)
                continue;
            names_.push_back(QString::fromLatin1(method.name()));
            spies_.push_back(std::make_unique<QSignalSpy>(&controller, method));
        }
    }

    // Name -> emissions since the last take, for the signals that fired; then starts counting anew.
    QMap<QString, int> take()
    {
        QMap<QString, int> counts;
        for (size_t i = 0; i < spies_.size(); ++i) {
            if (!spies_[i]->isEmpty())
                counts.insert(names_[i], int(spies_[i]->count()));
            spies_[i]->clear();
        }
        return counts;
    }

private:
    std::vector<QString> names_;
    std::vector<std::unique_ptr<QSignalSpy>> spies_;
};
