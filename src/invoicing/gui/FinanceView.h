#pragma once

#include "invoicing/core/FinanceFigures.h"

#include <QWidget>

#include <optional>

class Card;
class NavModel;
class QAbstractButton;
class QBoxLayout;
class QComboBox;
class QScrollArea;
class StatTile;
class Store;
class QChartView;

// The Finance screen: what is owed and overdue, income this month and year, drafts waiting, the
// twelve-month income chart, unpaid invoices by age, the year's top clients and revenue by
// client. Every figure comes from FinanceFigures; the screen only shows them and is rebuilt when a
// change moves a figure or a name it shows (when next shown, while hidden).
class FinanceView : public QWidget {
    Q_OBJECT
public:
    FinanceView(Store& store, NavModel& nav, QWidget* parent = nullptr);

    const FinanceFigures::Figures& figures() const { return m_figures; }
    std::optional<QString> pickedCurrency() const { return m_picked; }
    void pickCurrency(const QString& code);
    // Rebuilds what is shown, from `figures` when already worked out.
    void refresh(std::optional<FinanceFigures::Figures> figures = std::nullopt);

    // What the screen shows, for its tests.
    QList<StatTile*> tiles() const { return m_tiles; }
    QWidget* draftsNote() const { return m_draftsNote; }
    QComboBox* currencyPicker() const { return m_currencyPicker; }
    QChartView* incomeChart() const { return m_incomeChart; }
    QChartView* revenueChart() const { return m_revenueChart; }
    QList<double> incomeBars() const;
    QStringList incomeMonths() const;
    QStringList incomeAxisLabels() const;
    QStringList revenueClients() const; // top to bottom, whole
    // What a pointer resting on the revenue bar `row` (top to bottom) is told: the client's name.
    QString revenueToolTip(int row) const;
    QList<double> revenueBars() const;  // top to bottom
    QStringList topClientNames() const;
    QAbstractButton* exportButton() const { return m_export; }

Q_SIGNALS:
    // "Accounting export" was pressed; whoever owns the export sheet shows it.
    void accountingExportRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeContent();
    QWidget* makeTiles(QWidget* parent);
    QWidget* makeDraftsNote(QWidget* parent);
    QWidget* makeCurrencyRow(QWidget* parent);
    QWidget* makeIncomeChart(QWidget* parent);
    QWidget* makeTopClients(QWidget* parent);
    QWidget* makeRevenueChart(QWidget* parent);
    // Put the figures into charts already built: their series and axes.
    void fillIncomeChart();
    void fillRevenueChart();
    // The revenue chart's client names, elided to the room its width leaves them.
    void labelRevenueChart();
    // Shows new figures in the content already built, charts kept; false when its parts differ.
    bool updateInPlace();
    QString clientName(const std::optional<QUuid>& id) const;
    // Rebuilds unless the figures and the names beside them read as before.
    void refreshIfMoved();

    Store& m_store;
    NavModel& m_nav;
    std::optional<QString> m_picked;
    FinanceFigures::Figures m_figures;
    FinanceFigures::Kept m_kept; // what each invoice gives the figures, across changes
    bool m_namesMoved = false;   // names or settings shown beside the figures changed since shown
    bool m_stale = true;
    QDate m_day;          // the day the figures shown were worked out on
    bool m_built = false; // the content shows the theme's colours of now

    QScrollArea* m_scroll = nullptr;
    QAbstractButton* m_export = nullptr;
    QList<StatTile*> m_tiles;
    QWidget* m_tileRow = nullptr;
    QWidget* m_draftsNote = nullptr;
    QWidget* m_currencyRow = nullptr;
    QComboBox* m_currencyPicker = nullptr;
    Card* m_agingCard = nullptr;
    Card* m_topClientsCard = nullptr;
    QChartView* m_incomeChart = nullptr;
    QChartView* m_revenueChart = nullptr;
    QStringList m_revenueNames; // top to bottom, whole
    QStringList m_topClientNames;
};
