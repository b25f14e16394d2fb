#pragma once

#include "model/core/ProjectFile.h"

#include <QPixmap>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class QWidget;
class Store;

// What the receipt controls do: pick a photo or PDF and copy it in, store it on an expense, open
// the stored copy.
namespace ReceiptActions {

// Asks for one image or PDF file and copies it into the project's folder; nothing when cancelled
// or refused (the reason is in the store's lastError()).
std::optional<ProjectFile> attach(QWidget* parent, Store& store, const QUuid& projectId);
// attach(), then the file becomes the expense's receipt.
void attachTo(QWidget* parent, Store& store, const QUuid& projectId, const QUuid& expenseId);
// Opens the stored copy with the desktop's application for it; a missing file does nothing.
void open(Store& store, const QUuid& projectId, const ProjectFile& file);
// A picture of an image receipt fitted in `side` pixels, its size read from the header first;
// the file type's icon for anything else.
QPixmap preview(const Store& store, const QUuid& projectId, const ProjectFile& file, int side);

// Tests answer the open panel: the path chosen, or empty for cancel. None restores the panel.
using Chooser = std::function<QString(QWidget* parent)>;
void setChooser(Chooser chooser);

} // namespace ReceiptActions
