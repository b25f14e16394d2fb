/*
 * Draws a button in one of two looks fixed at construction, and opens a time-entry sheet when
 * clicked. The project is read at the moment of the click, so a later setProjectId affects the
 * next sheet and not one already open.
 */
#include "time/gui/AddTimeButton.h"

#include "store/core/Store.h"
#include "time/core/TimeEntryDraft.h"
#include "time/gui/TimeEntrySheet.h"
#include "ui/gui/AddButtonStyle.h"
#include "ui/gui/Icons.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"

#include <QPainter>

namespace {
constexpr int roundSide = 22;
}

AddTimeButton::AddTimeButton(Store& store, const std::optional<QUuid>& projectId, bool round, QWidget* parent)
    : QToolButton(parent), m_store(store), m_projectId(projectId), m_round(round) {
    const QString label = QStringLiteral("Log time");
    setAccessibleName(label);
    if (round) {
        setToolTip(label);
        setFixedSize(roundSide, roundSide);
        Ui::handCursor(this);
    } else {
        setText(label);
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        setIcon(QIcon(Icons::tinted(QStringLiteral("plus"), 12, Qt::white, devicePixelRatioF())));
        AddButtonStyle::apply(this);
    }
    connect(this, &QToolButton::clicked, this, &AddTimeButton::openSheet);
}

void AddTimeButton::paintEvent(QPaintEvent* event) {
    // Only the round look is painted by hand; the labelled one keeps the painting of QToolButton
    // with the style applied in the constructor.
    if (!m_round) {
        QToolButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    AddButtonStyle::paintRound(painter, rect(), isDown(), devicePixelRatioF());
}

void AddTimeButton::openSheet() {
    // The QPointer turns null once the sheet is destroyed; until then further clicks open nothing.
    if (m_sheet)
        return;
    m_sheet = new TimeEntrySheet(m_store, TimeEntryDraft::forNew(m_store.db(), m_projectId), window());
    m_sheet->open();
}

TimeEntrySheet* AddTimeButton::sheet() const {
    return m_sheet;
}
