/*
 * Reads and drives an X desktop for tests. Questions about windows, stacking and focus go to the
 * server as blocking round trips on Qt's own xcb connection, and each reply is freed here after
 * its values are copied out. Requests to a window manager travel as client messages to the root
 * window, and mouse and keyboard input goes through xdotool by way of runTool. OtherProgram holds
 * a second connection, so the server treats its window as a separate client's. Several answers
 * depend on managed(), since a window manager wraps windows in frames and keeps its own stacking
 * list.
 */
#include "XDesk.h"

#include "TestSupport.h"

#include "ui/gui/ServerTime.h"

#include <QGuiApplication>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace XDesk {

bool onX() {
    return QGuiApplication::platformName() == u"xcb";
}

bool managed() {
    if (!onX())
        return false;
    const std::optional<QList<quint32>> check = rootProperty("_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
    return check && !check->isEmpty();
}

xcb_connection_t* connection() {
    // Qt offers this interface only on X, so whatever uses the connection needs onX() to hold;
    // managed() checks it before asking for a property.
    return qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_window_t root() {
    return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
}

xcb_atom_t atom(const QByteArray& name) {
    // The 0 has the server create the atom when the name is new, so XCB_ATOM_NONE comes back only
    // when the request itself failed.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection(), xcb_intern_atom(connection(), 0, uint16_t(name.size()), name.constData()), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

std::optional<QList<quint32>> rootProperty(const QByteArray& name, xcb_atom_t type) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection(), xcb_get_property(connection(), 0, root(), atom(name), type, 0, 4096), nullptr);
    std::optional<QList<quint32>> values;
    // A property that is missing or of another type gives no value at all, while one that exists
    // but is empty gives an empty list.
    if (reply && reply->type == type && reply->format == 32) {
        const auto* words = static_cast<const quint32*>(xcb_get_property_value(reply));
        values.emplace();
        // The length is in bytes: 12 bytes make 3 values. The request above reads at most 4096
        // values.
        for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
            *values << words[i];
    }
    free(reply);
    return values;
}

QList<WId> stacking() {
    QList<WId> ids;
    if (const std::optional<QList<quint32>> managed =
            rootProperty("_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW)) {
        for (const quint32 id : *managed)
            ids << id;
        return ids;
    }
    // The root's children, from the bottom up.
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(connection(), xcb_query_tree(connection(), root()), nullptr);
    // Without a manager, program windows are direct children of the root, so their order is the
    // stacking order. Unmapped children are listed too.
    if (tree) {
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
            ids << children[i];
    }
    free(tree);
    return ids;
}

bool inFront(WId upper, const QList<WId>& lower) {
    const QList<WId> stack = stacking();
    const qsizetype at = stack.indexOf(upper);
    if (at < 0)
        return false;
    // A window missing from the stack has index -1 and so never counts as above. With a stack of
    // A, B, C, B is in front of A (0 > 1 fails) but not of C (2 > 1).
    return std::none_of(lower.begin(), lower.end(), [&](WId under) { return stack.indexOf(under) > at; });
}

bool inFront(const QWidget* upper, const QList<const QWidget*>& lower) {
    QList<WId> ids;
    for (const QWidget* under : lower)
        ids << under->winId();
    return inFront(upper->winId(), ids);
}

QRect frame(WId id) {
    xcb_window_t top = xcb_window_t(id);
    // Climbs until the parent is the root: under a manager that ends at the outermost frame,
    // without one at the window itself on the first pass. A window that is gone gives a null
    // rectangle.
    for (;;) {
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(connection(), xcb_query_tree(connection(), top), nullptr);
        if (!tree)
            return {};
        const bool onRoot = tree->parent == tree->root;
        const xcb_window_t parent = tree->parent;
        free(tree);
        if (onRoot)
            break;
        top = parent;
    }
    xcb_get_geometry_reply_t* at =
        xcb_get_geometry_reply(connection(), xcb_get_geometry(connection(), top), nullptr);
    if (!at)
        return {};
    const int border = at->border_width;
    // X leaves the border out of width and height, so it is added on both sides: 400 wide with a
    // border of 2 makes 404.
    const QRect frame(at->x, at->y, at->width + 2 * border, at->height + 2 * border);
    free(at);
    return frame;
}

QRect geometry(WId id) {
    xcb_get_geometry_reply_t* at =
        xcb_get_geometry_reply(connection(), xcb_get_geometry(connection(), xcb_window_t(id)), nullptr);
    if (!at)
        return {};
    // The position in the geometry reply is relative to the parent, which may be a frame, so the
    // window's own corner is translated to root coordinates. A window at 4, 24 inside a frame at
    // 100, 100 comes out at 104, 124.
    xcb_translate_coordinates_reply_t* root = xcb_translate_coordinates_reply(
        connection(), xcb_translate_coordinates(connection(), xcb_window_t(id), at->root, 0, 0), nullptr);
    const QRect window = root ? QRect(root->dst_x, root->dst_y, at->width, at->height) : QRect();
    free(root);
    free(at);
    return window;
}

QRect frameOnScreen(const QWidget& window) {
    return onX() ? frame(window.winId()) : window.frameGeometry();
}

bool viewable(WId id) {
    xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
        connection(), xcb_get_window_attributes(connection(), xcb_window_t(id)), nullptr);
    // Viewable needs every ancestor mapped as well, so a window inside an unmapped frame doesn't
    // count.
    const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    free(reply);
    return viewable;
}

WId focus() {
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(connection(), xcb_get_input_focus(connection()), nullptr);
    const WId focus = reply ? reply->focus : 0;
    free(reply);
    return focus;
}

bool keyboardIn(const QWidget* window) {
    return focus() == window->winId();
}

bool hasKeyboard(const QWidget* window) {
    return window->isActiveWindow() && keyboardIn(window);
}

namespace {

void pager(WId window, const char* message, quint32 first) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window);
    event.type = atom(message);
    event.data.data32[0] = first;
    event.data.data32[1] = XCB_CURRENT_TIME;
    // The event names the window but is sent to the root with these masks, which is where a window
    // manager listens for such requests.
    xcb_send_event(connection(), 0, root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    // No reply is awaited that would push the message out, so it is flushed here.
    xcb_flush(connection());
}

} // namespace

void taskbarActivates(WId window) {
    pager(window, "_NET_ACTIVE_WINDOW", 2); // from a pager or taskbar
}

void taskbarActivates(const QWidget* window) {
    taskbarActivates(window->winId());
}

void taskbarMinimises(const QWidget* window) {
    pager(window->winId(), "WM_CHANGE_STATE", 3); // IconicState
}

bool programSettles(QWidget* window) {
    QObject context;
    bool answered = false;
    // The question is asked from the event loop that qWaitFor turns. Its result is ignored, as any
    // answer shows that the server got that far.
    QTimer::singleShot(
        0, &context, [&] { ServerTime::refresh(window, &context, [&answered](bool) { answered = true; }); });
    return QTest::qWaitFor([&answered] { return answered; }, busyMachineMs);
}

ToolRun hands(const QStringList& arguments) {
    ToolOptions options;
    // Up to three runs, but runTool doesn't repeat one that passed its limit, so a click or key
    // that may have arrived isn't sent twice.
    options.tries = 3;
    return runTool(QStringLiteral("xdotool"), arguments, options);
}

ToolRun typeKey(const char* key) {
    return hands({QStringLiteral("key"), QString::fromLatin1(key)});
}

ToolRun click(QPoint at) {
    return hands({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                  QStringLiteral("click"), QStringLiteral("1")});
}

ToolRun clickBeside(const QWidget* window, const QList<QRect>& covering) {
    // Where the X server has it: Qt's reading can lag a window manager's move.
    const QRect area = geometry(window->winId()).adjusted(8, 8, -8, -8);
    // Tries points 8 pixels inside the corners, the bottom ones first. A window of 400 × 300 at 0,
    // 0 gives 8, 291 first, then 391, 291, as QRect's bottom and right are the last pixels inside.
    for (const QPoint& at : {area.bottomLeft(), area.bottomRight(), area.topLeft(), area.topRight()}) {
        if (std::none_of(covering.begin(), covering.end(),
                         [&](const QRect& over) { return over.contains(at); }))
            return click(at);
    }
    // xdotool isn't run here; the failure text alone makes ok() false.
    ToolRun none;
    none.failure = QStringLiteral("no place on the window is left to click");
    return none;
}

OtherProgram::OtherProgram(const Opening& opening) : m_connection(xcb_connect(nullptr, nullptr)) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    const QRect& place = opening.place;
    m_window = xcb_generate_id(m_connection);
    m_width = uint16_t(place.width());
    // The server paints this colour by itself, so the window needs no drawing code.
    const uint32_t background[] = {screen->white_pixel};
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, int16_t(place.x()),
                      int16_t(place.y()), uint16_t(place.width()), uint16_t(place.height()), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, background);
    // These properties are all set before the window is mapped, because a window manager reads
    // them when it handles the mapping.
    if (opening.placedByUser) {
        const uint32_t hints[18] = {1 | 2, uint32_t(place.x()), uint32_t(place.y()), uint32_t(place.width()),
                                    uint32_t(place.height())}; // USPosition | USSize
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_NORMAL_HINTS,
                            XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
    }
    if (!opening.title.isEmpty())
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING,
                            8, uint32_t(opening.title.size()), opening.title.constData());
    // The size is passed along, so the nuls that end both names are sent as part of the value.
    if (!opening.classes.isEmpty())
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING,
                            8, uint32_t(opening.classes.size()), opening.classes.constData());
    if (opening.atNoUserTime) {
        const uint32_t never = 0;
        // atom() asks on Qt's connection, but atoms are shared by the whole server and hold on
        // this one too.
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, atom("_NET_WM_USER_TIME"),
                            XCB_ATOM_CARDINAL, 32, 1, &never);
    }
    xcb_map_window(m_connection, m_window);
    xcb_flush(m_connection);
}

OtherProgram::Opening OtherProgram::placedAt(QRect place) {
    Opening opening;
    opening.place = place;
    opening.placedByUser = true;
    return opening;
}

OtherProgram::~OtherProgram() {
    // Closing the connection makes the server destroy the window.
    xcb_disconnect(m_connection);
}

QRect OtherProgram::area() const {
    // Adds 10 pixels at the sides and bottom and 40 on top: 420 × 300 at 100, 100 becomes 440 ×
    // 350 at 90, 60.
    return geometry(m_window).adjusted(-10, -40, 10, 10);
}

bool OtherProgram::shown() const {
    if (!viewable(m_window))
        return false;
    // A frame that differs from the window's own geometry shows that the manager has wrapped it.
    return !managed() || (frame(m_window) != geometry(m_window) && stacking().contains(id()));
}

void OtherProgram::takeKeyboard() {
    if (managed()) {
        taskbarActivates(id());
        return;
    }
    const uint32_t above[] = {XCB_STACK_MODE_ABOVE};
    xcb_configure_window(m_connection, m_window, XCB_CONFIG_WINDOW_STACK_MODE, above);
    // The server refuses the focus to a window that isn't viewable, so the window has to be shown
    // first. If it goes away later, the focus falls back to the pointer root.
    xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, m_window, XCB_CURRENT_TIME);
    xcb_flush(m_connection);
}

bool OtherProgram::managerDone() {
    if (!managed())
        return true;
    // Meant to be called repeatedly: the first call asks, and each call then reads what has
    // arrived without blocking. The width asked for is the one the window was created with.
    if (!m_asked) {
        // The window's notices are heard from here on: its answer is among them.
        const uint32_t notices[] = {XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_change_window_attributes(m_connection, m_window, XCB_CW_EVENT_MASK, notices);
        const uint32_t keep = m_width;
        m_asked = xcb_configure_window(m_connection, m_window, XCB_CONFIG_WINDOW_WIDTH, &keep).sequence;
        xcb_flush(m_connection);
    }
    // The mask 0x7f drops the bit that marks events sent by another client, as a manager's answer
    // may be. Event sequence numbers have 16 bits, so the signed difference keeps the order across
    // a wrap: asked at 65535 and answered at 2 gives 3, which counts as after.
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        // An answer told after the asking, not a notice of the window opening.
        if ((event->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY &&
            int16_t(event->sequence - uint16_t(*m_asked)) >= 0)
            m_answered = true;
        std::free(event);
    }
    return m_answered;
}

} // namespace XDesk
