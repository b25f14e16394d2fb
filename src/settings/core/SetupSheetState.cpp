/*
 * Holds the rules behind the first-run sheet: what its fields show, what they store and when the
 * set-up counts as done. Settings edits go through editSetupSettings and the user's own name
 * through Store::update, so a call makes at most one change. State adds what the workspace does
 * not hold: the switch, whether a rate was typed, and the tax number put aside. It is seeded from
 * the settings once, so an undo in the store does not reach it.
 */
#include "settings/core/SetupSheetState.h"

#include "model/core/Currency.h"
#include "model/core/Database.h"
#include "model/core/TaxName.h"
#include "projects/core/ProjectWords.h"
#include "settings/core/BusinessFields.h"
#include "settings/core/SettingsEdit.h"
#include "store/core/Store.h"

#include <QHash>

#include <functional>

namespace {

QString setupCurrencyName(const QString& code) {
    static const QHash<QString, QString> names = {
        {QStringLiteral("GBP"), QStringLiteral("UK pound")},
        {QStringLiteral("EUR"), QStringLiteral("Euro")},
        {QStringLiteral("USD"), QStringLiteral("US dollar")},
        {QStringLiteral("AUD"), QStringLiteral("Australian dollar")},
        {QStringLiteral("CAD"), QStringLiteral("Canadian dollar")},
        {QStringLiteral("NZD"), QStringLiteral("New Zealand dollar")},
        {QStringLiteral("CHF"), QStringLiteral("Swiss franc")},
        {QStringLiteral("SEK"), QStringLiteral("Swedish krona")},
        {QStringLiteral("NOK"), QStringLiteral("Norwegian krone")},
        {QStringLiteral("DKK"), QStringLiteral("Danish krone")},
        {QStringLiteral("ZAR"), QStringLiteral("South African rand")},
    };
    // A code without an entry gives an empty name, so its picker label would end after the dash; a
    // currency added to the shared list needs a name here too.
    return names.value(code);
}

bool editSetupSettings(Store& store, const std::function<void(Settings&)>& change) {
    return SettingsEdit::edit(store, &Database::settings, change);
}

} // namespace

QList<SetupSheet::Currency> SetupSheet::currencies() {
    QList<Currency> list;
    for (const QString& code : BusinessFields::currencies())
        list.append({code, setupCurrencyName(code)});
    return list;
}

QString SetupSheet::choiceLabel(const Currency& currency) {
    return currency.code + QStringLiteral(" \u2013 ") + currency.name;
}

double SetupSheet::usualRate(const QString& currencyCode) {
    // The leading :: is needed: inside SetupSheet, plain Currency means the struct with code and
    // name, which has no key().
    const QString code = ::Currency::key(currencyCode);
    if (code == u"AUD")
        return 10;
    if (code == u"NZD" || code == u"ZAR")
        return 15;
    if (code == u"CAD")
        return 5;
    if (code == u"USD")
        return 0;
    if (code == u"CHF")
        return 8.1;
    if (code == u"SEK" || code == u"NOK" || code == u"DKK")
        return 25;
    return 20; // GBP, EUR and any other
}

QString SetupSheet::businessNameText(const Settings& settings) {
    return settings.businessName == Settings::defaultBusinessName() ? QString() : settings.businessName;
}

QString SetupSheet::businessNameToStore(const QString& typed) {
    // Trimming only decides whether the text is blank; what is stored is the text as typed, outer
    // spaces included.
    return ProjectWords::trimmedBlanks(typed).isEmpty() ? Settings::defaultBusinessName() : typed;
}

bool SetupSheet::canStart(const Settings& settings) {
    return !ProjectWords::trimmedBlanks(settings.businessName).isEmpty() &&
           settings.businessName != Settings::defaultBusinessName();
}

QString SetupSheet::myName(const Database& db) {
    if (!db.settings.meId)
        return QString();
    // The id may point to a member who is no longer in the team; that reads as no name.
    const TeamMember* me = db.team.byId(*db.settings.meId);
    return me ? me->name : QString();
}

bool SetupSheet::setMyName(Store& store, const QString& name) {
    return store.update([&](Database& db) {
        // All reasons to refuse are checked before editById, so its result is dereferenced only
        // for a member known to exist, and an unchanged name makes no change.
        if (!db.settings.meId || !std::as_const(db.team).byId(*db.settings.meId) || myName(db) == name)
            return false;
        db.team.editById(*db.settings.meId)->name = name;
        return true;
    });
}

namespace {
void putBackBlankName(Settings& settings) {
    if (ProjectWords::trimmedBlanks(settings.businessName).isEmpty())
        settings.businessName = Settings::defaultBusinessName();
}
} // namespace

bool SetupSheet::finish(Store& store) {
    // Both assignments happen in one edit, so a single undo takes back the name repair and the
    // done mark together. A second call finds nothing to change.
    return editSetupSettings(store, [](Settings& settings) {
        putBackBlankName(settings);
        settings.setupDone = true;
    });
}

bool SetupSheet::leaveUnfinished(Store& store) {
    return editSetupSettings(store, putBackBlankName);
}

QString SetupSheet::registrationLabel(const Settings& settings) {
    return QStringLiteral("Are you registered for ") + TaxName::taxWord(settings) + QLatin1Char('?');
}

QString SetupSheet::taxFooter(const Settings& settings, bool registered) {
    // The name in brackets is looked up from the currency code alone, so it stays the usual one
    // even when another tax name has been typed.
    if (registered)
        return QStringLiteral("The tax name is what invoices call sales tax. Leave it blank for the usual "
                              "name (") +
               TaxName::defaultFor(settings.currencyCode) + QStringLiteral(" for ") + settings.currencyCode +
               QStringLiteral(").");
    return QStringLiteral("Leave this off if you're not registered or not sure: your invoices won't add ") +
           TaxName::taxWord(settings) +
           QStringLiteral(". If you register later, set the tax rate and number in Settings.");
}

// A stored rate does not count as typed: a workspace opened with 17.5 still gets the usual rate at
// the next currency choice, until typeRate is called.
SetupSheet::State::State(const Settings& settings)
    : m_registered(settings.defaultVAT > 0 || !settings.vatNumber.isEmpty()) {}

bool SetupSheet::State::setRegistered(Store& store, bool on) {
    m_registered = on;
    if (on) {
        const QString hidden = m_hiddenNumber;
        return editSetupSettings(store, [&](Settings& settings) {
            // Fills gaps only, so a rate or number already stored wins. With GBP, 17.5 and a
            // number, switching off and on again brings back the number but gives 20, because the
            // old rate is not kept.
            if (settings.defaultVAT == 0)
                settings.defaultVAT = usualRate(settings.currencyCode);
            if (settings.vatNumber.isEmpty())
                settings.vatNumber = hidden;
        });
    }
    // Must be read before the edit below clears it, or there would be nothing to bring back.
    m_hiddenNumber = store.db().settings.vatNumber;
    // Switching off also forgets that a rate was typed, so after switching on again the rate
    // follows the currency once more.
    m_rateTouched = false;
    return editSetupSettings(store, [](Settings& settings) {
        settings.vatNumber.clear();
        settings.defaultVAT = 0;
    });
}

bool SetupSheet::State::chooseCurrency(Store& store, const QString& code) {
    // While unregistered the rate has to stay 0, so only the code is stored. Registered at GBP 20
    // with no typed rate, choosing CHF stores 8.1 along with the code.
    const bool followRate = m_registered && !m_rateTouched;
    return editSetupSettings(store, [&](Settings& settings) {
        settings.currencyCode = code;
        if (followRate)
            settings.defaultVAT = usualRate(code);
    });
}

bool SetupSheet::State::typeRate(Store& store, double rate) {
    // Set even when the typed rate equals the stored one: typing 20 over 20 changes nothing in the
    // workspace but still pins the rate against currency changes.
    m_rateTouched = true;
    return editSetupSettings(store, [rate](Settings& settings) { settings.defaultVAT = rate; });
}
