#pragma once

#include <QUuid>
#include <QWidget>

#include <optional>

class NavModel;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class Store;

// The "Client contact" row of the brief: which of the client's people is this project's contact,
// with e-mail, call and open buttons for the chosen one.
class ProjectContactPicker : public QWidget {
    Q_OBJECT
public:
    ProjectContactPicker(Store& store, NavModel& nav, const QUuid& projectId, QWidget* parent = nullptr);

    // Opens the client's page on its Contacts tab, with the contact picked out when given.
    static void open(NavModel& nav, const QUuid& clientId, const std::optional<QUuid>& contactId);

    QComboBox* picker() const { return m_picker; }
    QLabel* noContactsLabel() const { return m_noContacts; }
    QPushButton* addContactButton() const { return m_addContact; }
    QToolButton* emailButton() const { return m_email; }
    QToolButton* callButton() const { return m_call; }
    QToolButton* openButton() const { return m_open; }

    void refresh();

private:
    Store& m_store;
    NavModel& m_nav;
    QUuid m_projectId;
    QComboBox* m_picker;
    QLabel* m_noContacts;
    QPushButton* m_addContact;
    QToolButton* m_email;
    QToolButton* m_call;
    QToolButton* m_open;
};
