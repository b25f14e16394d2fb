/*
 * Shows one client's files through a filter and passes each change to the store by client and file
 * id. The view keeps no list of its own beyond the model: refresh() reads the client again and
 * rebuilds the filter texts, rows, summary and empty state. Adding, removing and re-tagging don't
 * call it themselves but rely on the store's change notice. The chooser and drops both end in
 * addPaths(), and drags reach the view through an event filter on the list's viewport.
 */
#include "clients/gui/ClientFilesView.h"

#include "clients/core/ClientFiles.h"
#include "clients/core/ClientFilesModel.h"
#include "clients/gui/ClientFileDelegate.h"
#include "clients/gui/ClientLogList.h"
#include "model/core/Fmt.h"
#include "store/core/Attachments.h"
#include "store/core/Store.h"
#include "ui/core/DialogFolders.h"
#include "ui/gui/AddButtonStyle.h"
#include "ui/gui/EmptyHint.h"
#include "ui/gui/EmptyListState.h"
#include "ui/gui/FileActions.h"
#include "ui/gui/Icons.h"
#include "ui/gui/RowListView.h"
#include "ui/gui/ShownChanges.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The dashed outline over the list while files are dragged over it; it takes no clicks.
class DropOutline : public QWidget {
public:
    explicit DropOutline(QWidget* parent) : QWidget(parent) {
        // The outline lies over the viewport, so without this it would take the mouse events meant
        // for the rows.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(Theme::accent(), 2);
        pen.setDashPattern({3, 3}); // 6 points at width 2
        painter.setPen(pen);
        painter.drawRoundedRect(QRectF(rect()).adjusted(6, 6, -6, -6), 10, 10);
    }
};

// Missing data and data without addresses both give an empty list, which callers treat as nothing
// to drop.
QList<QUrl> droppedUrls(const QMimeData* mime) {
    return mime && mime->hasUrls() ? mime->urls() : QList<QUrl>();
}
} // namespace

ClientFilesView::ClientFilesView(Store& store, const QUuid& clientId, QWidget* parent)
    : QWidget(parent), m_store(store), m_clientId(clientId) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(16, 8, 16, 4);
    top->setSpacing(8);
    top->addWidget(new QLabel(QStringLiteral("Show"), this));
    m_filter = new QComboBox(this);
    m_filter->setAccessibleName(QStringLiteral("Show"));
    m_filter->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    top->addWidget(m_filter);
    top->addStretch(1);
    column->addLayout(top);

    m_model = new ClientFilesModel(this);
    m_list = new RowListView(this);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setContentMargins(QMargins(16, 4, 16, 4));
    auto* delegate = new ClientFileDelegate(m_list);
    m_list->setItemDelegate(delegate);
    m_list->setModel(m_model);
    m_list->setAcceptDrops(true);
    m_list->viewport()->setAcceptDrops(true);
    // A scroll area's drag events go to its viewport, so the filter has to sit there and not on
    // the list.
    m_list->viewport()->installEventFilter(this);
    // A child of the list but in no layout, so setDropping() has to give it its size.
    m_outline = new DropOutline(m_list);
    column->addWidget(m_list, 1);

    column->addWidget(ClientLogList::divider(this));

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(16, 10, 16, 10);
    bottom->setSpacing(8);
    m_summary = new QLabel(this);
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setFont(Theme::font(Theme::TextStyle::caption, font()));
    m_summary->setForegroundRole(QPalette::PlaceholderText);
    bottom->addWidget(m_summary);
    bottom->addStretch(1);
    bottom->addWidget(new QLabel(QStringLiteral("Add as"), this));
    m_addAs = new QComboBox(this);
    m_addAs->setAccessibleName(QStringLiteral("Add as"));
    // Only the label is stored in the picker, and addPaths() passes that text on as the category.
    for (ClientFileCategory category : ClientFiles::categories())
        m_addAs->addItem(ClientFiles::label(category));
    bottom->addWidget(m_addAs);
    m_add = new QPushButton(QStringLiteral("Add files\u2026"), this);
    m_add->setIcon(QIcon(Icons::tinted(QStringLiteral("plus"), 12, Qt::white, devicePixelRatioF())));
    AddButtonStyle::apply(m_add);
    bottom->addWidget(m_add);
    column->addLayout(bottom);

    connect(m_add, &QPushButton::clicked, this, &ClientFilesView::chooseFiles);
    // activated comes only from the user's own choice, so the index changes made in refresh() and
    // setFilter() don't lead back here.
    connect(m_filter, &QComboBox::activated, this, [this] { refresh(); });
    connect(delegate, &ClientFileDelegate::triggered, this, &ClientFilesView::actionTriggered);
    connect(m_list, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
        FileActions::open(m_store, pathOf(index), index.data(ClientFilesModel::NameRole).toString());
    });
    // Only changes to clients are asked for, since the files shown are read from the client
    // record.
    new ShownChanges(store, this, StoreChange::clients, [this](const StoreChange&) { refresh(); });
    refresh();
}

void ClientFilesView::refresh() {
    const Client* client = m_store.db().clients.byId(m_clientId);
    // A client that is no longer in the store is treated as one without files, so the view empties
    // instead of keeping old rows.
    const QList<ProjectFile> files = client ? client->fileList() : QList<ProjectFile>();
    QStringList entries{QStringLiteral("All files")};
    // Built from all the files, not from the filtered ones, so the choice of filter doesn't affect
    // these texts.
    for (ClientFileCategory category : ClientFiles::categories())
        entries << ClientFiles::filterEntry(files, category);
    // The items are created once. "All files" carries no data while the others carry their
    // category label, and that difference is what the filter is read from below.
    if (m_filter->count() == 0) {
        m_filter->addItem(entries.first());
        for (ClientFileCategory category : ClientFiles::categories())
            m_filter->addItem(QString(), ClientFiles::label(category));
    }
    // Renaming the items in place keeps the user's selection, which clearing and refilling the
    // picker would lose. The entries and the items must therefore stay in the same order, with
    // "All files" first.
    for (int i = 0; i < entries.size(); ++i)
        m_filter->setItemText(i, entries[i]);
    // At index 0 the data is invalid and the filter is nullopt; at index 2 it is the label of the
    // second category.
    const std::optional<QString> filter =
        m_filter->currentData().isValid() ? std::optional(m_filter->currentData().toString()) : std::nullopt;
    m_model->setFiles(ClientFiles::shown(files, filter));
    m_summary->setText(ClientFiles::summary(files));

    const bool hasFiles = !files.isEmpty();
    // The empty state is replaced only when the client goes from no files to some or back. The
    // first test is needed because m_hasFiles starts as false: for a client without files nothing
    // would differ on the first call, and no empty state would be set.
    if (!m_list->emptyState() || hasFiles != m_hasFiles) {
        m_hasFiles = hasFiles;
        if (hasFiles) {
            auto* hint = new QWidget;
            auto* layout = new QVBoxLayout(hint);
            layout->setContentsMargins(0, 4, 0, 0);
            layout->addWidget(new EmptyHint(QStringLiteral("No files of this kind.")));
            layout->addStretch(1);
            m_list->setEmptyState(hint);
        } else {
            m_list->setEmptyState(new EmptyListState(
                QStringLiteral("No files yet"), QStringLiteral("doc.on.doc"),
                QStringLiteral(
                    "Keep contracts, NDAs, terms, briefs and other documents for this client here. Drag "
                    "files in, or use Add files. Up to 25 MB each.")));
        }
    }
}

// Judged by the rows in the model after filtering, so it can return a text while the client does
// have files of other kinds.
std::optional<QString> ClientFilesView::emptyText() const {
    if (m_model->rowCount() > 0)
        return std::nullopt;
    // Needs the empty state that refresh() has set by the end of the constructor. If it holds no
    // EmptyHint, the fixed headline below is returned.
    if (auto* hint = m_list->emptyState()->findChild<EmptyHint*>())
        return hint->text();
    return QStringLiteral("No files yet");
}

void ClientFilesView::setFilter(const std::optional<QString>& category) {
    // findData gives -1 for an unknown category, which qMax turns into 0, so the view falls back
    // to all files. Setting the index in code doesn't emit activated, hence the explicit refresh.
    m_filter->setCurrentIndex(category ? qMax(0, m_filter->findData(*category)) : 0);
    refresh();
}

// Finds the file by id among the rows now in the model. The result is an empty string both when
// the id isn't there and when no path can be given for the file.
QString ClientFilesView::pathOf(const QModelIndex& index) const {
    for (const ProjectFile& file : m_model->files())
        if (file.id == index.data(ClientFilesModel::IdRole).toUuid())
            return Attachments::fileUrl(m_store, m_clientId, file).value_or(QString());
    return {};
}

void ClientFilesView::actionTriggered(const QModelIndex& index, int action) {
    // The id is taken out first because the menu and the confirmation run their own event loops,
    // during which the model may be refilled and the index go stale.
    const QUuid id = index.data(ClientFilesModel::IdRole).toUuid();
    switch (action) {
    case ClientFileDelegate::kind: {
        // The rectangle is in viewport coordinates, so it is mapped from the viewport below to
        // open the menu under the button.
        const QRect at = m_list->action(index, ClientFileDelegate::kind).rect;
        QMenu menu(this);
        const QString current = ClientFiles::category(m_store, m_clientId, id);
        for (ClientFileCategory category : ClientFiles::categories()) {
            const QString label = ClientFiles::label(category);
            // Captures the id and label by value, so the choice doesn't depend on the index still
            // being valid.
            QAction* choice =
                menu.addAction(Icons::icon(ClientFiles::symbol(category)), label, this, [this, id, label] {
                    ClientFiles::setCategory(m_store, m_clientId, id, label);
                });
            choice->setCheckable(true);
            // The stored category is compared as text with the labels; if it matches none of them,
            // no entry is ticked.
            choice->setChecked(label == current);
        }
        menu.exec(m_list->viewport()->mapToGlobal(at.bottomLeft()));
        break;
    }
    case ClientFileDelegate::open:
        FileActions::open(m_store, pathOf(index), index.data(ClientFilesModel::NameRole).toString());
        break;
    case ClientFileDelegate::reveal:
        FileActions::showInFolder(m_store, pathOf(index), index.data(ClientFilesModel::NameRole).toString());
        break;
    case ClientFileDelegate::remove:
        removeFile(id);
        break;
    default:
        break;
    }
}

void ClientFilesView::removeFile(const QUuid& fileId) {
    const Client* client = m_store.db().clients.byId(m_clientId);
    if (!client)
        return;
    // The file is looked up for its name in the question; an id the client doesn't have ends
    // without asking.
    for (const ProjectFile& file : client->fileList())
        if (file.id == fileId) {
            if (Ui::confirm(this, QStringLiteral("Remove ") + Fmt::named(file.name) + QStringLiteral("?"),
                            QStringLiteral("It will be moved to the Trash."), QStringLiteral("Remove")))
                Attachments::removeClientFile(m_store, m_clientId, fileId);
            // Leaves at once, as removal may have changed the list that the loop was reading.
            return;
        }
}

void ClientFilesView::chooseFiles() {
    // Cancelling gives an empty list, and then neither the remembered folder nor the client
    // changes.
    const QStringList paths = QFileDialog::getOpenFileNames(this, QStringLiteral("Add files"),
                                                            DialogFolders::start(DialogFolders::attachment));
    if (!paths.isEmpty())
        DialogFolders::rememberParentOf(DialogFolders::attachment, paths.first());
    if (!paths.isEmpty())
        addPaths(paths);
}

void ClientFilesView::addPaths(const QStringList& paths) {
    Attachments::addClientFiles(m_store, m_clientId, paths, m_addAs->currentText());
}

// Addresses that yield no path are left out, so a mixed drop still adds the usable files.
bool ClientFilesView::dropUrls(const QList<QUrl>& urls) {
    const QStringList paths = ClientFiles::droppedPaths(urls);
    if (paths.isEmpty())
        return false;
    addPaths(paths);
    return true;
}

void ClientFilesView::setDropping(bool dropping) {
    m_dropping = dropping;
    // The list may have been resized since the last drag, so the outline is fitted again each
    // time.
    m_outline->setGeometry(m_list->rect());
    m_outline->setVisible(dropping);
    m_outline->raise();
}

bool ClientFilesView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_list->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Qt's drag enter and drag move events both derive from QDropEvent, so one cast serves
        // both. The result of true keeps the event from the list's own drag handling, for refused
        // drags too.
        auto* drag = static_cast<QDropEvent*>(event);
        if (ClientFiles::droppedPaths(droppedUrls(drag->mimeData())).isEmpty()) {
            drag->ignore();
            return true;
        }
        drag->acceptProposedAction();
        setDropping(true);
        return true;
    }
    case QEvent::DragLeave:
        setDropping(false);
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // Qt sends no DragLeave after a drop, so the outline has to be hidden here. This comes
        // before the files are added, so it doesn't stay up while they are.
        setDropping(false);
        if (dropUrls(droppedUrls(drop->mimeData())))
            drop->acceptProposedAction();
        else
            drop->ignore();
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}
