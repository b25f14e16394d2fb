#pragma once

#include "ui/gui/ElidingLineEdit.h"

#include <QUuid>
#include <QWidget>

class AppLink;
class LogoView;
class NavModel;
class Pill;
class QMenu;
class QToolButton;
class StatMini;
class Store;

// The band at the top of a client page: logo and name (both edited in place), status, archived
// and website, what the client owes and has paid, and the menu to archive it or start a new
// invoice or project for it.
class ClientHeader : public QWidget {
    Q_OBJECT
public:
    ClientHeader(Store& store, NavModel& nav, const QUuid& clientId, QWidget* parent = nullptr);

    void refresh();
    void chooseLogo();
    void removeLogo();
    void newInvoice();
    void newProject();
    void toggleArchived();

    ElidingLineEdit* nameField() const { return m_name; }
    Pill* statusPill() const { return m_status; }
    Pill* archivedPill() const { return m_archivedPill; }
    AppLink* websiteLink() const { return m_website; }
    StatMini* outstanding() const { return m_outstanding; }
    StatMini* paid() const { return m_paid; }
    QMenu* menu() const { return m_menu; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void tintMenuSymbol();

    Store& m_store;
    NavModel& m_nav;
    QUuid m_clientId;
    QToolButton* m_logoButton;
    LogoView* m_logo;
    ElidingLineEdit* m_name;
    Pill* m_status;
    Pill* m_archivedPill;
    AppLink* m_website;
    StatMini* m_outstanding;
    StatMini* m_paid;
    QToolButton* m_menuButton;
    QMenu* m_menu;
    QAction* m_archiveAction;
};
