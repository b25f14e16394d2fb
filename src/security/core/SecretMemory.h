#pragma once

// Once a secret has been read into memory, the process leaves no core dump (where the secret
// could be read back later) and other processes of the user can't attach to it.
namespace SecretMemory {

// Turns core dumps off for the process; the first call does it, later ones nothing.
void secretRead();

} // namespace SecretMemory
