/*
 * Passes fixed wording and a symbol to the base view, adding no behaviour.
 */
#include "nav/gui/MissingView.h"

MissingView::MissingView(QWidget* parent)
    : ContentUnavailableView(QStringLiteral("Not found"), QStringLiteral("questionmark.folder"),
                             QStringLiteral("This item may have been deleted."), parent) {}
