/*
 * Holds the program's version and help texts and decides from the arguments whether one of them is
 * the whole answer. answer only returns the text, so printing it and ending the run are up to the
 * caller.
 */
#include "app/core/CommandLine.h"

// TAMREL_VERSION comes from the build: the project's declared version.

QString CommandLine::versionText() {
    // TAMREL_VERSION has to be a quoted string, as QStringLiteral builds the text at compile time.
    return QStringLiteral("Tamrel Studio ") + QStringLiteral(TAMREL_VERSION);
}

QString CommandLine::helpText() {
    // Written by hand and not tied to the code that handles the switches, so a switch added or
    // renamed elsewhere needs its line changed here.
    return QStringLiteral(
        "Usage: tamrel-studio [switch...]\n"
        "Runs a small studio's business: clients, projects, time, quotes, invoices and expenses.\n"
        "\n"
        "  --help                  print this and end\n"
        "  --version               print the name and version and end\n"
        "  --demo                  fill a brand-new workspace with the sample studio\n"
        "  --client-tab TAB        open client pages on this tab (details, contacts, files, logins,\n"
        "                          notes, activity, projects, invoices)\n"
        "\n"
        "Diagnostics, for scripts: lines on standard error, exit status 1 when a check failed.\n"
        "  --click-test            click through the sidebar and lists, reporting each step\n"
        "  --quit-test             open a sheet, then quit with Ctrl+Q\n"
        "  --store-shot            with STORESHOT_SCREEN and STORESHOT_FILE (STORESHOT_W for the\n"
        "                          width): one screen as a PNG file\n"
        "  --snapshots FOLDER      every main screen as PNG files in FOLDER\n"
        "  --render-pdfs FOLDER    every invoice as a PDF in FOLDER, then end\n"
        "Self-tests, only with a throw-away BRINDLEPAD_DATA_DIR (and, for the keyring,\n"
        "BRINDLEPAD_KEYCHAIN_SERVICE):\n"
        "  --quotes-backups-test   the quote workflow and the daily backups\n"
        "  --vault-test            the client login vault, end to end\n"
        "  --studio-test           the workspace rules on the sample studio (with --demo)\n"
        "\n"
        "The workspace is kept in BRINDLEPAD_DATA_DIR when it is set, else in\n"
        "~/.local/share/VedoveRevuze.\n");
}

// Looks for whole arguments at any position after the program's name, so "--demo --version" still
// prints the version, while "--version=1" counts as a normal start.
std::optional<QString> CommandLine::answer(const QStringList& arguments) {
    const QStringList switches = arguments.mid(1);
    if (switches.contains(QStringLiteral("--help")))
        return helpText();
    // The help text ends with its own line break; the version text has none, so one is added.
    if (switches.contains(QStringLiteral("--version")))
        return versionText() + QLatin1Char('\n');
    return std::nullopt;
}
