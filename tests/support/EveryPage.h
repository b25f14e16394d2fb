#pragma once

#include <QString>
#include <QStringList>

class NavModel;
struct Database;

// Every screen of the sidebar and a record page of each kind, by name, for screen tests that go
// through them all on the sample studio.
namespace EveryPage {

// The sidebar items' raw names, then "client page", "project page", "invoice page", "quote page"
// and "recurring page".
QStringList names();

// Shows the page `name` names: selects the screen, or opens the first record of its kind.
void open(NavModel& nav, const Database& db, const QString& name);

} // namespace EveryPage
