/*
 * Builds the subcontractors screen: a list fed by SuppliersModel, with a hint and an add button
 * below it. Clicking a row or the button ends in openSheet, which tracks the one sheet in use.
 * Store changes reach the model and the hint through a single handler, so both catch up together
 * when the screen is shown again.
 */
#include "expenses/gui/SuppliersView.h"

#include "expenses/core/Suppliers.h"
#include "expenses/gui/SupplierRowDelegate.h"
#include "expenses/gui/SupplierSheet.h"
#include "expenses/gui/SuppliersModel.h"
#include "store/core/Store.h"
#include "ui/gui/AddButtonStyle.h"
#include "ui/gui/Divider.h"
#include "ui/gui/EmptyListState.h"
#include "ui/gui/Icons.h"
#include "ui/gui/ListScreenFrame.h"
#include "ui/gui/RowListView.h"
#include "ui/gui/ShownChanges.h"
#include "ui/gui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

SuppliersView::SuppliersView(Store& store, QWidget* parent) : QWidget(parent), m_store(store) {
    ListScreenFrame frame(this, QStringLiteral("Subcontractors"));
    m_model = new SuppliersModel(store, this);
    m_list = frame.addList();
    m_list->setItemDelegate(new SupplierRowDelegate(m_list));
    m_list->setModel(m_model);
    m_list->viewport()->setCursor(Qt::PointingHandCursor);
    m_empty =
        new EmptyListState(QStringLiteral("No subcontractors yet"), QStringLiteral("shippingbox"),
                           QStringLiteral("Save the people and companies you pay to do work, then pick them "
                                          "when you add an expense. Their spending adds up here."));
    m_list->setEmptyState(m_empty);
    // The row hands over only its id; editSupplier looks the record up again, so the sheet starts
    // from what the store holds at the click.
    connect(m_list, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { editSupplier(index.data(SuppliersModel::IdRole).toUuid()); });

    frame.column()->addWidget(new Divider(this));
    auto* bottom = new QWidget(this);
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(16, 10, 16, 10);
    m_hint = new QLabel(bottom);
    // Left to itself, QLabel guesses the format and would render text that looks like markup.
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setFont(Theme::font(Theme::TextStyle::callout, font()));
    m_hint->setForegroundRole(QPalette::PlaceholderText);
    row->addWidget(m_hint);
    row->addStretch(1);
    m_add = new QPushButton(QStringLiteral("Add subcontractor"), bottom);
    m_add->setIcon(QIcon(Icons::tinted(QStringLiteral("plus"), 14, Qt::white, devicePixelRatioF())));
    AddButtonStyle::apply(m_add);
    m_add->setAutoDefault(false);
    connect(m_add, &QPushButton::clicked, this, &SuppliersView::addSupplier);
    row->addWidget(m_add);
    frame.column()->addWidget(bottom);

    // Out of sight the list and the hint wait, and catch up when shown.
    ShownChanges::takeOver(store, m_model);
    new ShownChanges(store, this, StoreChange::all, [this](const StoreChange& change) {
        m_model->refresh(change);
        refreshHint();
    });
    // The model filled itself in its constructor, but the hint stays blank until this first call.
    refreshHint();
}

void SuppliersView::refreshHint() {
    m_hint->setText(Suppliers::screenHint(m_store.db().settings));
}

// The QPointer turns null once the sheet is destroyed, and qobject_cast passes that null on.
SupplierSheet* SuppliersView::sheet() const {
    return qobject_cast<SupplierSheet*>(m_sheet.data());
}

void SuppliersView::addSupplier() {
    openSheet(new SupplierSheet(m_store, Supplier::create(), window()));
}

// An id the store no longer knows opens nothing and leaves a sheet already open alone.
void SuppliersView::editSupplier(const QUuid& id) {
    if (const auto supplier = Suppliers::supplier(m_store.db(), id))
        openSheet(new SupplierSheet(m_store, *supplier, window()));
}

void SuppliersView::openSheet(SupplierSheet* sheet) {
    if (m_sheet)
        m_sheet->close();
    m_sheet = sheet;
    // open() returns at once, unlike exec(), so the sheet outlives this call and m_sheet must keep
    // track of it.
    sheet->open();
}
