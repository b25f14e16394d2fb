#pragma once

#include <QByteArray>
#include <QLocale>

#include <clocale>
#include <ctime>

// The local time zone switched for a scope (TZ and tzset), put back after.
class ZoneScope {
public:
    explicit ZoneScope(const QByteArray& zone) : m_previous(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneScope() {
        qputenv("TZ", m_previous);
        tzset();
    }
    ZoneScope(const ZoneScope&) = delete;
    ZoneScope& operator=(const ZoneScope&) = delete;

private:
    QByteArray m_previous;
};

// Qt's default locale and the C library's (LC_ALL) switched for a scope, put back after. The C
// locale is "de_DE.UTF-8" for German when installed (scripts/deps.sh generates it); `cLocaleSet`
// says whether it was.
class LocaleScope {
public:
    LocaleScope(const QLocale& locale, const char* cLocale) : m_previousC(std::setlocale(LC_ALL, nullptr)) {
        QLocale::setDefault(locale);
        m_cLocaleSet = cLocale && std::setlocale(LC_ALL, cLocale);
    }
    ~LocaleScope() {
        std::setlocale(LC_ALL, m_previousC.constData());
        QLocale::setDefault(m_previous);
    }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;
    bool cLocaleSet() const { return m_cLocaleSet; }

private:
    QLocale m_previous;
    QByteArray m_previousC;
    bool m_cLocaleSet = false;
};
