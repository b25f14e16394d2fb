#pragma once

#include "dashboard/core/SearchHit.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class RowListView;
class SearchHitModel;
class SearchService;
class Store;

// The search panel laid over the window: a query field, the best hits under it and keyboard
// control. The hits come from the kept index and are worked out again when the query or the
// workspace changes, never while painting. While the index is being made, what is typed shows at
// once with nothing under it, and the hits of the whole query come when the index is ready.
class SearchPalette : public QWidget {
    Q_OBJECT
public:
    static constexpr int paletteWidth = 640;
    static constexpr int limit = 60;
    static constexpr int visibleRows = 9;
    static constexpr int openDelayMs = 150;

    // What the shell does with the palette: open a chosen hit (0.15 s after closing, on
    // `context`, which outlives the palette) and hide it.
    struct Handlers {
        std::function<void(const SearchHit&)> open;
        std::function<void()> close;
        QObject* context = nullptr;
    };

    SearchPalette(Store& store, SearchService& search, Handlers handlers, const QString& initialQuery = {},
                  QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    QAbstractButton* clearButton() const { return m_clear; }
    RowListView* list() const { return m_list; }
    SearchHitModel* hits() const { return m_hits; }
    int selected() const;
    // What shows under the field: the hints, the hits with their footer, or "Nothing found".
    QWidget* hints() const { return m_hints; }
    QWidget* results() const { return m_results; }
    QLabel* nothingFound() const { return m_nothing; }
    QString footerText() const;

    // Closes the palette, then opens the hit 0.15 seconds later.
    void choose(const SearchHit& hit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // A click anywhere on the panel stays there; only the backdrop's closes it.
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeHints();
    QWidget* makeResults();
    void search();
    void showBody();
    void select(int row, bool scroll);

    Store& m_store;
    SearchService& m_search;
    bool m_waiting = false; // for the index, with words typed
    Handlers m_handlers;
    QLineEdit* m_field = nullptr;
    QAbstractButton* m_clear = nullptr;
    QWidget* m_hints = nullptr;
    QWidget* m_results = nullptr;
    QWidget* m_nothingBox = nullptr;
    QLabel* m_nothing = nullptr;
    RowListView* m_list = nullptr;
    QLabel* m_count = nullptr;
    QWidget* m_footer = nullptr;
    SearchHitModel* m_hits = nullptr;
};
