/*
 * Declares a form bound to one client by id and to a store it holds by reference, so the store
 * must outlive the form. The accessors hand out the form's own widgets, not copies, so a change
 * made through them shows in the form.
 */
#pragma once

#include "ui/gui/WideFormStyle.h"

#include <QUuid>

class FormTextEditor;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class Store;

// The Details tab: the client's company fields and relationship, edited in place.
class ClientDetailsForm : public WideFormStyle {
    Q_OBJECT
public:
    ClientDetailsForm(Store& store, const QUuid& clientId, QWidget* parent = nullptr);

    void refresh();

    QLineEdit* nameField() const { return m_name; }
    QLineEdit* websiteField() const { return m_website; }
    QLineEdit* industryField() const { return m_industry; }
    QLineEdit* taxNumberField() const { return m_vat; }
    QString taxNumberLabel() const;
    FormTextEditor* addressField() const { return m_address; }
    QComboBox* statusPicker() const { return m_status; }
    QCheckBox* archivedSwitch() const { return m_archived; }
    QLabel* clientSince() const { return m_since; }

private:
    // Takes the change as any callable, by value; being a template, it can be used only where its
    // body is visible.
    template <class Edit> void edit(Edit change);

    Store& m_store;
    QUuid m_clientId;
    QLineEdit* m_name;
    QLineEdit* m_website;
    QLineEdit* m_industry;
    QLineEdit* m_vat;
    QLabel* m_vatLabel = nullptr;
    FormTextEditor* m_address;
    QComboBox* m_status;
    QCheckBox* m_archived;
    QLabel* m_since;
};
