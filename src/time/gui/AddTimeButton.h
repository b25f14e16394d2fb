#pragma once

#include <QPointer>
#include <QToolButton>
#include <QUuid>

#include <optional>

class Store;
class TimeEntrySheet;

// "Log time": opens the time-entry sheet for a new entry, preset to a project when one is given.
// Round: the circular "+" of page titles, with "Log time" as its help text; otherwise a labelled
// add button.
class AddTimeButton : public QToolButton {
    Q_OBJECT
public:
    AddTimeButton(Store& store, const std::optional<QUuid>& projectId, bool round, QWidget* parent = nullptr);

    std::optional<QUuid> projectId() const { return m_projectId; }
    void setProjectId(const std::optional<QUuid>& projectId) { m_projectId = projectId; }
    bool isRound() const { return m_round; }
    // The sheet open now, if any.
    TimeEntrySheet* sheet() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openSheet();

    Store& m_store;
    std::optional<QUuid> m_projectId;
    bool m_round;
    QPointer<TimeEntrySheet> m_sheet;
};
