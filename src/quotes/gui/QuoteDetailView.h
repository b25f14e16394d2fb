#pragma once

#include "nav/gui/RecordPageView.h"
#include "documents/core/Mailer.h"

#include <QPointer>
#include <QUuid>

class DocumentPreview;
class NavModel;
class Pill;
class QAbstractButton;
class QLabel;
class QMenu;
class QToolButton;
class QuoteEditorForm;
class QuoteProjectSheet;
class Store;
struct Quote;

// The page of one quote: its editor beside the printed page, and every action on the quote in its
// toolbar: PDF and e-mail, invoice, project, and a "More" menu
// to set the status by hand, duplicate or delete it. Shows the not-found page once the quote is gone.
class QuoteDetailView : public RecordPageView {
    Q_OBJECT
public:
    QuoteDetailView(Store& store, NavModel& nav, const QUuid& quoteId, QWidget* parent = nullptr);

    // The toolbar's items as shown now, by their titles; and the "More" menu's entries (a divider
    // as "-").
    QStringList toolbarItems() const;
    QStringList menuEntries() const;
    // Runs a toolbar item or menu entry by its title.
    void trigger(const QString& title);

    Pill* statusPill() const { return m_pill; }
    QuoteEditorForm* editor() const { return m_editor; }
    DocumentPreview* preview() const { return m_preview; }
    QuoteProjectSheet* projectSheet() const;

    // The flows behind the actions.
    void email(const Mailer::Launcher& launcher = Mailer::systemLauncher());
    void makeInvoice();
    void duplicate();
    void deleteQuote();

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    QToolButton* addItem(const QString& title, const QString& symbol, const QString& help);
    void applyIcons();
    void fillMenu();

    Store& m_store;
    NavModel& m_nav;
    QUuid m_id;
    Pill* m_pill;
    QList<QToolButton*> m_items;
    QToolButton* m_more;
    QMenu* m_menu;
    QuoteEditorForm* m_editor = nullptr;
    DocumentPreview* m_preview = nullptr;
    QPointer<QuoteProjectSheet> m_sheet;
};
