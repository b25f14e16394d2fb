#pragma once

// Starts the application around the one workspace and runs its event loop.
namespace Application {

int run(int argc, char** argv);

} // namespace Application
