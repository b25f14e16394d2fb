#include "TestSupport.h"

QString fixturePath(const QString& name) {
    return QStringLiteral(TAMREL_FIXTURES) + QLatin1Char('/') + name;
}
