#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;

// A row of segments of which one is chosen, or none; clicking a segment reports it. A choice
// shown from outside is never reported.
class SegmentedPicker : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedPicker(const QStringList& labels, QWidget* parent = nullptr);

    // -1 when no segment is chosen.
    int currentIndex() const;
    void setCurrentIndex(int index);
    QList<QAbstractButton*> segments() const;

Q_SIGNALS:
    void chosen(int index);

private:
    QButtonGroup* m_group;
};
