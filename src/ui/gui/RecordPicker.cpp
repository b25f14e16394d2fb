#include "ui/gui/RecordPicker.h"

#include "store/core/Store.h"

RecordPicker::RecordPicker(Store& store, const QString& label, const std::optional<QUuid>& selection,
                           const QString& none, QWidget* parent)
    : ElidingComboBox(parent), m_store(store), m_none(none), m_label(label), m_selection(selection) {
    setAccessibleName(label);
    setToolTip(QString());
    // Takes the row's width: the form row leaves no room to sit at a natural size at its left.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&store, &Store::changed, this, [this] {
        // Entries name clients, projects and suppliers; a chosen one that is gone (kept as the
        // last entry) is named by the bin or by the documents sent to it.
        const StoreChange& change = m_store.lastChange();
        const quint32 read =
            StoreChange::clients | StoreChange::projects | StoreChange::suppliers | StoreChange::bin;
        const bool extraEntry = m_selection && !m_options.isEmpty() && m_options.last().id == m_selection;
        if (change.touches(read) ||
            (extraEntry && change.touches(StoreChange::invoices | StoreChange::quotes)))
            refresh();
    });
    connect(this, &QComboBox::activated, this, &RecordPicker::chosen);
}

void RecordPicker::setSelection(const std::optional<QUuid>& id) {
    if (id == m_selection)
        return;
    m_selection = id;
    refresh();
}

void RecordPicker::refresh() {
    m_refreshing = true;
    // Entries are put in again only when they read differently: an edit elsewhere keeps them.
    if (QList<PickerOptions::Option> options = makeOptions();
        options != m_options || count() != options.size()) {
        m_options = std::move(options);
        clear();
        for (const PickerOptions::Option& option : std::as_const(m_options))
            addItem(option.text);
    }
    int current = 0;
    for (int i = 0; i < m_options.size(); ++i)
        if (m_options[i].id == m_selection)
            current = i;
    setCurrentIndex(current);
    m_refreshing = false;
}

void RecordPicker::chosen(int index) {
    if (m_refreshing || index < 0 || index >= m_options.size())
        return;
    const std::optional<QUuid> id = m_options[index].id;
    if (id == m_selection)
        return;
    m_selection = id;
    // The extra entry of an archived or deleted record goes once another value is chosen.
    refresh();
    Q_EMIT selectionEdited(id);
}
