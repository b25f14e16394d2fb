#pragma once

class QWidget;
class Store;

// The file panels in front of the backup operations, shared by the Data menu and the settings.
namespace BackupPanels {

// Saves at once, asks where to write the zip archive, then writes it in the background.
void exportBackup(Store& store, QWidget* parent);
// Asks for a backup archive, a data file or a folder, then imports it; the store asks before
// replacing.
void importBackup(Store& store, QWidget* parent);

} // namespace BackupPanels
