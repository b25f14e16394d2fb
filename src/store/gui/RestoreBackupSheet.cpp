/*
 * Lists the automatic backups and restores the one picked. The sheet doesn't replace any data
 * itself: restore() asks for confirmation, calls the function given to the constructor, and on
 * success notes the backup, reloads the list and reports completion. The model's row signals
 * switch between the list and the "none yet" view. Each change in what is visible ends in
 * keepRoom(), because the height needed depends on it.
 */
#include "store/gui/RestoreBackupSheet.h"

#include "model/core/Fmt.h"
#include "model/core/Json.h"
#include "store/core/AutoBackupListModel.h"
#include "store/core/Store.h"
#include "store/gui/AutoBackupRowDelegate.h"
#include "ui/core/Opener.h"
#include "ui/gui/ContentUnavailableView.h"
#include "ui/gui/FitLabel.h"
#include "ui/gui/RowListView.h"
#include "ui/gui/SymbolImage.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {} // namespace

RestoreBackupSheet::RestoreBackupSheet(Store& store, Restore restore, QWidget* parent)
    : QDialog(parent), m_store(store), m_restore(std::move(restore)) {
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("Restore from an automatic backup"));
    // The fixed width is what lets keepRoom() work out how high the wrapping texts will be.
    setFixedWidth(560);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(14);

    auto* title = new FitLabel(QStringLiteral("Restore from an automatic backup"), this);
    title->setTextStyle(Theme::TextStyle::title2, QFont::DemiBold);
    column->addWidget(title);

    auto* explanation = new FitLabel(RestoreBackupSheet::explanation(), this);
    explanation->setColorRole(&Theme::secondary);
    column->addWidget(explanation);

    // The line that confirms a restore. It is built hidden and without text, and showRestored()
    // fills and shows it once a restore has succeeded.
    m_restoredRow = new QWidget(this);
    auto* restoredLine = new QHBoxLayout(m_restoredRow);
    restoredLine->setContentsMargins(0, 0, 0, 0);
    restoredLine->setSpacing(6);
    auto* check = new QLabel(m_restoredRow);
    check->setPixmap(SymbolImage::tinted(QStringLiteral("checkmark.circle.fill"), 16,
                                         Theme::status(StatusColor::successText, palette()),
                                         devicePixelRatioF()));
    restoredLine->addWidget(check, 0, Qt::AlignVCenter);
    m_restoredText = new FitLabel(QString(), m_restoredRow);
    // Given as a function of the palette rather than a fixed colour, unlike the check mark, whose
    // pixmap is tinted once here.
    m_restoredText->setColorRole(
        [](const QPalette& palette) { return Theme::status(StatusColor::successText, palette); });
    restoredLine->addWidget(m_restoredText, 1, Qt::AlignVCenter);
    m_restoredRow->hide();
    column->addWidget(m_restoredRow);

    // Reading the copies decodes each one, so the list is read when the sheet is shown, not before.
    m_model = new AutoBackupListModel(store, this);
    m_list = new RowListView(this);
    m_list->setContentMargins(QMargins(10, 6, 10, 6));
    m_list->setMinimumHeight(260);
    auto* delegate = new AutoBackupRowDelegate(m_list);
    m_list->setItemDelegate(delegate);
    m_list->setModel(m_model);
    // The action number is ignored, since the delegate offers a single button per row.
    connect(delegate, &AutoBackupRowDelegate::triggered, this, [this](const QModelIndex& index, int) {
        // A copy, because a successful restore reloads the model while the backup is still needed
        // for the closing message.
        const AutoBackup backup = m_model->record(index.row());
        // "this->" is required: the constructor's parameter of the same name hides the method, and
        // the lambda would otherwise mean the parameter.
        this->restore(backup);
    });
    column->addWidget(m_list, 1);

    // Shares the list's place in the column. Both have stretch 1 and rowsChanged() shows just one
    // of them, so the visible one takes the spare height.
    m_empty = new ContentUnavailableView(QStringLiteral("No automatic backups yet"),
                                         QStringLiteral("clock.arrow.circlepath"),
                                         QStringLiteral("The first one is made the next time you open "
                                                        "Tamrel Studio."),
                                         this);
    m_empty->setMinimumHeight(160);
    column->addWidget(m_empty, 1);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &RestoreBackupSheet::rowsChanged);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &RestoreBackupSheet::rowsChanged);
    connect(m_model, &QAbstractItemModel::modelReset, this, &RestoreBackupSheet::rowsChanged);
    // Picks the list or the empty view for the model as it stands now, before any signal has come.
    rowsChanged();

    auto* bottom = new QHBoxLayout;
    auto* showFolder = new QPushButton(QStringLiteral("Show Backups Folder"), this);
    connect(showFolder, &QPushButton::clicked, this, [this] {
        // A failure to make the folder is left to the file manager to show.
        const QString folder = AutoBackup::makeFolder(m_store.folder());
        Opener::open(m_store, QUrl::fromLocalFile(folder));
    });
    bottom->addWidget(showFolder);
    bottom->addStretch(1);
    auto* done = new QPushButton(QStringLiteral("Done"), this);
    // Return closes the sheet through "Done" and so doesn't start a restore.
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    bottom->addWidget(done);
    column->addLayout(bottom);
    // Needed again although rowsChanged() has already called it: the row of buttons was added
    // since and needs its height counted.
    keepRoom();
}

void RestoreBackupSheet::showEvent(QShowEvent* event) {
    // Runs each time the sheet is shown, so copies made since the last time appear. It comes
    // before the base class handles the event, so the list and height are settled first.
    reload();
    QDialog::showEvent(event);
}

QList<AutoBackup> RestoreBackupSheet::backups() const {
    return m_model->records().toList();
}

// The restored line is refreshed along with the rows, so a caller that sets m_restored beforehand
// needs no second call.
void RestoreBackupSheet::reload() {
    m_model->reload();
    showRestored();
}

void RestoreBackupSheet::showRestored() {
    // Without a restore in this sheet there is no day to name; the text is left alone and the row
    // is hidden below.
    if (m_restored)
        m_restoredText->setText(QStringLiteral("Restored the backup from ") + dateText(m_restored->day) +
                                QLatin1Char('.'));
    m_restoredRow->setVisible(m_restored.has_value());
    keepRoom();
}

// Also the slot for inserted, removed and reset rows, so it has to work from the current count
// alone and may run several times in a row.
void RestoreBackupSheet::rowsChanged() {
    const bool empty = m_model->rowCount() == 0;
    m_list->setVisible(!empty);
    m_empty->setVisible(empty);
    keepRoom();
}

void RestoreBackupSheet::keepRoom() {
    // A window's minimum leaves out text that wraps (the explanation, the restored line): the
    // height is taken at the sheet's fixed width, so the list always ends above the buttons.
    setMinimumHeight(layout()->totalHeightForWidth(width()));
}

void RestoreBackupSheet::restore(const AutoBackup& backup) {
    // Declining leaves everything untouched, including the line about an earlier restore.
    if (!Ui::confirm(this, confirmMessage(backup), confirmInfo(backup), QStringLiteral("Restore")))
        return;
    // A failed restore has reported itself through the store's error; the sheet stays as it was.
    if (!m_restore || !m_restore(backup))
        return;
    // Set before reload(), which reads it to show the restored line. The sheet therefore already
    // names the new backup while the message below is open.
    m_restored = backup;
    reload();
    QMessageBox done(this);
    // The texts are shown literally; with the default setting Qt would guess whether they are rich
    // text.
    done.setTextFormat(Qt::PlainText);
    done.setText(QStringLiteral("Restore complete"));
    done.setInformativeText(completeInfo(backup));
    Ui::wholeTexts(done);
    done.setStandardButtons(QMessageBox::Ok);
    done.exec();
}

// Static, as it needs no sheet. The number of days comes from AutoBackup::kept, so the sentence
// follows that constant when it changes.
QString RestoreBackupSheet::explanation() {
    return QStringLiteral("Tamrel Studio keeps a copy of your data each day you use it, for the last ") +
           QString::number(AutoBackup::kept) +
           QStringLiteral(
               " days. Each copy is your data as it was before that day's changes. Restoring replaces "
               "everything with that copy; your data as it is now is kept in the Backups folder "
               "first, so you can change your mind.");
}

// The one place that formats a backup's day for this sheet, so the question, the restored line and
// the closing message write it alike.
QString RestoreBackupSheet::dateText(const QDateTime& day) {
    return Fmt::longDay(day);
}

QString RestoreBackupSheet::confirmMessage(const AutoBackup& backup) {
    return QStringLiteral("Restore the backup from ") + dateText(backup.day) + QLatin1Char('?');
}

// Names what the copy holds, from counts stored in the backup record, so the user can recognise a
// copy that is too old or too small before everything is replaced.
QString RestoreBackupSheet::confirmInfo(const AutoBackup& backup) {
    return QStringLiteral("You are about to restore Tamrel Studio to the backup from ") +
           dateText(backup.day) +
           QStringLiteral(". Everything will be replaced with your data as it was then: ") +
           Fmt::count(backup.clients, QStringLiteral("client")) + QStringLiteral(", ") +
           Fmt::count(backup.projects, QStringLiteral("project")) + QStringLiteral(", ") +
           Fmt::count(backup.quotes, QStringLiteral("quote")) + QStringLiteral(" and ") +
           Fmt::count(backup.invoices, QStringLiteral("invoice")) +
           QStringLiteral(". Your current data is kept in the Backups folder first.\n\nDo you want to "
                          "continue?");
}

// Shown only after the restore function has returned true.
QString RestoreBackupSheet::completeInfo(const AutoBackup& backup) {
    return QStringLiteral("Tamrel Studio has been restored to the backup from ") + dateText(backup.day) +
           QStringLiteral(". Your data from before the restore is in the Backups folder if you need it.");
}
