#pragma once

#include "app/core/AppTheme.h"

#include <QObject>
#include <QString>

// The "appTheme" preference: every place that changes it goes through here, so the whole
// application repaints in the new appearance at once.
class Appearance : public QObject {
    Q_OBJECT
public:
    static Appearance& shared();

    // The stored text ("system" when nothing is stored); may be any text.
    QString stored() const;
    void setStored(const QString& value);
    // Applies the stored choice to the application.
    void apply() const;

Q_SIGNALS:
    void changed();

private:
    Appearance() = default;
};
