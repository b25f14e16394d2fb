#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <optional>

// Modes for what the program keeps of the user's: nobody else may read it.
inline constexpr QFileDevice::Permissions ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
inline constexpr QFileDevice::Permissions ownerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// What makeOwnerOnlyFolder accepts where the folder itself is already there.
enum class ExistingFolder {
    asItIs,   // any folder, or a link to one, left as the user has it (a data folder may be a link)
    mustBeOwn // only a real folder of the user's, never a link; made 0700 if others could enter it
};

// Makes the folder `path` and every missing parent, each new one readable by the user only (0700,
// whatever the umask); folders already there above it are left as they are. False, with errno
// set, when it can't be made or what is there isn't accepted.
bool makeOwnerOnlyFolder(const QString& path, ExistingFolder existing = ExistingFolder::asItIs);

// Whether `path` is a real folder (not a link) of the user's that nobody else can enter.
bool isOwnPrivateFolder(const QString& path);

// Whether the program may put a file of its own at `path`: nothing is there yet, or a plain file
// of the user's. A link (even to a file of theirs), a folder or anything else is refused, with
// errno EEXIST; so is a path that can't be looked at, with its errno.
bool isFreeOrOwnFile(const QString& path);

// Writes `bytes` over `path` in one piece (QSaveFile), readable by the user only (0600, whatever
// the umask or the mode of the file it replaces); the reason when it fails.
std::optional<QString> writeOwnerOnlyFile(const QString& path, const QByteArray& bytes);

// Where a file the program couldn't read is kept aside, beside it: "db.json" becomes
// "db-unreadable-<seconds since 1970>.json".
QString unreadableCopyPath(const QString& path, qint64 secondsSinceEpoch);
