#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class NavModel;
class QGraphicsOpacityEffect;
class QPropertyAnimation;
class SearchPalette;
class SearchService;
class Store;
struct SearchHit;

// Lies over the whole window while the navigation model is searching: a dimmed backdrop whose
// click closes the search, and the search palette 40 points below the top. It fades in and out
// over 0.12 s, easing out.
class SearchOverlay : public QWidget {
    Q_OBJECT
public:
    static constexpr int topGap = 40;
    static constexpr int fadeMs = 120;

    SearchOverlay(Store& store, NavModel& nav, SearchService& search,
                  std::function<void(const SearchHit&)> open, QWidget* window);

    // The palette while the search is open.
    SearchPalette* searchPalette() const;
    // How far faded in, 0 to 1.
    double opacity() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void follow();
    void place();
    void fadeTo(double opacity);

    Store& m_store;
    NavModel& m_nav;
    SearchService& m_search;
    std::function<void(const SearchHit&)> m_open;
    QWidget* m_window;
    QPointer<SearchPalette> m_palette;
    QPointer<SearchPalette> m_closing; // the palette fading out
    QGraphicsOpacityEffect* m_fade;
    QPropertyAnimation* m_fading;
};
