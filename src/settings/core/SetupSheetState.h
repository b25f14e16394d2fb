#pragma once

#include <QList>
#include <QString>

struct Database;
struct Settings;
class Store;

// The first-run setup: every field writes the workspace as it is typed, so there is nothing to
// save or discard; closing only marks the set-up as done.
namespace SetupSheet {

// The currencies offered, in the order of the shared list, with their names.
struct Currency {
    QString code;
    QString name;
};
QList<Currency> currencies();
// "GBP – UK pound".
QString choiceLabel(const Currency& currency);

// The usual sales-tax rate of a currency in percent; 20 for a code not in the table. The code is
// compared in upper case, as the tax name and the bank rows compare it.
double usualRate(const QString& currencyCode);

// The business-name field: empty while the name is still the one a new workspace has.
QString businessNameText(const Settings& settings);
// What the business-name field stores for the text typed: a blank or white-space text stores the
// new workspace's own name, so a crash or kill while the sheet is open never leaves a blank name
// on disk (the sheet then comes back at the next launch).
QString businessNameToStore(const QString& typed);
// "Start using Tamrel Studio": a name given, neither blank nor the new workspace's own.
bool canStart(const Settings& settings);

// The name of the member Settings.meId names; empty when it names nobody (no fall-back to the
// first member, since the sheet would then rename someone else).
QString myName(const Database& db);
// Renames that member as one change; false when there is none or the name is unchanged.
bool setMyName(Store& store, const QString& name);

// Both buttons, Escape and the window's close button: a blank business name becomes the new
// workspace's own again and the set-up is marked done, as one change. The sheet closes afterwards.
bool finish(Store& store);
// Quitting with the sheet open: what was typed stays and the set-up is left to do, but a blank
// business name becomes the new workspace's own again, so the sheet comes back at the next launch.
bool leaveUnfinished(Store& store);

// "Are you registered for VAT?", with the tax word as it reads in a sentence.
QString registrationLabel(const Settings& settings);
// The note under the currency and tax rows, which depends on the switch.
QString taxFooter(const Settings& settings, bool registered);

// What the sheet remembers while it is open; made fresh each time it opens.
class State {
public:
    // Registered when the stored settings charge tax: a rate above 0 or a tax number.
    explicit State(const Settings& settings);

    bool registered() const { return m_registered; }
    bool rateTouched() const { return m_rateTouched; }
    QString hiddenNumber() const { return m_hiddenNumber; }

    // The registration switch. On: a rate of exactly 0 becomes the currency's usual one and an
    // empty number the one put aside. Off: the number is put aside, number and rate cleared. One
    // change either way, so one undo brings both back; the tax name is left alone.
    bool setRegistered(Store& store, bool on);
    // The currency picker: stores the code and, while registered with a rate not typed, the
    // currency's usual rate, as one change.
    bool chooseCurrency(Store& store, const QString& code);
    // The rate field: a typed rate is never replaced by a later currency change.
    bool typeRate(Store& store, double rate);

private:
    bool m_registered = false;
    bool m_rateTouched = false;
    QString m_hiddenNumber;
};

} // namespace SetupSheet
