/*
 * Turns symbol names into icons and one-colour pixmaps. icon() looks in a shared cache and, on a
 * miss, has makeIcon() try the theme names listed for the symbol, then the bundled SVG, then a
 * bundled question mark. tinted() builds on icon(): it paints that icon into a square pixmap,
 * recolours it and keeps the result for the next request. Both reach the cache through made(),
 * which empties it when the name of the icon theme changes. The bundled drawings can be found only
 * after initIconResources() has run, so the code that looks for them calls it first.
 */
#include "ui/gui/Icons.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QPainter>

// The resource lives in a static library, so it is registered by hand before first use.
static void initIconResources() {
    // The initialiser of a local static runs once, so later calls cost only a check. The function
    // stands outside the unnamed namespace because Q_INIT_RESOURCE can't be used inside one.
    static const bool done = [] {
        Q_INIT_RESOURCE(icons);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {

// Built on the first call, then shared by reference. The order within a list matters, since
// makeIcon() takes the first name the theme has. Symbols may share names, as folder and
// folder.fill do, and then look the same in a theme that has one of them.
const QHash<QString, QStringList>& table() {
    // Symbol name → freedesktop icon names, best first ("-symbolic" ones draw like symbols).
    // Symbols no theme draws alike ("minus.circle": themes give a bare dash) keep their own
    // drawing and are left out.
    static const QHash<QString, QStringList> names = {
        {QStringLiteral("doc.text"),
         {QStringLiteral("x-office-document-symbolic"), QStringLiteral("x-office-document")}},
        {QStringLiteral("doc.plaintext"),
         {QStringLiteral("text-x-generic-symbolic"), QStringLiteral("text-x-generic")}},
        {QStringLiteral("doc.on.doc"), {QStringLiteral("edit-copy-symbolic"), QStringLiteral("edit-copy")}},
        {QStringLiteral("folder"), {QStringLiteral("folder-symbolic"), QStringLiteral("folder")}},
        {QStringLiteral("magnifyingglass"),
         {QStringLiteral("edit-find-symbolic"), QStringLiteral("edit-find")}},
        {QStringLiteral("checkmark.circle"),
         {QStringLiteral("emblem-ok-symbolic"), QStringLiteral("emblem-default")}},
        {QStringLiteral("person.crop.rectangle.stack"),
         {QStringLiteral("x-office-address-book-symbolic"), QStringLiteral("x-office-address-book")}},
        {QStringLiteral("archivebox"),
         {QStringLiteral("folder-documents-symbolic"), QStringLiteral("folder-documents")}},
        {QStringLiteral("shippingbox"),
         {QStringLiteral("package-x-generic-symbolic"), QStringLiteral("package-x-generic")}},
        {QStringLiteral("square.grid.2x2"),
         {QStringLiteral("view-grid-symbolic"), QStringLiteral("view-app-grid-symbolic"),
          QStringLiteral("view-grid")}},
        {QStringLiteral("checklist"),
         {QStringLiteral("view-list-bullet-symbolic"), QStringLiteral("view-list-symbolic"),
          QStringLiteral("view-list-details")}},
        {QStringLiteral("stopwatch"),
         {QStringLiteral("chronometer-symbolic"), QStringLiteral("preferences-system-time-symbolic"),
          QStringLiteral("chronometer"), QStringLiteral("preferences-system-time")}},
        {QStringLiteral("chevron.left"),
         {QStringLiteral("go-previous-symbolic"), QStringLiteral("go-previous")}},
        {QStringLiteral("chevron.right"), {QStringLiteral("go-next-symbolic"), QStringLiteral("go-next")}},
        {QStringLiteral("square.and.arrow.up"),
         {QStringLiteral("document-export-symbolic"), QStringLiteral("document-send-symbolic"),
          QStringLiteral("document-export")}},
        {QStringLiteral("calendar.day.timeline.left"),
         {QStringLiteral("view-calendar-day-symbolic"), QStringLiteral("x-office-calendar-symbolic"),
          QStringLiteral("view-calendar-day"), QStringLiteral("x-office-calendar")}},
        {QStringLiteral("chart.bar.xaxis"),
         {QStringLiteral("office-chart-bar-symbolic"), QStringLiteral("office-chart-bar")}},
        {QStringLiteral("arrow.triangle.2.circlepath"),
         {QStringLiteral("emblem-synchronizing-symbolic"), QStringLiteral("view-refresh-symbolic"),
          QStringLiteral("view-refresh")}},
        {QStringLiteral("chart.pie"),
         {QStringLiteral("office-chart-pie-symbolic"), QStringLiteral("office-chart-pie")}},
        {QStringLiteral("trash"), {QStringLiteral("user-trash-symbolic"), QStringLiteral("user-trash")}},
        {QStringLiteral("arrow.down.doc"),
         {QStringLiteral("document-save-symbolic"), QStringLiteral("document-save")}},
        {QStringLiteral("printer"), {QStringLiteral("printer-symbolic"), QStringLiteral("document-print")}},
        {QStringLiteral("bell"),
         {QStringLiteral("notification-symbolic"), QStringLiteral("preferences-desktop-notification-bell")}},
        {QStringLiteral("paperplane"), {QStringLiteral("mail-send-symbolic"), QStringLiteral("mail-send")}},
        {QStringLiteral("gearshape"),
         {QStringLiteral("emblem-system-symbolic"), QStringLiteral("preferences-system-symbolic"),
          QStringLiteral("preferences-system")}},
        {QStringLiteral("questionmark.folder"),
         {QStringLiteral("folder-missing-symbolic"), QStringLiteral("folder-missing")}},
        {QStringLiteral("record.circle"),
         {QStringLiteral("media-record-symbolic"), QStringLiteral("media-record")}},
        {QStringLiteral("stop.fill"),
         {QStringLiteral("media-playback-stop-symbolic"), QStringLiteral("media-playback-stop")}},
        {QStringLiteral("sun.max"),
         {QStringLiteral("weather-clear-symbolic"), QStringLiteral("display-brightness-symbolic"),
          QStringLiteral("weather-clear")}},
        {QStringLiteral("moon"),
         {QStringLiteral("weather-clear-night-symbolic"), QStringLiteral("weather-clear-night")}},
        {QStringLiteral("clock.arrow.circlepath"),
         {QStringLiteral("document-open-recent-symbolic"), QStringLiteral("document-open-recent")}},
        {QStringLiteral("plus"), {QStringLiteral("list-add-symbolic"), QStringLiteral("list-add")}},
        {QStringLiteral("pencil"),
         {QStringLiteral("document-edit-symbolic"), QStringLiteral("edit-symbolic"),
          QStringLiteral("document-edit")}},
        {QStringLiteral("play.fill"),
         {QStringLiteral("media-playback-start-symbolic"), QStringLiteral("media-playback-start")}},
        {QStringLiteral("link"), {QStringLiteral("insert-link-symbolic"), QStringLiteral("insert-link")}},
        {QStringLiteral("paperclip"),
         {QStringLiteral("mail-attachment-symbolic"), QStringLiteral("mail-attachment")}},
        {QStringLiteral("xmark.circle.fill"),
         {QStringLiteral("edit-clear-symbolic"), QStringLiteral("window-close-symbolic"),
          QStringLiteral("edit-clear")}},
        {QStringLiteral("lock.fill"),
         {QStringLiteral("changes-prevent-symbolic"), QStringLiteral("system-lock-screen-symbolic")}},
        {QStringLiteral("lock.open.fill"), {QStringLiteral("changes-allow-symbolic")}},
        {QStringLiteral("lock.shield"),
         {QStringLiteral("security-high-symbolic"), QStringLiteral("changes-prevent-symbolic"),
          QStringLiteral("security-high")}},
        {QStringLiteral("eye"),
         {QStringLiteral("view-reveal-symbolic"), QStringLiteral("view-visible-symbolic")}},
        {QStringLiteral("eye.slash"),
         {QStringLiteral("view-conceal-symbolic"), QStringLiteral("view-hidden-symbolic")}},
        {QStringLiteral("person.text.rectangle"),
         {QStringLiteral("contact-new-symbolic"), QStringLiteral("x-office-address-book-symbolic")}},
        {QStringLiteral("list.bullet"),
         {QStringLiteral("view-list-bullet-symbolic"), QStringLiteral("view-list-symbolic")}},
        {QStringLiteral("rectangle.split.3x1"),
         {QStringLiteral("view-column-symbolic"), QStringLiteral("view-columns-symbolic")}},
        {QStringLiteral("arrow.up.arrow.down"),
         {QStringLiteral("view-sort-symbolic"), QStringLiteral("view-sort-ascending-symbolic")}},
        {QStringLiteral("arrow.right.doc.on.clipboard"),
         {QStringLiteral("document-send-symbolic"), QStringLiteral("edit-paste-symbolic"),
          QStringLiteral("document-send")}},
        {QStringLiteral("folder.badge.plus"),
         {QStringLiteral("folder-new-symbolic"), QStringLiteral("folder-new")}},
        {QStringLiteral("folder.fill"), {QStringLiteral("folder-symbolic"), QStringLiteral("folder")}},
        {QStringLiteral("folder.badge.questionmark"),
         {QStringLiteral("folder-missing-symbolic"), QStringLiteral("folder-missing")}},
        {QStringLiteral("doc.richtext"),
         {QStringLiteral("x-office-document-symbolic"), QStringLiteral("x-office-document")}},
        {QStringLiteral("person.crop.circle"),
         {QStringLiteral("avatar-default-symbolic"), QStringLiteral("avatar-default")}},
        {QStringLiteral("arrow.up.right.square"),
         {QStringLiteral("external-link-symbolic"), QStringLiteral("document-open-symbolic"),
          QStringLiteral("document-open")}},
        {QStringLiteral("xmark"), {QStringLiteral("window-close-symbolic"), QStringLiteral("window-close")}},
        {QStringLiteral("exclamationmark.triangle"),
         {QStringLiteral("dialog-warning-symbolic"), QStringLiteral("dialog-warning")}},
        {QStringLiteral("exclamationmark.circle"),
         {QStringLiteral("dialog-error-symbolic"), QStringLiteral("dialog-error")}},
        {QStringLiteral("ellipsis"),
         {QStringLiteral("view-more-horizontal-symbolic"), QStringLiteral("view-more-symbolic"),
          QStringLiteral("open-menu-symbolic")}},
        {QStringLiteral("plus.square.on.square"),
         {QStringLiteral("list-add-symbolic"), QStringLiteral("list-add")}},
        {QStringLiteral("clock.badge.exclamationmark"),
         {QStringLiteral("alarm-symbolic"), QStringLiteral("appointment-soon-symbolic"),
          QStringLiteral("alarm")}},
        {QStringLiteral("line.3.horizontal.decrease.circle"),
         {QStringLiteral("view-filter-symbolic"), QStringLiteral("filter-symbolic"),
          QStringLiteral("view-filter")}},
        {QStringLiteral("person.crop.rectangle"),
         {QStringLiteral("avatar-default-symbolic"), QStringLiteral("avatar-default")}},
        {QStringLiteral("ellipsis.circle"),
         {QStringLiteral("view-more-horizontal-symbolic"), QStringLiteral("view-more-symbolic")}},
        {QStringLiteral("sterlingsign.circle"),
         {QStringLiteral("money-symbolic"), QStringLiteral("payment-card-symbolic")}},
        {QStringLiteral("envelope"),
         {QStringLiteral("mail-unread-symbolic"), QStringLiteral("mail-message-new-symbolic"),
          QStringLiteral("mail-unread")}},
        {QStringLiteral("phone"),
         {QStringLiteral("call-start-symbolic"), QStringLiteral("phone-symbolic"),
          QStringLiteral("call-start")}},
        {QStringLiteral("person.2"),
         {QStringLiteral("system-users-symbolic"), QStringLiteral("system-users")}},
        {QStringLiteral("doc"),
         {QStringLiteral("text-x-generic-symbolic"), QStringLiteral("text-x-generic")}},
        {QStringLiteral("signature"),
         {QStringLiteral("document-sign-symbolic"), QStringLiteral("document-edit-symbolic"),
          QStringLiteral("document-sign")}},
        {QStringLiteral("hand.raised"),
         {QStringLiteral("security-medium-symbolic"), QStringLiteral("changes-prevent-symbolic"),
          QStringLiteral("security-medium")}},
        {QStringLiteral("list.bullet.clipboard"),
         {QStringLiteral("view-list-bullet-symbolic"), QStringLiteral("edit-paste-symbolic"),
          QStringLiteral("edit-paste")}},
        {QStringLiteral("wand.and.stars"),
         {QStringLiteral("tools-wizard-symbolic"), QStringLiteral("tools-wizard")}},
        {QStringLiteral("doc.text.magnifyingglass"),
         {QStringLiteral("document-preview-symbolic"), QStringLiteral("x-office-document-symbolic")}},
        {QStringLiteral("note.text"),
         {QStringLiteral("accessories-text-editor-symbolic"), QStringLiteral("text-x-generic-symbolic")}},
        {QStringLiteral("key"),
         {QStringLiteral("dialog-password-symbolic"), QStringLiteral("channel-secure-symbolic")}},
        {QStringLiteral("cart"), {QStringLiteral("cart-symbolic"), QStringLiteral("shopping-cart-symbolic")}},
        // The kinds of a saved login, beside their headings.
        {QStringLiteral("server.rack"),
         {QStringLiteral("network-server-symbolic"), QStringLiteral("network-server")}},
        {QStringLiteral("arrow.up.arrow.down.circle"),
         {QStringLiteral("network-transmit-receive-symbolic"), QStringLiteral("network-transmit-receive")}},
        {QStringLiteral("globe"),
         {QStringLiteral("web-browser-symbolic"), QStringLiteral("network-workgroup-symbolic"),
          QStringLiteral("applications-internet")}},
        {QStringLiteral("app.connected.to.app.below.fill"),
         {QStringLiteral("application-x-addon-symbolic"), QStringLiteral("application-x-addon")}},
        {QStringLiteral("paintpalette"),
         {QStringLiteral("applications-graphics-symbolic"), QStringLiteral("color-select-symbolic"),
          QStringLiteral("applications-graphics")}},
    };
    return names;
}

// Only builds the path, so chevron.left becomes :/icons/chevron.left.svg; hasBundled() tells
// whether the drawing exists.
QString bundledPath(const QString& symbol) {
    return QStringLiteral(":/icons/") + symbol + QStringLiteral(".svg");
}

} // namespace

// The order is that of a QHash, so it is unspecified. A symbol left out of the table, such as
// minus.circle, is not listed, though icon() still looks for a bundled drawing of it.
QStringList Icons::symbols() {
    return table().keys();
}

// A symbol without an entry gives an empty list, which sends makeIcon() straight to the bundled
// drawings.
QStringList Icons::themeNames(const QString& symbol) {
    return table().value(symbol);
}

bool Icons::hasBundled(const QString& symbol) {
    initIconResources();
    // A slash would make the name point into another resource folder, so such a symbol counts as
    // not bundled.
    return !symbol.contains(QLatin1Char('/')) && QFile::exists(bundledPath(symbol));
}

namespace {

// Icons and their tinted drawings are asked for from paint events and on every refresh; each new
// QIcon would parse its drawing again and cache its pixmaps under keys of its own, so they are
// made once and handed out shared. A change of icon theme starts them over; the tinted ones are
// few (symbols × sizes × the colours of the themes in use), and the table is emptied if it ever
// holds more than that.
constexpr int tintedLimit = 512;

// What has been made under one icon theme. The tinted pixmaps are painted from the icons, so both
// tables belong to the same theme and are emptied together.
struct Made {
    QString themeName;
    // Keyed by symbol. A symbol that was not found is kept too, with the question mark as its
    // icon, so the search isn't repeated until the theme changes.
    QHash<QString, QIcon> icons;
    // Keyed by the string that tinted() puts together.
    QHash<QString, QPixmap> tinted;
};

// The way to the cache for icon() and tinted(): the theme is compared on each call, so neither
// gets an entry made under another theme name. The reference stays valid between calls, but an
// iterator into a table doesn't survive a call that empties it.
Made& made() {
    static Made cache;
    // Emptied while the application still stands: pixmaps and icon engines belong to it.
    static const bool cleared = [] {
        // Added once, on first use, and run when the application object is destroyed. The cache is
        // static, so the lambda reaches it without a capture.
        qAddPostRoutine([] {
            cache.icons.clear();
            cache.tinted.clear();
        });
        return true;
    }();
    Q_UNUSED(cleared);
    const QString theme = QIcon::themeName();
    // On the first call the stored name is still empty, so a named theme counts as a change;
    // clearing the empty tables does no harm.
    if (cache.themeName != theme) {
        cache.themeName = theme;
        cache.icons.clear();
        // The keys don't contain the theme, so a pixmap left here would be returned under the new
        // theme with the old drawing.
        cache.tinted.clear();
    }
    return cache;
}

// Does the search without storing anything; icon() keeps the result. For stopwatch in a theme that
// has only chronometer, the first two names fail, the third is taken and the fourth is not tried.
QIcon makeIcon(const QString& symbol) {
    initIconResources();
    for (const QString& name : Icons::themeNames(symbol)) {
        if (QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    }
    if (Icons::hasBundled(symbol))
        return QIcon(bundledPath(symbol));
    // Neither the theme nor the bundled files know the symbol, so a visible placeholder stands in
    // for an empty icon.
    return QIcon(bundledPath(QStringLiteral("questionmark")));
}

// `side` is in device pixels and already includes the ratio, which is only stamped on the finished
// pixmap.
QPixmap makeTinted(const QIcon& source, int side, const QColor& color, qreal devicePixelRatio) {
    QPixmap result(side, side);
    // A new pixmap has undefined contents. The recolouring goes by alpha, so pixels the icon
    // doesn't touch must start out transparent or they could come out coloured.
    result.fill(Qt::transparent);
    {
        QPainter painter(&result);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        source.paint(&painter, QRect(0, 0, side, side));
        // Keep the drawing's shape, give it one colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // The colour is multiplied by the alpha already there: a half-covered edge pixel gets it
        // at half strength and an empty pixel stays empty. A translucent colour makes the whole
        // drawing translucent.
        painter.fillRect(result.rect(), color);
    }
    // Set only after painting. With the ratio set first, a 32-pixel pixmap at ratio 2 would
    // measure 16 units for the painter, and the 32-unit rect above would show just the top left
    // quarter of the icon.
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

} // namespace

QIcon Icons::icon(const QString& symbol) {
    Made& cache = made();
    auto found = cache.icons.constFind(symbol);
    // makeIcon() doesn't touch the cache, so the table is unchanged between the failed lookup and
    // this insertion.
    if (found == cache.icons.constEnd())
        found = cache.icons.insert(symbol, makeIcon(symbol));
    // Returned as a copy that shares its data, so it is cheap and outlives an emptied cache.
    return *found;
}

QPixmap Icons::tinted(const QString& symbol, int size, const QColor& color, qreal devicePixelRatio) {
    // Rounds to the nearest device pixel, with a minimum of one: size 15 at ratio 1.25 is 18.75
    // and gives 19, while size 0 gives 1 instead of a null pixmap.
    const int side = qMax(1, int(size * devicePixelRatio + 0.5));
    // The ratio is part of the key because `side` alone is ambiguous: size 32 at ratio 1 and size
    // 16 at ratio 2 both give 32, yet the pixmaps are drawn at different sizes. The colour is
    // written with its alpha, so two opacities of one colour have entries of their own.
    const QString key = symbol + QLatin1Char('|') + QString::number(side) + QLatin1Char('|') +
                        QString::number(quint64(color.rgba64()), 16) + QLatin1Char('|') +
                        QString::number(devicePixelRatio);
    Made& cache = made();
    auto found = cache.tinted.constFind(key);
    if (found != cache.tinted.constEnd())
        return *found;
    // icon() goes through made() again, which may empty the tables, so `found` must not be used
    // after this call.
    const QPixmap result = makeTinted(icon(symbol), side, color, devicePixelRatio);
    // Checked before the insertion, so the table never exceeds the limit: with 512 entries
    // present, the next new pixmap empties it and becomes its only one. Pixmaps handed out before
    // are shared copies and stay valid.
    if (cache.tinted.size() >= tintedLimit)
        cache.tinted.clear();
    cache.tinted.insert(key, result);
    return result;
}
