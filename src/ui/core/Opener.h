#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class Store;

// Hands a link, a file or a folder to another program: the e-mail program, the browser, the file
// manager, the file's own application. Every hand-off is watched, as a desktop without a program
// for the link says so only in the exit status of xdg-open.
namespace Opener {

// Called when a started program later gives up.
using Refused = std::function<void()>;
// The same told how it ended: its exit status, or -1 when it couldn't be run.
using GaveUp = std::function<void(int status)>;

// Starts `program` with `arguments` without waiting for it (true when it started). When it later
// ends refusing (an exit status other than 0, or it couldn't be run), `gaveUp` is called from the
// event loop, never from within this call.
bool startWatched(const QString& program, const QStringList& arguments, const GaveUp& gaveUp);

// xdg-open, found in the PATH, watched. False when nothing started, also when there is no xdg-open.
bool open(const QUrl& url, const Refused& refused);
bool openTelling(const QUrl& url, const GaveUp& gaveUp);

// What the user is told when nothing opened `url`: "No e-mail program could be opened for
// ann@example.com."
QString refusal(const QUrl& url);
// The same naming a local file or folder as `shownAs`, the way the user knows it, not by its path.
QString refusal(const QUrl& url, const QString& shownAs);

// open(), a refusal told as refusal() in Store::lastError, at once or when the program gives up.
// False when nothing started.
bool open(Store& store, const QUrl& url);
// The same telling `refused` instead.
bool open(Store& store, const QUrl& url, const QString& refused);

} // namespace Opener
