#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class QSettings;

// The card about team use in the sidebar and the Help menu's item about it: the page they open,
// and when the card may show. The dates live in the user's settings, not in the workspace, so
// undo, a restore or another data folder leave them alone.
namespace TamrelTeams {

// The page about team use.
inline constexpr char url[] = "https://tamrel.studio/teams";

inline constexpr char firstLaunchKey[] = "firstLaunchDate";
inline constexpr char dismissedKey[] = "teamsCardDismissed";

// Before the first window: stores `now` as the first-launch date unless something is stored
// there already (a value that is no date included).
void recordFirstLaunch(QSettings& settings, const QDateTime& now);

// Whether the card may show: TAMREL_TEAMS_CARD exactly "1" (passed as `teamsCardVariable`) says
// yes; "--store-shot" says no; else a first-launch date not after `now`. A stored value that is
// no date says no.
bool hasBeenInUseLongEnough(const QSettings& settings, const QDateTime& now, const QString& teamsCardVariable,
                            const QStringList& arguments);

// The card's close button: hidden for good.
bool dismissed(const QSettings& settings);
void dismiss(QSettings& settings);

// Not dismissed and in use long enough.
bool showsCard(const QSettings& settings, const QDateTime& now, const QString& teamsCardVariable,
               const QStringList& arguments);

} // namespace TamrelTeams
