/*
 * Reads the project's folder path from the store whenever it is needed and turns its link state
 * into an icon, a tooltip and, in the wide form, a label. Store changes and palette changes both
 * lead to refresh(), which rebuilds that look. A click runs activate(), which opens the folder or,
 * failing that, passes the result of choose() to link(), and link() writes it to the store.
 */
#include "projects/gui/ProjectFolderButton.h"

#include "projects/core/ProjectEdit.h"
#include "projects/core/ProjectFolder.h"
#include "projects/gui/ProjectColors.h"
#include "store/core/Store.h"
#include "ui/core/DialogFolders.h"
#include "ui/gui/Icons.h"
#include "ui/gui/ShownChanges.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace {
// The result is empty both for a project with no folder and for one no longer in the store, so
// callers treat the two alike.
std::optional<QString> folderOf(const Store& store, const QUuid& projectId) {
    const Project* project = store.db().projects.byId(projectId);
    return project ? project->localFolder : std::nullopt;
}

// The wide form keeps the palette's button text colour in every state. Only the compact icon shows
// the state by colour, since it has no label; the orange after the switch is for a missing folder.
QColor symbolColour(ProjectFolder::LinkState state, bool compact, const QPalette& palette) {
    if (!compact)
        return palette.color(QPalette::ButtonText);
    switch (state) {
    case ProjectFolder::LinkState::none:
        return Theme::secondary(palette);
    case ProjectFolder::LinkState::found:
        return Theme::accent();
    case ProjectFolder::LinkState::missing:
        break;
    }
    return ProjectColors::orange();
}
} // namespace

ProjectFolderButton::ProjectFolderButton(Store& store, const QUuid& projectId, bool compact, QWidget* parent)
    : QToolButton(parent), m_store(store), m_projectId(projectId), m_compact(compact) {
    setAutoRaise(compact);
    setToolButtonStyle(compact ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    Ui::handCursor(this);
    connect(this, &QToolButton::clicked, this, [this] { activate(this, m_store, m_projectId); });
    new ShownChanges(store, this, StoreChange::all, [this](const StoreChange&) { refresh(); });
    refresh();
}

// In the wide form, none and found share the plain folder because the label tells them apart. A
// missing folder gets the question mark in both forms.
QString ProjectFolderButton::symbol(const std::optional<QString>& path, bool compact) {
    switch (ProjectFolder::state(path)) {
    case ProjectFolder::LinkState::none:
        return compact ? QStringLiteral("folder.badge.plus") : QStringLiteral("folder");
    case ProjectFolder::LinkState::found:
        return compact ? QStringLiteral("folder.fill") : QStringLiteral("folder");
    case ProjectFolder::LinkState::missing:
        break;
    }
    return QStringLiteral("folder.badge.questionmark");
}

void ProjectFolderButton::refresh() {
    const std::optional<QString> path = folderOf(m_store, m_projectId);
    const ProjectFolder::LinkState state = ProjectFolder::state(path);
    if (!m_compact)
        setText(state == ProjectFolder::LinkState::none ? QStringLiteral("Set folder\u2026")
                                                        : QStringLiteral("Open folder"));
    // The tint is drawn into the image, so the icon can't follow a new palette or link state by
    // itself and is made again here.
    setIcon(QIcon(Icons::tinted(symbol(path, m_compact), 16, symbolColour(state, m_compact, palette()),
                                devicePixelRatioF())));
    setToolTip(ProjectFolder::toolTip(path));
    // The compact form has no text to announce, so it borrows the tooltip. This has to come after
    // setToolTip() and setText(), or the name would lag one refresh behind.
    setAccessibleName(m_compact ? toolTip() : text());
}

void ProjectFolderButton::changeEvent(QEvent* event) {
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        refresh();
}

void ProjectFolderButton::activate(QWidget* parent, Store& store, const QUuid& projectId) {
    const std::optional<QString> path = folderOf(store, projectId);
    // An empty path counts as no folder and goes straight to the chooser, without the warning.
    if (path && !path->isEmpty()) {
        if (ProjectFolder::open(store, path))
            return;
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Folder not found"),
                        QStringLiteral("Folder not found"), QMessageBox::NoButton, parent);
        box.setTextFormat(Qt::PlainText);
        box.setInformativeText(
            ProjectFolder::display(*path) +
            QStringLiteral(" isn't available. It may have been moved or renamed, or it's on "
                           "a drive that isn't connected."));
        Ui::wholeTexts(box);
        QPushButton* chooseNew =
            box.addButton(QStringLiteral("Choose New Folder\u2026"), QMessageBox::AcceptRole);
        box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
        box.setDefaultButton(chooseNew);
        box.exec();
        // Anything but the choose button, Escape included, leaves the old link in place, so a
        // folder on an unplugged drive works again once the drive is back.
        if (box.clickedButton() != chooseNew)
            return;
    }
    link(store, projectId, choose(parent, std::nullopt));
}

std::optional<QString> ProjectFolderButton::choose(QWidget* parent, const std::optional<QString>& current) {
    QFileDialog dialog(parent, QStringLiteral("Choose the folder where this project's files are kept"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Use This Folder"));
    // activate() passes no current folder, so its dialog starts from the place DialogFolders
    // gives.
    dialog.setDirectory(current && QFileInfo::exists(*current)
                            ? *current
                            : DialogFolders::start(DialogFolders::projectFolder));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // The next project's folder is most likely a sibling of this one.
    DialogFolders::rememberParentOf(DialogFolders::projectFolder, dialog.selectedFiles().first());
    return dialog.selectedFiles().first();
}

void ProjectFolderButton::link(Store& store, const QUuid& projectId, const std::optional<QString>& path) {
    // No path means the dialog was cancelled. Returning here keeps the existing link instead of
    // clearing it.
    if (!path)
        return;
    ProjectEdit::edit(store, projectId, [&](Project& project) { project.localFolder = path; });
}
