#pragma once

#include "settings/core/SetupSheetState.h"

#include <QDialog>

struct Database;
class FitLabel;
class FormField;
class FormSection;
class FormTextEditor;
class LogoRow;
class NumberField;
class QAbstractButton;
class QCheckBox;
class QCloseEvent;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class SettingsRows;
class Stepper;
class Store;

// The first-run setup: the details every invoice needs, written to the workspace as they are
// typed. Both buttons, Escape and the window's close button mark the set-up as done and close it;
// the window clears Store::showSetup when it closes.
class FirstRunSetupSheet : public QDialog {
    Q_OBJECT
public:
    static constexpr int side = 720;

    explicit FirstRunSetupSheet(Store& store, QWidget* parent = nullptr);

    const SetupSheet::State& state() const { return m_state; }

    QLabel* heading() const { return m_heading; }
    QLineEdit* businessNameField() const { return m_businessName; }
    QLineEdit* myNameField() const { return m_myName; }
    QLineEdit* emailField() const { return m_email; }
    FormTextEditor* addressField() const { return m_address; }
    LogoRow* logoRow() const { return m_logo; }
    QComboBox* currencyPicker() const { return m_currency; }
    QCheckBox* registeredSwitch() const { return m_registered; }
    QLineEdit* taxNameField() const { return m_taxName; }
    NumberField* rateField() const { return m_rate; }
    FormField* taxNumberRow() const;
    QLineEdit* taxNumberField() const { return m_taxNumber; }
    FormField* branchRow() const;
    QLineEdit* branchField() const { return m_branch; }
    QLineEdit* accountNumberField() const { return m_accountNumber; }
    Stepper* termsStepper() const { return m_terms; }
    QString taxFooterText() const;
    QPushButton* laterButton() const { return m_later; }
    QPushButton* startButton() const { return m_start; }

    // Closing from the program (quitting with the sheet open): the set-up is left to do, so the
    // sheet comes back at the next launch, but never over a blank business name.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* makeHeader();
    void makeBusinessSection(FormSection* section);
    void makeTaxSection(FormSection* section);
    void makePaymentSection(FormSection* section);
    QWidget* makeButtons();
    // The rows that follow the switch and the currency, shown again after any change.
    void showTax(const Database& db);
    void showBank(const Database& db);
    void refresh();
    // Both buttons, Escape and the window's close button: the set-up is done (a blank name
    // becomes the default one again), then close.
    void finish();

    Store& m_store;
    SetupSheet::State m_state;
    SettingsRows* m_rows;
    QLabel* m_heading = nullptr;
    QLineEdit* m_businessName = nullptr;
    QLineEdit* m_myName = nullptr;
    QLineEdit* m_email = nullptr;
    FormTextEditor* m_address = nullptr;
    LogoRow* m_logo = nullptr;
    QComboBox* m_currency = nullptr;
    QCheckBox* m_registered = nullptr;
    FormSection* m_taxSection = nullptr;
    QLineEdit* m_taxName = nullptr;
    NumberField* m_rate = nullptr;
    QLineEdit* m_taxNumber = nullptr;
    FitLabel* m_taxFooter = nullptr;
    FormSection* m_paymentSection = nullptr;
    QLineEdit* m_branch = nullptr;
    QLineEdit* m_accountNumber = nullptr;
    Stepper* m_terms = nullptr;
    QPushButton* m_later = nullptr;
    QPushButton* m_start = nullptr;
};
