#pragma once

#include "invoicing/core/InvoiceToolbar.h"
#include "invoicing/gui/PaymentSheet.h"

#include <QHash>
#include <QPointer>
#include <QUuid>
#include <QWidget>

class FitLabel;
class InvoiceEditorForm;
class MissingView;
class NavModel;
class Pill;
class QLabel;
class QMenu;
class QStackedWidget;
class QToolButton;
class Store;

// The invoice page: the editor beside the printed preview, under a toolbar that drives the
// invoice's lifecycle (status, payments, sent or draft, fully paid, void and restore, delete a
// draft). The documents' members of the toolbar (PDF, e-mail, reminder) go in documentActions()
// and the A4 preview in previewArea(). MissingView in place of it all while the invoice is gone.
class InvoiceDetailView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool showsMissing READ showsMissing)
public:
    InvoiceDetailView(Store& store, NavModel& nav, const QUuid& invoiceId, QWidget* parent = nullptr);

    QUuid invoiceId() const { return m_id; }
    bool showsMissing() const;
    QString title() const;
    // What the toolbar offers now.
    const InvoiceToolbar& toolbar() const { return m_toolbar; }

    InvoiceEditorForm* editor() const { return m_editor; }
    Pill* statusPill() const { return m_pill; }
    // Between the pill and "Record payment": where "Save PDF", "Open PDF", "Send reminder" and the
    // e-mail control belong.
    QWidget* documentActions() const { return m_documentActions; }
    // A member of documentActions() by its action's name: "savePDF", "openPDF", "sendReminder",
    // "emailInvoice"; null for another.
    QToolButton* documentButton(const QString& name) const { return m_documentButtons.value(name); }
    // The right pane: where the live A4 preview belongs.
    QWidget* previewArea() const { return m_preview; }
    QToolButton* recordPaymentButton() const { return m_recordPayment; }
    QToolButton* moreButton() const { return m_more; }
    QMenu* emailMenu() const { return m_emailMenu; }
    // The "More" menu's items as shown now (dividers as empty texts).
    QStringList moreItems() const;
    // Runs a "More" item as choosing it does.
    void run(InvoiceToolbar::More item);
    void openPaymentSheet();
    PaymentSheet* paymentSheet() const { return m_sheet; }

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applyIcons();
    void tellRestoreNote();
    void refresh();
    void rebuildMore();

    Store& m_store;
    NavModel& m_nav;
    QUuid m_id;
    InvoiceToolbar m_toolbar;
    QStackedWidget* m_stack = nullptr;
    FitLabel* m_title = nullptr;
    Pill* m_pill = nullptr;
    QWidget* m_documentActions = nullptr;
    QHash<QString, QToolButton*> m_documentButtons;
    QToolButton* m_recordPayment = nullptr;
    QToolButton* m_more = nullptr;
    QMenu* m_moreMenu = nullptr;
    QMenu* m_emailMenu = nullptr; // with a project: the invoice alone, or with the project report
    InvoiceEditorForm* m_editor = nullptr;
    QWidget* m_preview = nullptr;
    QPointer<PaymentSheet> m_sheet;
};
