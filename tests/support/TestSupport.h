#pragma once

#include <QObject>
#include <QString>

// Every Qt Test class of a folder registers itself here; the shared main runs them all.
using TestFactory = QObject* (*)();
bool registerTest(const char* name, TestFactory factory);

#define TAMREL_TEST(Class)                                                                                   \
    static const bool Class##_registered = registerTest(#Class, []() -> QObject* { return new Class; });

// Path of a file in tests/fixtures.
QString fixturePath(const QString& name);
