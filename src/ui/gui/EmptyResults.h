#pragma once

#include <QWidget>

class ContentUnavailableView;

// The empty state of a list screen: "No invoices yet" with a hint, or "No matching invoices"
// when the search or filters hide every record.
class EmptyResults : public QWidget {
    Q_OBJECT
public:
    EmptyResults(const QString& what, const QString& systemImage, bool filtered, const QString& text,
                 QWidget* parent = nullptr);

    static QString title(const QString& what, bool filtered);
    static QString description(bool filtered, const QString& text);

    ContentUnavailableView* view() const { return m_view; }

private:
    ContentUnavailableView* m_view;
};
