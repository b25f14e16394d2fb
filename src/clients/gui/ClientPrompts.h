#pragma once

#include <QUuid>

class QWidget;
class Store;

// The question asked before a client is deleted; archiving, which is undone as easily, asks none.
namespace ClientPrompts {

// Moves the client to Recently deleted after asking.
bool binClient(QWidget* parent, Store& store, const QUuid& clientId);

} // namespace ClientPrompts
