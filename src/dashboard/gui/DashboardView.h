#pragma once

#include "dashboard/core/DashboardFigures.h"
#include "dashboard/core/DashboardRows.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

class AppLink;
struct Database;
class CardRowList;
class EmptyHint;
class NavModel;
class QBoxLayout;
class QLabel;
class QModelIndex;
class Store;
class TaskEditor;
class TileButton;

// The Overview: the greeting, the "First steps" card while one is set, the five headline tiles and
// the five cards, all from one DashboardFigures per drawing. Tiles and the "See all" link select a
// sidebar section, rows open their record's page, a task row opens the task editor. It is drawn
// afresh after each change of what the figures read and when shown again at a later instant;
// while hidden it does nothing. There is no timer.
class DashboardView : public QWidget {
    Q_OBJECT
public:
    DashboardView(Store& store, NavModel& nav, QWidget* parent = nullptr);
    ~DashboardView() override;

    // The onboarding checklist, shown under the greeting; it shows and hides itself and takes no
    // room while hidden. The view takes it; a second one replaces the first.
    void setFirstStepsCard(QWidget* card);
    QWidget* firstStepsCard() const { return m_firstSteps; }

    void refresh();
    const DashboardFigures& figures() const { return m_figures; }

    // What the screen shows, for its tests.
    QLabel* greetingLabel() const { return m_greeting; }
    QList<TileButton*> tiles() const { return m_tiles; }
    QWidget* tileRow() const { return m_tileRow; }
    enum class CardKind { tasks, deadlines, overdue, waiting, projects };
    QWidget* card(CardKind kind) const;
    CardRowList* rows(CardKind kind) const;
    EmptyHint* hint(CardKind kind) const;
    AppLink* seeAllLink() const { return m_seeAll; }
    TaskEditor* taskEditor() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct CardParts {
        QWidget* card = nullptr;
        CardRowList* rows = nullptr;
        EmptyHint* hint = nullptr;
        QBoxLayout* body = nullptr;
    };

    QWidget* makeContent();
    QWidget* makeCard(CardKind kind, const QString& title, const QString& hint, QWidget* parent);
    QWidget* makeTasksCard(QWidget* parent);
    QWidget* makeTextCard(CardKind kind, const QString& title, const QString& hint, QWidget* parent);
    QWidget* makeProjectsCard(QWidget* parent);
    void refreshTiles();
    void showRows(CardKind kind);
    void taskClicked(const QModelIndex& index);
    void textRowClicked(CardKind kind, const QModelIndex& index);

    Store& m_store;
    NavModel& m_nav;
    std::unique_ptr<Database> m_seen; // the workspace last drawn from
    QDateTime m_seenAt;
    bool m_stale = true;
    bool m_drawn = false; // m_seen holds a workspace drawn from
    DashboardFigures m_figures;
    QList<DashboardTile> m_shownTiles;

    QBoxLayout* m_column = nullptr;
    QLabel* m_greeting = nullptr;
    QPointer<QWidget> m_firstSteps;
    QWidget* m_tileRow = nullptr;
    QList<TileButton*> m_tiles;
    std::array<CardParts, 5> m_cards;
    CardRowsModel<TaskItem>* m_taskRows = nullptr;
    CardRowsModel<DashboardRow>* m_deadlineRows = nullptr;
    CardRowsModel<DashboardRow>* m_overdueRows = nullptr;
    CardRowsModel<DashboardRow>* m_waitingRows = nullptr;
    CardRowsModel<Project>* m_projectRows = nullptr;
    AppLink* m_seeAll = nullptr;
    QPoint m_taskReleaseAt; // where the last click on the task rows ended
    QPointer<TaskEditor> m_editor;
};
