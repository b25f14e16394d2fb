/*
 * Declares an empty-state widget whose texts can be replaced after construction, while its symbol
 * stays the one it was built with.
 */
#pragma once

#include <QWidget>

class FitLabel;
class QLabel;

// The standard empty state: a large symbol, a title and a description, centred.
class ContentUnavailableView : public QWidget {
    Q_OBJECT
public:
    ContentUnavailableView(const QString& title, const QString& systemImage, const QString& description,
                           QWidget* parent = nullptr);

    QString title() const;
    QString description() const;
    QString systemImage() const { return m_systemImage; }
    void setTexts(const QString& title, const QString& description);

protected:
    void changeEvent(QEvent* event) override;

private:
    void updateSymbol();

    QLabel* m_symbol;
    FitLabel* m_title;
    FitLabel* m_description;
    // Kept after construction because updateSymbol() needs the name again whenever the palette
    // changes.
    QString m_systemImage;
};
