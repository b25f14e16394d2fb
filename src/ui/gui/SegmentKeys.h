#pragma once

#include <QObject>
#include <QPointer>

class QAbstractButton;
class QButtonGroup;

// A row of segments answers the keyboard as a radio group does on this desktop: the row is one
// Tab stop, on the chosen segment (the first when none is); Left and Right, Up and Down move the
// choice to the next segment that way, as a click on it would, and take the keyboard with it; with
// none chosen they move the keyboard only, and Space chooses. Left to Qt, a group kept exclusive by
// hand (so that none can be shown chosen) stops Tab on one end segment and ignores the arrows.
class SegmentKeys : public QObject {
    Q_OBJECT
public:
    // Once the group's segments are made, and again whenever segments are added or replaced.
    static void follow(QButtonGroup* group);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit SegmentKeys(QButtonGroup* group);
    // The segments the keyboard can reach, in the row's order.
    QList<QAbstractButton*> reachable() const;
    QAbstractButton* tabStop() const;
    void refresh();
    void step(QAbstractButton* from, int by);

    QButtonGroup* m_group;
    QPointer<QAbstractButton> m_stop;
};
