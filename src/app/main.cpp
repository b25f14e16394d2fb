/*
 * Hands the command line to Application::run, whose result becomes the process's exit code.
 */
#include "app/gui/Application.h"

int main(int argc, char** argv) {
    return Application::run(argc, argv);
}
