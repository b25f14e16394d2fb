#pragma once

#include <QIcon>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QStyledItemDelegate>

#include <utility>

// A button a row's delegate draws, so that no row needs widgets of its own.
struct RowAction {
    int id = -1;
    QRect rect;   // in the view's viewport
    QString text; // a push button's title; empty for a flat button showing `icon` alone
    QIcon icon;
    int iconSize = 16;
    QString toolTip; // also what the button is called

    bool isNull() const { return id < 0; }

    // A push button with a title.
    static RowAction button(int id, const QRect& rect, const QString& text);
    // A flat button showing an icon alone, named by its tooltip.
    static RowAction flat(int id, const QRect& rect, const QIcon& icon, int iconSize, const QString& toolTip);
};

// The base of the delegates that paint list rows: the subclass lays out its row and says where its
// buttons sit; this draws them as the style's own push and flat buttons, shows hover and press, and
// reports a click released on the button that was pressed. It also draws the lines of text rows
// are made of, and keeps the tinted symbols it was asked for.
class RowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The row's buttons when the row lies in option.rect; none unless the row has some (a row that
    // is a button as a whole has none).
    virtual QList<RowAction> actions(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    // What a QPushButton showing `text` and a QToolButton showing an icon of `iconSize` ask for.
    static QSize pushButtonSize(const QStyleOptionViewItem& option, const QString& text);
    static QSize toolButtonSize(const QStyleOptionViewItem& option, int iconSize);
    // `size` at `x`, centred down `row`.
    static QRect centredAt(const QRect& row, int x, const QSize& size);
    // The width `text` takes in `font`, rounded up to whole pixels.
    static int textWidth(const QFont& font, const QString& text);
    static QFont bodyFont(const QStyleOptionViewItem& option);

    // Forgets the press under way: its release clicks nothing (the view repaints the row).
    void cancelPress();

Q_SIGNALS:
    // A button was clicked: press and release on it.
    void triggered(const QModelIndex& index, int action);

protected:
    // The row's text styles: the title (body, medium weight) and the caption line under it.
    static QFont titleFont(const QStyleOptionViewItem& option);
    static QFont captionFont(const QStyleOptionViewItem& option);

    // One line of text in `box`, centred down it, cut with an ellipsis when it is too wide.
    static void paintLine(QPainter* painter, const QRect& box, const QString& text, const QFont& font,
                          const QColor& color, Qt::Alignment alignment = Qt::AlignLeft);
    // Boxes for two lines `gap` apart sharing `box`'s height as a column of two labels does.
    static std::pair<QRect, QRect> twoLines(const QRect& box, const QFont& first, const QFont& second,
                                            int gap);
    static int linesHeight(const QFont& first, const QFont& second, int gap);

    // The keyboard's current row marked in `rect` while its list has the focus.
    static void paintCurrentMark(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect);
    // The row's buttons with their hover and press states.
    void paintActions(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // A symbol in one colour, made once per colour and pixel ratio for the whole program.
    QPixmap symbol(const QString& name, int size, const QColor& color, qreal devicePixelRatio) const;
    // The same as an icon for a row's flat button, made once too (see SymbolImage::icon).
    QIcon symbolIcon(const QString& name, int size, const QColor& color, qreal devicePixelRatio) const;

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    int actionAt(const QStyleOptionViewItem& option, const QModelIndex& index, const QPoint& point) const;
    void setHovered(const QStyleOptionViewItem& option, const QModelIndex& index, int action);

    QPersistentModelIndex m_hoverIndex;
    int m_hoverAction = -1;
    QPersistentModelIndex m_pressIndex;
    int m_pressAction = -1;
};
