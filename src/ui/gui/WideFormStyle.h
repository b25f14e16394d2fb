#pragma once

#include <QScrollArea>

class FormSection;
class QVBoxLayout;

// The program's form: sections stacked in a scrolling column, each a header, a rounded card of
// rows and a footer.
class WideFormStyle : public QScrollArea {
    Q_OBJECT
public:
    explicit WideFormStyle(QWidget* parent = nullptr);

    // A new section at the end; no header when `header` is empty.
    FormSection* addSection(const QString& header = {});
    QList<FormSection*> sections() const;

    // At least `width` wide beside a splitter's divider, and never narrower than its rows need:
    // a field cut at the edge can't be read.
    void setMinimumFormWidth(int width);
    QSize minimumSizeHint() const override;

    // Whether the widget sits inside such a form (controls lay themselves out as labelled rows
    // there).
    static bool inAppForm(const QWidget* widget);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* m_content;
    QVBoxLayout* m_column;
    int m_minimumFormWidth = 0;
};
