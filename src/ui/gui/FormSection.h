#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class FitLabel;
class FormField;
class LeadingFooter;
class QVBoxLayout;

// One section of a WideFormStyle form: header, card of rows with dividers between them, footer.
class FormSection : public QWidget {
    Q_OBJECT
public:
    explicit FormSection(const QString& header = {}, QWidget* parent = nullptr);

    // Adds a row stretched across the card.
    void addRow(QWidget* row);
    // Adds a labelled row (a FormField) around `field`.
    FormField* addRow(const QString& title, QWidget* field);

    // Shows or hides a row added before, with its padding and divider.
    void setRowVisible(QWidget* row, bool visible);

    // A footer of text lines, or of any content; replaces an earlier footer.
    LeadingFooter* setFooter(const QString& text);
    void setFooter(QWidget* footer);

    QString header() const;
    FitLabel* headerLabel() const { return m_header; }
    // A header that follows the record (a live count or share).
    void setHeader(const QString& header);
    int rowCount() const { return m_rowCount; }
    int dividerCount() const;
    QWidget* card() const { return m_card; }
    QWidget* footer() const { return m_footer; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeRows();

    struct Placed {
        QPointer<QWidget> row;
        QWidget* padded;
        QWidget* divider; // none for the first row
    };
    QList<Placed> m_placed;
    FitLabel* m_header;
    QWidget* m_card;
    QVBoxLayout* m_rows;
    QVBoxLayout* m_column;
    QWidget* m_footer = nullptr;
    int m_rowCount = 0;
};
