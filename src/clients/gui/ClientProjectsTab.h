#pragma once

class NavModel;
class QUuid;
class QWidget;
class Store;

namespace ClientProjectsTab {

// The Projects tab of a client page: the client's projects in stored order, whatever their status,
// each row opening its project. Plain text rows until the shared project row serves here too.
QWidget* make(Store& store, NavModel& nav, const QUuid& clientId, QWidget* parent);

} // namespace ClientProjectsTab
