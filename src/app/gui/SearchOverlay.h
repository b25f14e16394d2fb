#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class NavModel;
class QVariantAnimation;
class SearchPalette;
class SearchService;
class Store;
struct SearchHit;

// Lies over the whole window while the navigation model is searching: a dimmed backdrop whose
// click closes the search, and the search palette 40 points below the top. The palette and its
// shadow fade in and out over 0.12 s, easing out; the backdrop comes at once and goes once the
// palette has faded out, since a frame of its own fade would paint every screen under it again.
class SearchOverlay : public QWidget {
    Q_OBJECT
public:
    static constexpr int topGap = 40;
    static constexpr int fadeMs = 120;

    SearchOverlay(Store& store, NavModel& nav, SearchService& search,
                  std::function<void(const SearchHit&)> open, QWidget* window);

    // The palette while the search is open.
    SearchPalette* searchPalette() const;
    // How far the palette has faded in, 0 to 1.
    double opacity() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void follow();
    void place();
    void fadeTo(double opacity);
    void setFade(double opacity);
    void fadeEnded();
    // The palette's place with its shadow.
    QRect shadowed() const;

    Store& m_store;
    NavModel& m_nav;
    SearchService& m_search;
    std::function<void(const SearchHit&)> m_open;
    QWidget* m_window;
    QPointer<SearchPalette> m_palette;
    QPointer<SearchPalette> m_closing; // the palette fading out
    double m_opacity = 0;
    QVariantAnimation* m_fading;
};
