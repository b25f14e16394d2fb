/*
 * Builds the settings form once, in the constructor, and then keeps it in step with the store.
 * Most rows are made by m_rows from a field() or caseIndex() binding, which says where in the
 * database the value lives; the logo, brand colour and tax number label are brought up to date by
 * follow() callbacks instead. A store change that touches the shown settings refreshes the rows at
 * once while the screen is visible, and otherwise sets m_stale for the next showEvent. Showing the
 * screen also starts a measurement of the attachments folder on another thread, whose result lands
 * in m_storage.
 */
#include "settings/gui/SettingsView.h"

#include "model/core/Fmt.h"
#include "security/core/AdminLock.h"
#include "security/gui/AdminPasswordSettingsSection.h"
#include "settings/core/BusinessFields.h"
#include "settings/core/SettingChoices.h"
#include "settings/gui/InvoiceSettingsSections.h"
#include "settings/gui/LogoRow.h"
#include "settings/gui/MailAndQuoteSections.h"
#include "settings/gui/SettingsRows.h"
#include "settings/gui/StudioSettingsSections.h"
#include "store/core/Attachments.h"
#include "store/core/AutoBackup.h"
#include "store/gui/BackupPanels.h"
#include "ui/core/FileSizeText.h"
#include "ui/core/HexColor.h"
#include "ui/gui/ColorWell.h"
#include "ui/gui/FitLabel.h"
#include "ui/gui/FormSection.h"
#include "ui/gui/Icons.h"
#include "ui/gui/LeadingFooter.h"
#include "ui/gui/ListScreenFrame.h"
#include "ui/gui/ShowInFolder.h"
#include "ui/gui/Ui.h"
#include "ui/gui/WideFormStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

using SettingsEdit::field;

// Plain text is set because a QLabel otherwise guesses the format, and a folder path that looks
// like markup would be rendered instead of shown as it is. The text can be selected, so the path
// can be copied.
QLabel* plainValue(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QPushButton* dataButton(const QString& title, QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    Ui::handCursor(button);
    return button;
}

// Caption-sized text in the secondary colour.
FitLabel* captionNote(const QString& text, QWidget* parent) {
    auto* note = new FitLabel(text, parent);
    note->setTextStyle(Theme::TextStyle::caption);
    note->setColorRole(&Theme::secondary);
    return note;
}

// The labels come in the order of allCases, and addBranding pairs them with caseIndex: a label's
// position in the list stands for the font, so sorting or filtering here would make the picker
// store a different font from the one chosen.
QStringList fontLabels() {
    QStringList labels;
    for (DocumentFont value : allCases<DocumentFont>())
        labels << SettingChoices::fontLabel(value);
    return labels;
}

} // namespace

// m_rows is made in the initialiser list and m_form before the first section, because the add
// functions below use both.
SettingsView::SettingsView(Store& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_rows(new SettingsRows(store, this)) {
    ListScreenFrame frame(this, QStringLiteral("Settings"));
    frame.addToBar(makeSetupButton(), Qt::AlignVCenter);
    m_form = new WideFormStyle(this);
    frame.setBody(m_form);

    addBusiness();
    addAppearance();
    addBranding();
    InvoiceSettingsSections::add(*m_rows, m_form);
    MailAndQuoteSections::add(*m_rows, m_form);
    new AdminPasswordSettingsSection(AdminLock::shared(), m_form);
    StudioSettingsSections::add(*m_rows, m_form);
    addData();

    // With this as the context object the connection ends with the view, so the lambda can't run
    // on a destroyed screen.
    connect(&store, &Store::changed, this, [this] {
        // The rows show the business, quote and studio settings: other edits leave them as they are.
        if (!m_store.lastChange().touches(StoreChange::settings | StoreChange::quoteSettings |
                                          StoreChange::studio))
            return;
        // Hidden rows are not refreshed, just marked. Three edits made while another screen is up
        // set m_stale three times and cost one refresh when this one is shown again.
        if (isVisible())
            m_rows->refresh();
        else
            m_stale = true;
    });
    Ui::clearsAutoFocus(this);
}

// The click is connected straight to the setupRequested signal, so the view opens nothing itself.
// m_setup keeps the button for setupButton().
QWidget* SettingsView::makeSetupButton() {
    auto* setup = new QToolButton(this);
    setup->setText(QStringLiteral("Run setup again"));
    setup->setIcon(Icons::icon(QStringLiteral("wand.and.stars")));
    setup->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setup->setToolTip(
        QStringLiteral("Go through the first-run setup: business, currency and tax, bank details"));
    Ui::handCursor(setup);
    connect(setup, &QAbstractButton::clicked, this, &SettingsView::setupRequested);
    m_setup = setup;
    return setup;
}

void SettingsView::addBusiness() {
    FormSection* section = m_form->addSection(QStringLiteral("Business"));
    m_rows->text(section, QStringLiteral("Business name"),
                 field(&Database::settings, &Settings::businessName));
    m_rows->editor(section, QStringLiteral("Address"), field(&Database::settings, &Settings::address), 60);
    m_rows->text(section, QStringLiteral("Email"), field(&Database::settings, &Settings::email));
    m_rows->text(section, QStringLiteral("Phone"), field(&Database::settings, &Settings::phone));
    m_rows->text(section, QStringLiteral("Website"), field(&Database::settings, &Settings::website));
    // This label isn't fixed as in the other rows: it depends on the settings, so the row is made
    // without one and the follow() callback sets it from taxNumberLabel.
    QLineEdit* taxNumber = m_rows->text(section, QString(), field(&Database::settings, &Settings::vatNumber));
    m_rows->follow([taxNumber](const Database& db) {
        SettingsRows::setLabel(taxNumber, BusinessFields::taxNumberLabel(db.settings));
    });
    m_rows->text(section, QStringLiteral("Company number"),
                 field(&Database::settings, &Settings::companyNumber));
}

// The section is kept in m_appearance because its one row arrives later, through setThemePicker.
void SettingsView::addAppearance() {
    m_appearance = m_form->addSection(QStringLiteral("Appearance"));
    // The label is looked up inside what setFooter returns, so the footer has to hold a FitLabel
    // for the caption style to land on.
    FitLabel* note =
        m_appearance
            ->setFooter(QStringLiteral("System follows your computer's light or dark setting. Invoices "
                                       "and reports always print the same."))
            ->findChild<FitLabel*>();
    note->setTextStyle(Theme::TextStyle::caption);
}

// Adds a row on each call and replaces nothing, so one call per view is expected.
void SettingsView::setThemePicker(QWidget* picker) {
    m_appearance->addRow(QStringLiteral("Theme"), picker);
}

void SettingsView::addBranding() {
    FormSection* section = m_form->addSection(QStringLiteral("Branding"));
    m_logo = new LogoRow(m_store, 40);
    section->addRow(QStringLiteral("Logo"), m_logo);
    // LogoRow isn't made by m_rows, so it needs this callback to show the stored logo.
    m_rows->follow([logo = m_logo](const Database& db) { logo->showLogo(db.settings.logo); });

    auto* well = new ColorWell(QStringLiteral("Brand colour"));
    // A fixed policy keeps the well at its size hint instead of letting it stretch across the row.
    well->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    section->addRow(QStringLiteral("Brand colour"), SettingsRows::leading(well));
    // The pick goes to the store as hex text. The follow() callback below is the way back, turning
    // the stored text into the colour shown.
    connect(well, &ColorWell::colorPicked, this, [this](const QColor& color) {
        field(&Database::settings, &Settings::brandHex).write(m_store, HexColor::hex(color));
    });
    m_rows->follow([well](const Database& db) { well->setColor(HexColor::color(db.settings.brandHex)); });

    m_rows->picker(section, QStringLiteral("Invoice font"), fontLabels(),
                   caseIndex(&Database::settings, &Settings::font));
}

void SettingsView::addData() {
    FormSection* section = m_form->addSection(QStringLiteral("Data"));
    QLabel* path = plainValue(this);
    path->setText(m_store.folder());
    section->addRow(QStringLiteral("Stored on this computer"), path);
    // Stays empty until the first measurement ends. It has to exist before the screen is shown,
    // since measureStorage writes to it.
    m_storage = plainValue(this);
    section->addRow(QStringLiteral("Project and client files"), m_storage);
    section->addRow(makeDataButtons());

    auto* backups = new QWidget;
    auto* row = new QHBoxLayout(backups);
    row->setContentsMargins(0, 0, 0, 0);
    auto* kept = new FitLabel(
        QStringLiteral("Daily, last ") + Fmt::count(AutoBackup::kept, QStringLiteral("day")), backups);
    kept->setColorRole(&Theme::secondary);
    row->addWidget(kept, 0, Qt::AlignVCenter);
    QPushButton* restore = dataButton(QStringLiteral("Restore…"), backups);
    // Just raises a flag in the store; the restore screen is not opened from here.
    connect(restore, &QPushButton::clicked, this, [this] { m_store.setShowRestore(true); });
    row->addWidget(restore, 0, Qt::AlignVCenter);
    row->addStretch(1);
    section->addRow(QStringLiteral("Automatic backups"), backups);

    section->addRow(captionNote(
        QStringLiteral(
            "Export backup saves your records and files together in one zip, to keep somewhere safe or "
            "move to another computer. Saved passwords stay in this computer's keyring. Automatic backups "
            "hold records only, and are kept in the Backups folder inside the data folder."),
        this));
}

QWidget* SettingsView::makeDataButtons() {
    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    QPushButton* reveal = dataButton(QStringLiteral("Show in Folder"), buttons);
    connect(reveal, &QPushButton::clicked, this, [this] { showInFolder(m_store, m_store.dbPath()); });
    QPushButton* exportButton = dataButton(QStringLiteral("Export backup…"), buttons);
    connect(exportButton, &QPushButton::clicked, this, [this] { BackupPanels::exportBackup(m_store, this); });
    QPushButton* importButton = dataButton(QStringLiteral("Import backup…"), buttons);
    connect(importButton, &QPushButton::clicked, this, [this] { BackupPanels::importBackup(m_store, this); });
    // The order of this list is the order of the buttons from the leading edge; the stretch after
    // it takes up the spare width.
    for (QPushButton* button : {reveal, exportButton, importButton})
        row->addWidget(button, 0, Qt::AlignVCenter);
    row->addStretch(1);
    return buttons;
}

void SettingsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimised window is restored.
    // Qt counts a minimised window as visible, so edits made meanwhile have already refreshed the
    // rows and nothing needs catching up.
    if (event->spontaneous())
        return;
    if (m_stale) {
        m_stale = false;
        m_rows->refresh();
    }
    measureStorage();
}

void SettingsView::measureStorage() {
    // Walking the attachments folder grows with the workspace, so it runs on a thread of its own;
    // only the newest measurement is shown.
    const int measuring = ++m_measuring;
    // The worker writes the number and the view reads it after finished. Both lambdas share
    // ownership, so it outlives whichever of them goes first.
    auto bytes = std::make_shared<qint64>(0);
    // The folder path is copied into the lambda here, on the view's thread, so the worker never
    // touches the store. The thread gets no parent: a view destroyed during a walk must not take a
    // running QThread with it.
    QThread* walk = QThread::create(
        [bytes, folder = m_store.filesFolder()] { *bytes = Attachments::storageUsed(folder); });
    connect(walk, &QThread::finished, walk, &QObject::deleteLater);
    // With the view as context this runs on the view's thread, and not at all once the view is
    // gone.
    connect(walk, &QThread::finished, this, [this, bytes, measuring] {
        // If the screen is shown twice in quick succession, the walks carry 1 and 2 while
        // m_measuring is 2. Walk 1 is dropped here whether it ends first or last, without a
        // storageShown signal.
        if (measuring != m_measuring)
            return;
        m_storage->setText(FileSizeText::bytes(*bytes));
        Q_EMIT storageShown();
    });
    // Started after both connections, so a walk that ends at once still reports.
    walk->start();
}
