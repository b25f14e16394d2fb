#pragma once

#include "TestSupport.h"

#include "store/core/Store.h"

#include <QProcessEnvironment>
#include <QStringList>

// What the self-test classes share: the sample studio in a store set up as the program sets it up,
// the environment of a throw-away run, and the lists of what a whole passing run prints, kept in
// tests/diagnostics/expected and read by the ctest wrapper too.
namespace SelfTestRuns {

// The sample studio; the save keeps the details of sent documents, as the program's does.
struct Studio {
    Studio();
    FreshDataDir dir;
    Store store;
};

// A data folder and a keyring service set aside for the run.
QProcessEnvironment throwAway(const FreshDataDir& dir);

// The lines of tests/diagnostics/expected/<name>.txt.
QStringList expected(const QString& name);

// The run's lines that begin with `prefix`, without it.
QStringList named(const QStringList& lines, const QString& prefix);

// Where `got` departs from `expected`, line for line and in order: "missing line <n>: "<name>""
// (n counted in `expected`) and "unexpected line <n>: "<line>"" (n counted in `got`); empty when
// they agree. In an expected line "{n}" stands for a whole number and "{day}" for a yyyy-MM-dd day.
QStringList differences(const QStringList& expected, const QStringList& got);

} // namespace SelfTestRuns
