#pragma once

#include <QWidget>

class FormSection;
class LogoRow;
class QAbstractButton;
class QLabel;
class SettingsRows;
class Store;
class WideFormStyle;

// The Settings screen: one long form that edits the business and document settings of the
// workspace in place, every control writing its field through the store (no save, no cancel;
// each edit undoes like any other change). The attachments size is measured each time the
// screen is shown, off the window's thread.
class SettingsView : public QWidget {
    Q_OBJECT
public:
    explicit SettingsView(Store& store, QWidget* parent = nullptr);

    // The theme choice of the Appearance section; the shell owns the application's appearance.
    void setThemePicker(QWidget* picker);

    WideFormStyle* form() const { return m_form; }
    QAbstractButton* setupButton() const { return m_setup; }
    LogoRow* logoRow() const { return m_logo; }
    // Empty until the attachments size has been measured.
    QLabel* storageLabel() const { return m_storage; }

Q_SIGNALS:
    // "Run setup again" was pressed: the shell presents the first-run setup.
    void setupRequested();
    // The attachments size measured on showing the screen is shown.
    void storageShown();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeSetupButton();
    void addBusiness();
    void addAppearance();
    void addBranding();
    void addData();
    QWidget* makeDataButtons();
    void measureStorage();

    Store& m_store;
    SettingsRows* m_rows;
    WideFormStyle* m_form;
    FormSection* m_appearance = nullptr;
    QAbstractButton* m_setup = nullptr;
    LogoRow* m_logo = nullptr;
    QLabel* m_storage = nullptr;
    bool m_stale = false;
    int m_measuring = 0;
};
