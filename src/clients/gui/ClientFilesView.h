#pragma once

#include <QUuid>
#include <QWidget>

#include <optional>

class ClientFileDelegate;
class ClientFilesModel;
class QComboBox;
class QLabel;
class QPushButton;
class RowListView;
class Store;

// The Files tab: the client's documents newest first, filtered by kind, each re-tagged, opened,
// shown in its folder or removed; files are added with the chooser or dropped on the list, as the
// kind chosen under "Add as".
class ClientFilesView : public QWidget {
    Q_OBJECT
public:
    ClientFilesView(Store& store, const QUuid& clientId, QWidget* parent = nullptr);

    void refresh();
    // What a drop of these addresses does: false (refused) when none is a regular local file.
    bool dropUrls(const QList<QUrl>& urls);
    void addPaths(const QStringList& paths);
    void setFilter(const std::optional<QString>& category);
    void removeFile(const QUuid& fileId);

    QComboBox* filterPicker() const { return m_filter; }
    QComboBox* addAsPicker() const { return m_addAs; }
    QPushButton* addButton() const { return m_add; }
    QLabel* summary() const { return m_summary; }
    RowListView* list() const { return m_list; }
    ClientFilesModel* model() const { return m_model; }
    bool dropping() const { return m_dropping; }
    // The text of the empty state shown, or nothing while files are listed.
    std::optional<QString> emptyText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void actionTriggered(const QModelIndex& index, int action);
    void chooseFiles();
    void setDropping(bool dropping);
    QString pathOf(const QModelIndex& index) const;

    Store& m_store;
    QUuid m_clientId;
    QComboBox* m_filter;
    QComboBox* m_addAs;
    QPushButton* m_add;
    QLabel* m_summary;
    RowListView* m_list;
    ClientFilesModel* m_model;
    QWidget* m_outline;
    bool m_dropping = false;
    bool m_hasFiles = false;
};
