/*
 * Lists a project's files over a bar with their summary, the folder button and "Add files".
 * ProjectFilesModel supplies the rows and the summary, and the delegate reports clicks on a row's
 * buttons as an index and an action number. Adding and removing go through Attachments to the
 * store; this view never touches the rows itself. The summary label is renewed whenever the model
 * emits refreshed.
 */
#include "projects/gui/ProjectFilesView.h"

#include "model/core/Fmt.h"
#include "projects/core/ProjectFilesModel.h"
#include "projects/gui/ProjectFileRowDelegate.h"
#include "projects/gui/ProjectFolderButton.h"
#include "store/core/Attachments.h"
#include "store/core/Store.h"
#include "ui/core/DialogFolders.h"
#include "ui/gui/AddButtonStyle.h"
#include "ui/gui/Divider.h"
#include "ui/gui/EmptyListState.h"
#include "ui/gui/FileActions.h"
#include "ui/gui/Icons.h"
#include "ui/gui/RowListView.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {} // namespace

ProjectFilesView::ProjectFilesView(Store& store, const QUuid& projectId, QWidget* parent)
    : QWidget(parent), m_store(store), m_projectId(projectId) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_model = new ProjectFilesModel(store, projectId, this);
    m_list = new RowListView(this);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setContentMargins(QMargins(16, 8, 16, 8));
    // A view doesn't take ownership of its delegate or model, so both get a parent here: the list
    // for the delegate, this widget for the model.
    auto* delegate = new ProjectFileRowDelegate(m_list);
    m_list->setItemDelegate(delegate);
    m_list->setModel(m_model);
    m_list->viewport()->setCursor(Qt::PointingHandCursor);
    m_list->setEmptyState(new EmptyListState(
        QStringLiteral("No files yet"), QStringLiteral("doc.on.doc"),
        QStringLiteral("Add brand assets, designs, contracts or reports with Add files. Up to 25 MB each.")));
    connect(delegate, &ProjectFileRowDelegate::triggered, this, [this](const QModelIndex& index, int action) {
        // Path and name are copied out of the index before acting, so the calls below don't depend
        // on the row staying where it is.
        const QString path = index.data(ProjectFilesModel::PathRole).toString();
        const QString name = index.data(ProjectFilesModel::NameRole).toString();
        switch (action) {
        case ProjectFileRowDelegate::open:
            FileActions::open(m_store, path, name);
            break;
        case ProjectFileRowDelegate::show:
            FileActions::showInFolder(m_store, path, name);
            break;
        case ProjectFileRowDelegate::remove:
            removeFile(index.data(ProjectFilesModel::IdRole).toUuid());
            break;
        }
    });
    // A double click on a row does the same as its "Open" button.
    connect(m_list, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
        FileActions::open(m_store, index.data(ProjectFilesModel::PathRole).toString(),
                          index.data(ProjectFilesModel::NameRole).toString());
    });
    column->addWidget(m_list, 1);
    column->addWidget(new Divider(this));

    auto* bar = new QWidget(this);
    auto* line = new QHBoxLayout(bar);
    line->setContentsMargins(16, 10, 16, 10);
    m_summary = new QLabel(bar);
    m_summary->setFont(Theme::font(Theme::TextStyle::caption, font()));
    m_summary->setForegroundRole(QPalette::PlaceholderText);
    line->addWidget(m_summary);
    line->addStretch(1);
    line->addWidget(new ProjectFolderButton(store, projectId, false, bar));
    m_add = new QToolButton(bar);
    m_add->setText(QStringLiteral("Add files\u2026"));
    m_add->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The plus is drawn once, in white and at the pixel density known at construction; it isn't
    // redrawn on a theme switch.
    m_add->setIcon(QIcon(Icons::tinted(QStringLiteral("plus"), 12, Qt::white, devicePixelRatioF())));
    AddButtonStyle::apply(m_add);
    connect(m_add, &QToolButton::clicked, this, [this] {
        const QStringList paths =
            QFileDialog::getOpenFileNames(this, QString(), DialogFolders::start(DialogFolders::attachment));
        // Cancelling the dialog gives an empty list. The remembered folder then stays as it was,
        // first() isn't called on nothing, and addFiles() returns without touching the store.
        if (!paths.isEmpty())
            DialogFolders::rememberParentOf(DialogFolders::attachment, paths.first());
        addFiles(paths);
    });
    line->addWidget(m_add);
    column->addWidget(bar);

    // The first text is set by a direct call, because anything the model emitted before the
    // connection was made can't reach the label.
    const auto refresh = [this] { m_summary->setText(m_model->summary()); };
    connect(m_model, &ProjectFilesModel::refreshed, this, refresh);
    refresh();
}

void ProjectFilesView::addFiles(const QStringList& paths) {
    if (!paths.isEmpty())
        Attachments::addFiles(m_store, m_projectId, paths);
}

// The file is looked up first because the question needs its name; an id the project doesn't hold
// ends without a question.
void ProjectFilesView::removeFile(const QUuid& fileId) {
    const Project* project = m_store.db().projects.byId(m_projectId);
    if (!project)
        return;
    for (const ProjectFile& file : project->files) {
        if (file.id != fileId)
            continue;
        // Once the question is answered only the two ids are used, not project or file, which
        // point into store data that may have changed meanwhile. The return that follows, whatever
        // the answer, also keeps the loop from going on over a list that removeFile() may have
        // altered.
        if (Ui::confirm(this, QStringLiteral("Remove ") + Fmt::named(file.name) + QStringLiteral("?"),
                        QStringLiteral("It will be moved to the Trash."), QStringLiteral("Remove")))
            Attachments::removeFile(m_store, m_projectId, fileId);
        return;
    }
}
