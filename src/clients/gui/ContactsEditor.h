#pragma once

#include "ui/gui/WideFormStyle.h"

#include "model/core/Contact.h"

#include <QUuid>

#include <functional>

#include <optional>

class FormSection;
class NavModel;
class QComboBox;
class QLineEdit;
class QPushButton;
class Store;

// The Contacts tab: one section per contact, edited in place, with e-mail and call buttons and
// the projects the contact is named on; a contact asked for by another page is picked out.
class ContactsEditor : public WideFormStyle {
    Q_OBJECT
public:
    ContactsEditor(Store& store, NavModel& nav, const QUuid& clientId, QWidget* parent = nullptr);

    std::optional<QUuid> highlight() const { return m_highlight; }
    QPushButton* addButton() const { return m_add; }
    void rebuild();

    // The section of a contact, for the page's tests.
    FormSection* section(const QUuid& contactId) const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // A contact's section and its fields.
    struct Shown {
        QUuid id;
        FormSection* section = nullptr;
        QLineEdit* name = nullptr;
        QLineEdit* jobTitle = nullptr;
        QLineEdit* email = nullptr;
        QLineEdit* phone = nullptr;
        QComboBox* role = nullptr;
        QPushButton* mail = nullptr;
        QPushButton* call = nullptr;
    };

    void storeChanged();
    void scrollToHighlight();
    void makeSection(const Contact& contact);
    void refreshSection(const Shown& shown, const Contact& contact);
    void editContact(const QUuid& contactId, const std::function<void(Contact&)>& change);
    QStringList layoutKey() const;

    Store& m_store;
    NavModel& m_nav;
    QUuid m_clientId;
    std::optional<QUuid> m_highlight;
    bool m_scrollToHighlight = false;
    QList<Shown> m_shown;
    QList<FormSection*> m_sections;
    QPushButton* m_add = nullptr;
    QStringList m_layoutKey;
};
