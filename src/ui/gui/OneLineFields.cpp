#include "ui/gui/OneLineFields.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QValidator>

namespace {

QString withoutBreaks(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            continue; // the LF after it stands for both
        const bool lineBreak = c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
        out += lineBreak ? QChar(u' ') : c;
    }
    return out;
}

class OneLineValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override {
        // The cursor stays after what it followed.
        const QString before = withoutBreaks(input.left(pos));
        input = before + withoutBreaks(input.mid(pos));
        pos = int(before.size());
        return Acceptable;
    }
};

} // namespace

bool OneLineFields::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Polish)
        return false;
    auto* field = qobject_cast<QLineEdit*>(watched);
    // A spin box's or date field's own line edit has its validator already; so has a field that
    // checks its text itself.
    if (!field || field->validator() || qobject_cast<QAbstractSpinBox*>(field->parent()))
        return false;
    static OneLineValidator* const validator = new OneLineValidator(qApp);
    field->setValidator(validator);
    return false;
}
