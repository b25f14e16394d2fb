#include "store/gui/RestoreBackupSheet.h"

#include "model/core/Json.h"
#include "ui/gui/ContentUnavailableView.h"
#include "ui/gui/FitLabel.h"
#include "ui/gui/SymbolImage.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"
#include "store/core/Store.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const QColor green(0x28, 0xA7, 0x45);
} // namespace

RestoreBackupSheet::RestoreBackupSheet(Store& store, Restore restore, QWidget* parent)
    : QDialog(parent), m_store(store), m_restore(std::move(restore)) {
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("Restore from an automatic backup"));
    setFixedWidth(560);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(24, 24, 24, 24);
    m_column->setSpacing(14);

    auto* title = new FitLabel(QStringLiteral("Restore from an automatic backup"), this);
    title->setTextStyle(Theme::TextStyle::title2, QFont::DemiBold);
    m_column->addWidget(title);

    auto* explanation = new FitLabel(RestoreBackupSheet::explanation(), this);
    explanation->setColorRole(&Theme::secondary);
    m_column->addWidget(explanation);

    m_restoredRow = new QWidget(this);
    auto* restoredLine = new QHBoxLayout(m_restoredRow);
    restoredLine->setContentsMargins(0, 0, 0, 0);
    restoredLine->setSpacing(6);
    auto* check = new QLabel(m_restoredRow);
    check->setPixmap(
        SymbolImage::tinted(QStringLiteral("checkmark.circle.fill"), 16, green, devicePixelRatioF()));
    restoredLine->addWidget(check, 0, Qt::AlignVCenter);
    m_restoredText = new FitLabel(QString(), m_restoredRow);
    m_restoredText->setColorRole([](const QPalette&) { return green; });
    restoredLine->addWidget(m_restoredText, 1, Qt::AlignVCenter);
    m_restoredRow->hide();
    m_column->addWidget(m_restoredRow);
    m_listIndex = m_column->count();

    auto* bottom = new QHBoxLayout;
    auto* showFolder = new QPushButton(QStringLiteral("Show Backups Folder"), this);
    showFolder->setAutoDefault(false);
    connect(showFolder, &QPushButton::clicked, this, [this] {
        // A failure to make the folder is left to the file manager to show.
        const QString folder = AutoBackup::makeFolder(m_store.folder());
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    });
    bottom->addWidget(showFolder);
    bottom->addStretch(1);
    auto* done = new QPushButton(QStringLiteral("Done"), this);
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    bottom->addWidget(done);
    m_column->addLayout(bottom);
    rebuild();
}

void RestoreBackupSheet::showEvent(QShowEvent* event) {
    reload();
    QDialog::showEvent(event);
}

std::optional<AutoBackup::Counts> RestoreBackupSheet::countRecords(const QByteArray& json) {
    try {
        const Database db = Json::decode<Database>(json);
        return AutoBackup::Counts{int(db.clients.size()), int(db.projects.size()), int(db.quotes.size()),
                                  int(db.invoices.size())};
    } catch (const DecodeError&) {
        return std::nullopt;
    }
}

void RestoreBackupSheet::reload() {
    m_backups = AutoBackup::list(m_store.folder(), &RestoreBackupSheet::countRecords);
    rebuild();
}

void RestoreBackupSheet::rebuild() {
    if (m_restored)
        m_restoredText->setText(QStringLiteral("Restored the backup from ") + dateText(m_restored->day) +
                                QLatin1Char('.'));
    m_restoredRow->setVisible(m_restored.has_value());

    if (m_listArea) {
        m_column->removeWidget(m_listArea);
        m_listArea->hide();
        m_listArea->deleteLater();
    }
    if (m_backups.isEmpty()) {
        auto* empty = new ContentUnavailableView(
            QStringLiteral("No automatic backups yet"), QStringLiteral("clock.arrow.circlepath"),
            QStringLiteral("The first one is made the next time you open "
                           "Tamrel Studio."),
            this);
        empty->setMinimumHeight(160);
        m_listArea = empty;
    } else {
        auto* scroll = new QScrollArea(this);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setMinimumHeight(260);
        auto* list = new QWidget;
        list->setBackgroundRole(QPalette::Base);
        scroll->viewport()->setBackgroundRole(QPalette::Base);
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(10, 6, 10, 6);
        rows->setSpacing(0);
        for (const AutoBackup& backup : std::as_const(m_backups))
            rows->addWidget(makeRow(backup));
        rows->addStretch(1);
        scroll->setWidget(list);
        m_listArea = scroll;
    }
    m_column->insertWidget(m_listIndex, m_listArea, 1);
}

QWidget* RestoreBackupSheet::makeRow(const AutoBackup& backup) {
    auto* row = new QWidget;
    row->setObjectName(backup.url);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* day = new FitLabel(QLocale().toString(backup.day.toLocalTime().date(), QLocale::LongFormat), row);
    day->setMaxLines(1);
    texts->addWidget(day);
    auto* counts = new FitLabel(countsText(backup), row);
    counts->setTextStyle(Theme::TextStyle::caption);
    counts->setColorRole(&Theme::secondary);
    counts->setMaxLines(1);
    texts->addWidget(counts);
    line->addLayout(texts, 1);
    auto* restore = new QPushButton(QStringLiteral("Restore\u2026"), row);
    restore->setAutoDefault(false);
    connect(restore, &QPushButton::clicked, this, [this, backup] { this->restore(backup); });
    line->addWidget(restore, 0, Qt::AlignVCenter);
    return row;
}

void RestoreBackupSheet::restore(const AutoBackup& backup) {
    if (!Ui::confirm(this, confirmMessage(backup), confirmInfo(backup), QStringLiteral("Restore")))
        return;
    // A failed restore has reported itself through the store's error; the sheet stays as it was.
    if (!m_restore || !m_restore(backup))
        return;
    m_restored = backup;
    reload();
    QMessageBox done(this);
    done.setTextFormat(Qt::PlainText);
    done.setText(QStringLiteral("Restore complete"));
    done.setInformativeText(completeInfo(backup));
    for (QLabel* label : done.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    done.setStandardButtons(QMessageBox::Ok);
    done.exec();
}

QString RestoreBackupSheet::explanation() {
    return QStringLiteral("Tamrel Studio keeps a copy of your data each day you use it, for the last ") +
           QString::number(AutoBackup::kept) +
           QStringLiteral(
               " days. Each copy is your data as it was before that day's changes. Restoring replaces "
               "everything with that copy; your data as it is now is kept in the Backups folder "
               "first, so you can change your mind.");
}

QString RestoreBackupSheet::dateText(const QDateTime& day) {
    return QLocale().toString(day.toLocalTime().date(), QStringLiteral("d MMMM yyyy"));
}

QString RestoreBackupSheet::countsText(const AutoBackup& backup) {
    return QString::number(backup.clients) + QStringLiteral(" clients \u00B7 ") +
           QString::number(backup.projects) + QStringLiteral(" projects \u00B7 ") +
           QString::number(backup.quotes) + QStringLiteral(" quotes \u00B7 ") +
           QString::number(backup.invoices) + QStringLiteral(" invoices");
}

QString RestoreBackupSheet::confirmMessage(const AutoBackup& backup) {
    return QStringLiteral("Restore the backup from ") + dateText(backup.day) + QLatin1Char('?');
}

QString RestoreBackupSheet::confirmInfo(const AutoBackup& backup) {
    return QStringLiteral("You are about to restore Tamrel Studio to the backup from ") +
           dateText(backup.day) +
           QStringLiteral(". Everything will be replaced with your data as it was then: ") +
           QString::number(backup.clients) + QStringLiteral(" clients, ") + QString::number(backup.projects) +
           QStringLiteral(" projects, ") + QString::number(backup.quotes) + QStringLiteral(" quotes and ") +
           QString::number(backup.invoices) +
           QStringLiteral(
               " invoices. Your current data is kept in the Backups folder first.\n\nDo you want to "
               "continue?");
}

QString RestoreBackupSheet::completeInfo(const AutoBackup& backup) {
    return QStringLiteral("Tamrel Studio has been restored to the backup from ") + dateText(backup.day) +
           QStringLiteral(". Your data from before the restore is in the Backups folder if you need it.");
}
