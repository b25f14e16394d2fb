/*
 * Offers the invoice templates as segments in the order of allCases(), which ties a segment's
 * index to its template in both directions.
 */
#include "documents/gui/TemplatePicker.h"

namespace {
QStringList templateTitles() {
    QStringList titles;
    for (InvoiceTemplate look : allCases<InvoiceTemplate>()) {
        QString title = rawValue(look);
        title[0] = title[0].toUpper();
        titles << title;
    }
    return titles;
}
} // namespace

TemplatePicker::TemplatePicker(InvoiceTemplate selected, QWidget* parent)
    : SegmentedPicker(templateTitles(), parent), m_look(selected) {
    setTemplate(selected);
    connect(this, &SegmentedPicker::chosen, this, [this](int index) {
        // An index outside the list falls back to the current look, which the next test then
        // ignores.
        const InvoiceTemplate look = allCases<InvoiceTemplate>().value(index, m_look);
        if (look == m_look)
            return;
        m_look = look;
        Q_EMIT templateChosen(look);
    });
}

void TemplatePicker::setTemplate(InvoiceTemplate look) {
    m_look = look;
    setCurrentIndex(int(allCases<InvoiceTemplate>().indexOf(look)));
}
