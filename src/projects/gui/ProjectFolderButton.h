#pragma once

#include <QToolButton>
#include <QUuid>

#include <optional>

class Store;

// The one button every project screen uses for the project's folder: opens the linked folder in
// the file manager, chooses one when there is none, and offers a new one when the linked folder
// can't be found. Compact: the icon alone; otherwise "Set folder…" or "Open folder".
class ProjectFolderButton : public QToolButton {
    Q_OBJECT
public:
    ProjectFolderButton(Store& store, const QUuid& projectId, bool compact, QWidget* parent = nullptr);

    // What a click does, for the button and for the folder button painted on project rows.
    static void activate(QWidget* parent, Store& store, const QUuid& projectId);
    // The platform's folder dialog; the chosen folder's path, or nothing when cancelled.
    static std::optional<QString> choose(QWidget* parent, const std::optional<QString>& current);
    // Links the folder when the project still exists.
    static void link(Store& store, const QUuid& projectId, const std::optional<QString>& path);
    // The icon symbol and its colour for the link's state.
    static QString symbol(const std::optional<QString>& path, bool compact);

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    Store& m_store;
    QUuid m_projectId;
    bool m_compact;
};
