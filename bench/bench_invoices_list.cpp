// The Invoices screen over the ten-year workspace (5,000 invoices): how long it takes to open, and
// to refilter and repaint for each character typed into its search, against one frame (16 ms).
// Build with `cmake --build <dir> --target benchmarks`, run bench_invoices_list [rounds] (10 unless given).
#include "support/Goals.h"
#include "support/Measure.h"
#include "support/TenYearWorkspace.h"

#include "invoicing/core/InvoiceListModel.h"
#include "invoicing/gui/InvoicesListView.h"
#include "model/core/Clock.h"
#include "nav/core/NavModel.h"
#include "store/core/Store.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {
constexpr double frameMs = 16;

double ms(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(const QList<double>& values) {
    return Measure::median(std::vector<double>(values.begin(), values.end()));
}

void withinAFrame(Goals& goals, const char* what, double value) {
    goals.judge(what, value / frameMs, "<= 1 frame (16 ms)", value <= frameMs);
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Measure::printMachine();
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 10;
    QTemporaryDir dir;
    TenYearWorkspace::useDataFolder(dir.path());
    Clock::setNow(QDateTime(QDate(2026, 3, 20), QTime(12, 0), Qt::LocalTime).toUTC());
    Store store{TenYearWorkspace::options()};
    store.update(TenYearWorkspace::fill);
    store.checkpoint();
    // Saved now, so the delayed save of the fill never lands inside a measurement.
    store.saveNow();
    NavModel nav;
    std::printf("%lld invoices, window 1100 x 720, offscreen, %d rounds\n",
                static_cast<long long>(store.db().invoices.size()), rounds);

    // Its parts: ordering the invoices into the model, filtering, summing the footer.
    QList<double> modelTimes, proxyTimes, footerTimes;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        InvoiceListModel model(store);
        modelTimes << ms(timer);
        timer.restart();
        InvoiceListProxy proxy;
        proxy.setSourceModel(&model);
        proxy.rowCount();
        proxyTimes << ms(timer);
        timer.restart();
        proxy.footer(store.db().settings).text();
        footerTimes << ms(timer);
    }
    std::printf("  of which the model %.2f ms, the proxy %.2f ms, the footer %.2f ms (medians)\n",
                median(modelTimes), median(proxyTimes), median(footerTimes));

    // Opening: the model orders every invoice, the proxy filters, the footer sums, the list paints.
    // As the sidebar opens it: a screen made inside a window that is already shown.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    window.resize(1100, 720);
    window.show();
    QApplication::processEvents();
    QList<double> open, built;
    InvoicesListView* view = nullptr;
    for (int round = 0; round < rounds; ++round) {
        delete view;
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        view = new InvoicesListView(store, nav, &window);
        built << ms(timer);
        layout->addWidget(view);
        view->show();
        QApplication::processEvents();
        window.grab();
        open << ms(timer);
    }
    std::printf("opening the screen                          median %8.2f ms (building it %.2f ms)\n",
                median(open), median(built));

    // Typing: each character refilters all 5,000 rows, sums the footer and repaints.
    auto typing = [&](const QString& text) {
        QList<double> perCharacter;
        for (int round = 0; round < rounds; ++round) {
            view->searchField()->clear();
            QApplication::processEvents();
            for (qsizetype n = 1; n <= text.size(); ++n) {
                QElapsedTimer timer;
                timer.start();
                view->searchField()->setText(text.left(n));
                QApplication::processEvents();
                view->grab();
                perCharacter << ms(timer);
                if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
                    std::printf("  %s %.2f\n", qPrintable(text.left(n)), perCharacter.last());
            }
        }
        std::printf("typing \"%s\" (%d rows at the end)  median %8.2f ms, slowest %8.2f ms per character\n",
                    qPrintable(text), view->proxy()->rowCount(), median(perCharacter),
                    *std::max_element(perCharacter.begin(), perCharacter.end()));
        return median(perCharacter);
    };
    const double byClient = typing(QStringLiteral("Client 123"));
    const double nothing = typing(QStringLiteral("zebra"));

    // An unrelated edit: the list stays as it is.
    QList<double> unrelated;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        store.update(
            [round](Database& db) { db.settings.businessName = QStringLiteral("Studio %1").arg(round); });
        QApplication::processEvents();
        view->grab();
        unrelated << ms(timer);
    }
    std::printf("an unrelated edit                           median %8.2f ms\n", median(unrelated));

    Goals goals;
    withinAFrame(goals, "open the Invoices screen", median(open));
    withinAFrame(goals, "refilter per typed character (client name)", byClient);
    withinAFrame(goals, "refilter per typed character (no match)", nothing);
    withinAFrame(goals, "catch up with an unrelated edit", median(unrelated));
    return goals.exitStatus();
}
