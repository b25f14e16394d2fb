#include "ui/gui/RecordPicker.h"

#include "store/core/Store.h"

RecordPicker::RecordPicker(Store& store, const QString& label, const std::optional<QUuid>& selection,
                           const QString& none, QWidget* parent)
    : QComboBox(parent), m_store(store), m_none(none), m_label(label), m_selection(selection) {
    setAccessibleName(label);
    setToolTip(QString());
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Takes the row's width: the form row leaves no room to sit at a natural size at its left.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&store, &Store::changed, this, &RecordPicker::refresh);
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
    m_options = makeOptions();
    clear();
    int current = 0;
    for (int i = 0; i < m_options.size(); ++i) {
        addItem(m_options[i].text);
        if (m_options[i].id == m_selection)
            current = i;
    }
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
