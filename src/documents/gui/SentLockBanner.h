#pragma once

#include "documents/core/InvoiceDocument.h"

#include <QDateTime>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class Store;

// The first section of a sent document's editor: says it is locked to match the client's copy,
// unlocks and locks it again, and once unlocked offers to bring frozen details up to date.
class SentLockBanner : public QWidget {
    Q_OBJECT
public:
    // `what` is "invoice" or "quote"; `sent` is absent for a quote accepted without being sent.
    SentLockBanner(const QString& what, const std::optional<QDateTime>& sent, QWidget* parent = nullptr);
    // Follows the invoice or quote with `id`: shown while it has gone to the client, with its sent
    // date, and "Use current details" while its frozen details are out of date (one store change).
    SentLockBanner(Store& store, DocumentKind kind, const QUuid& id, QWidget* parent = nullptr);

    static QString message(const QString& what, const std::optional<QDateTime>& sent, bool unlocked);
    static QString changedText(const QString& what);

    QString message() const { return message(m_what, m_sent, m_unlocked); }
    bool unlocked() const { return m_unlocked; }
    void setUnlocked(bool unlocked);
    void setSent(const std::optional<QDateTime>& sent);
    // The action of "Use current details"; none hides that row.
    void setUseCurrent(std::function<void()> action);

Q_SIGNALS:
    void unlockedChanged(bool unlocked);

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void follow();

    QString m_what;
    std::optional<QDateTime> m_sent;
    bool m_unlocked = false;
    std::function<void()> m_useCurrent;
    QPointer<Store> m_store;
    DocumentKind m_kind = DocumentKind::invoice;
    QUuid m_id;
    QLabel* m_icon;
    QLabel* m_changedIcon;
    QLabel* m_message;
    QPushButton* m_toggle;
    QWidget* m_changedRow;
};
