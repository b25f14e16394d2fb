/*
 * Carries out the launch plan by handing each step to the test, export or capture it names. A
 * step's result says whether it ended the run: a true result from a step without a delay stops the
 * loop, so later steps are neither run nor scheduled. Timers set earlier in the loop are not
 * cancelled by that.
 */
#include "diagnostics/gui/LaunchRunner.h"

#include "diagnostics/core/PdfWriter.h"
#include "diagnostics/core/QuotesBackupsTest.h"
#include "diagnostics/gui/InterfaceTests.h"
#include "diagnostics/gui/ScreenCapture.h"
#include "nav/core/NavModel.h"
#include "store/core/Store.h"

#include <QProcessEnvironment>
#include <QTimer>
#include <QWidget>

namespace LaunchRunner {

namespace {
using LaunchSwitches::Action;

// Runs one step; true when it ended the run.
bool runStep(const LaunchSwitches::Step& step, const LaunchContext& context) {
    switch (step.action) {
    case Action::renderPdfs:
        for (const QString& failure : PdfWriter::writeAll(context.store.db(), step.path).failures)
            if (context.sink)
                context.sink(failure);
        context.quit();
        return true;
    case Action::migrateLegacy:
        if (context.migrateLegacy)
            context.migrateLegacy();
        return false;
    // False means only that the run has not ended yet: the click test works on timers and quits
    // after its last click.
    case Action::clickTest:
        InterfaceTests::startClickTest(context);
        return false;
    case Action::openTestSheet:
        context.nav.setTestSheet(true);
        return false;
    case Action::quitCheck:
        InterfaceTests::quitCheck(context);
        return false;
    case Action::vaultTest:
        // A missing or refused vault test lets the steps after it go ahead.
        if (context.vaultTest && context.vaultTest()) {
            context.quit();
            return true;
        }
        return false;
    case Action::quotesBackupsTest:
        QuotesBackupsTest::run(context.store, context.sink, QProcessEnvironment::systemEnvironment());
        context.quit();
        return true;
    case Action::studioTest:
        if (context.studioTest)
            context.studioTest();
        return false;
    case Action::storeShot:
        ScreenCapture::storeShot(context, step.screen, step.path, 0);
        return false;
    case Action::snapshots:
        ScreenCapture::snapshots(context, step.path);
        return false;
    }
    return false;
}
} // namespace

void run(const QList<LaunchSwitches::Step>& steps, const LaunchContext& context) {
    for (const LaunchSwitches::Step& step : steps) {
        if (step.delayMs > 0) {
            // Step and context are copied because the timer fires after this loop is gone; the
            // store and navigation inside stay references and must outlive it. The step's result
            // is not used here.
            QTimer::singleShot(step.delayMs, context.window, [step, context] { runStep(step, context); });
            continue;
        }
        if (runStep(step, context))
            return;
    }
}

} // namespace LaunchRunner
