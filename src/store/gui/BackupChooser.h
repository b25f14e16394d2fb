#pragma once

#include <QFileDialog>

// The open panel of "Import Backup…": a zip archive, a workspace file, or a folder (an unpacked
// backup, or a data folder). Open with a folder selected chooses that folder; a double click still
// goes into it.
class BackupChooser : public QFileDialog {
    Q_OBJECT
public:
    explicit BackupChooser(QWidget* parent = nullptr);

    // The item chosen, once the panel is accepted.
    QString chosen() const { return m_chosen; }

public Q_SLOTS:
    void accept() override;

private:
    QString m_chosen;
};
