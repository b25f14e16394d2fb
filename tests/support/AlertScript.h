#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <algorithm>

// Answers the alerts a test's code puts up, in order: each alert gets the next button title
// from the script and its texts are noted.
class AlertScript : public QObject {
public:
    explicit AlertScript(QStringList answers) : m_answers(std::move(answers)) {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &AlertScript::poll);
        m_timer.start();
    }

    struct Seen {
        QString text;
        QString info;
        QStringList buttons;
        // The buttons as they stand on screen, left to right.
        QStringList shownOrder;
        bool plain = true;     // every label of the alert shows its text as plain text
        QString defaultButton; // what Return presses
    };
    const QList<Seen>& seen() const { return m_seen; }
    bool finished() const { return m_answers.isEmpty(); }

private:
    void poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == m_last || m_answers.isEmpty())
            return;
        m_last = box;
        Seen seen{box->text(), box->informativeText(), {}, {}, true, {}};
        if (QPushButton* byDefault = box->defaultButton())
            seen.defaultButton = byDefault->text();
        for (QLabel* label : box->findChildren<QLabel*>())
            if (!label->text().isEmpty() && label->textFormat() != Qt::PlainText)
                seen.plain = false;
        QAbstractButton* chosen = nullptr;
        for (QAbstractButton* button : box->buttons()) {
            seen.buttons << button->text();
            if (button->text() == m_answers.first())
                chosen = button;
        }
        QList<QAbstractButton*> placed = box->buttons();
        std::sort(placed.begin(), placed.end(), [](QAbstractButton* a, QAbstractButton* b) {
            return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
        });
        for (QAbstractButton* button : placed)
            seen.shownOrder << button->text();
        m_seen.append(seen);
        m_answers.removeFirst();
        if (chosen)
            chosen->click();
        else
            box->reject();
    }

    QStringList m_answers;
    QList<Seen> m_seen;
    QTimer m_timer;
    // Cleared when the alert goes, so a later alert made at the same address is still answered.
    QPointer<QMessageBox> m_last;
};
