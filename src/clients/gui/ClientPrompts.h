#pragma once

#include <QUuid>

class QWidget;
class Store;

// The questions asked before a client leaves the lists; each acts only when confirmed.
namespace ClientPrompts {

// Archives after asking; unarchives at once. False when the user said no.
bool setArchived(QWidget* parent, Store& store, const QUuid& clientId, bool archived);
// Moves the client to Recently deleted after asking.
bool binClient(QWidget* parent, Store& store, const QUuid& clientId);

} // namespace ClientPrompts
