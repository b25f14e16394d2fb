#pragma once

class QString;

// A process that holds secrets (typed or read) leaves no core dump where they could be read back
// later, and other processes of the user can't attach to it.
namespace SecretMemory {

// Turns core dumps off for the process; the first call does it, later ones nothing. The program
// calls it first thing at start, before a window can take a typed password.
void protectProcess();
// The same before the keyring is read, for processes that don't start through the program.
inline void secretRead() {
    protectProcess();
}
// Overwrites the text's characters, when no other copy shares them, and empties it.
void wipe(QString& text);

} // namespace SecretMemory
