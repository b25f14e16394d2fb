/*
 * Shows a project's report beside its options, and saves it as a PDF or hands it to the mail
 * program. m_options is the shared state: an edit goes through change(), which stores the options
 * for this project and calls refresh() to lay the pages out again. Saved options are read at the
 * first show, not in the constructor. The project is held by id and looked up anew for each
 * action, because it can disappear while the sheet is open; refresh() then switches to the missing
 * view.
 */
#include "reports/gui/ProjectReportSheet.h"

#include "documents/core/DocumentFiles.h"
#include "nav/gui/MissingView.h"
#include "reports/core/ProjectReport.h"
#include "reports/gui/ProjectReportPreview.h"
#include "store/core/Lookups.h"
#include "store/core/Store.h"
#include "ui/core/EnvironmentValue.h"
#include "ui/gui/Divider.h"
#include "ui/gui/FormSection.h"
#include "ui/gui/FormTextEditor.h"
#include "ui/gui/Icons.h"
#include "ui/gui/LeadingFooter.h"
#include "ui/gui/SheetSize.h"
#include "ui/gui/Theme.h"
#include "ui/gui/WideFormStyle.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The pages' pane: the secondary colour at 8 % behind them.
class ReportPreviewPane : public QScrollArea {
public:
    explicit ReportPreviewPane(QWidget* parent) : QScrollArea(parent) {
        setObjectName(QStringLiteral("reportPreviewPane"));
        setFrameShape(QFrame::NoFrame);
        // An always present scroll bar keeps the pane's width the same, so the pages don't shift
        // sideways when the report grows past the pane's height.
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setWidgetResizable(true);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        // The painter is a temporary and ends with this statement, before the base class runs. Qt
        // allows one active painter on a widget at a time.
        QPainter(viewport())
            .fillRect(viewport()->rect(), Theme::withOpacity(Theme::secondary(palette()), 0.08));
        QScrollArea::paintEvent(event);
    }
};

// The title stands in the form row and not on the box, so the box needs it as its accessible name.
QCheckBox* reportSwitch(FormSection* section, const QString& title, const char* name) {
    auto* box = new QCheckBox;
    box->setObjectName(QLatin1String(name));
    box->setAccessibleName(title);
    section->addRow(title, box);
    return box;
}

} // namespace

ProjectReportSheet::ProjectReportSheet(Store& store, const QUuid& projectId, QWidget* parent)
    : QDialog(parent), m_store(store), m_projectId(projectId),
      m_desktop(DocumentActions::desktop(this, store)) {
    setWindowTitle(QStringLiteral("Project report"));
    setWindowModality(Qt::WindowModal);
    SheetSize::resize(this, {900, 760});

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack);

    auto* content = new QWidget(m_stack);
    auto* columns = new QHBoxLayout(content);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    auto* left = new QWidget(content);
    left->setFixedWidth(360);
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(0);
    leftColumn->addWidget(makeOptions(), 1);
    leftColumn->addWidget(new Divider(left));
    leftColumn->addWidget(makeButtons());
    columns->addWidget(left);
    auto* divider = new Divider(content);
    divider->setFixedWidth(1);
    columns->addWidget(divider);
    auto* pane = new ReportPreviewPane(content);
    auto* holder = new QWidget;
    holder->setAutoFillBackground(false);
    auto* holderColumn = new QVBoxLayout(holder);
    holderColumn->setContentsMargins(0, 0, 0, 0);
    m_preview = new ProjectReportPreview(holder);
    holderColumn->addWidget(m_preview, 0, Qt::AlignHCenter | Qt::AlignTop);
    holderColumn->addStretch(1);
    pane->setWidget(holder);
    pane->viewport()->setAutoFillBackground(false);
    columns->addWidget(pane, 1);
    // The order matters: the content is index 0 and the missing view index 1, which refresh() and
    // showsMissing() use as plain numbers.
    m_stack->addWidget(content);

    auto* missing = new MissingView(m_stack);
    m_stack->addWidget(missing);

    connect(&store, &Store::changed, this, &ProjectReportSheet::refresh);
    // Shows the default options for now; load() replaces them with the saved ones when the sheet
    // is first shown.
    showOptions();
    refresh();
}

QWidget* ProjectReportSheet::makeOptions() {
    auto* form = new WideFormStyle;
    FormSection* note = form->addSection(QStringLiteral("Opening note"));
    m_intro = new FormTextEditor;
    m_intro->setObjectName(QStringLiteral("openingNote"));
    m_intro->setMinimumHeight(90);
    connect(m_intro, &FormTextEditor::textEdited, this, [this](const QString& text) {
        // The edit is made on a copy, because change() compares it with m_options. Editing
        // m_options directly would look like no change and would be neither stored nor drawn.
        ReportOptions next = m_options;
        next.intro = text;
        change(next);
    });
    note->addRow(m_intro);
    note->setFooter(QStringLiteral("Optional, e.g. a short thank-you or a summary of what was delivered."));

    FormSection* include = form->addSection(QStringLiteral("Include"));
    m_taskHours = reportSwitch(include, QStringLiteral("Time per task"), "taskHours");
    m_milestones = reportSwitch(include, QStringLiteral("Milestones"), "milestones");
    m_requirements = reportSwitch(include, QStringLiteral("Requirements"), "requirements");
    m_openTasks = reportSwitch(include, QStringLiteral("Tasks still to do"), "openTasks");
    // Pairs each box with the option it sets, so one handler serves all four. A new switch needs a
    // line here and one in showOptions().
    const struct {
        QCheckBox* box;
        bool ReportOptions::*field;
    } switches[] = {{m_taskHours, &ReportOptions::taskHours},
                    {m_milestones, &ReportOptions::milestones},
                    {m_requirements, &ReportOptions::requirements},
                    {m_openTasks, &ReportOptions::openTasks}};
    // clicked comes from the user, not from setChecked(), so showOptions() can set the boxes
    // without storing anything. The handler copies the member pointer because this table is gone
    // by the time of a click.
    for (const auto& s : switches)
        connect(s.box, &QCheckBox::clicked, this, [this, field = s.field](bool on) {
            ReportOptions next = m_options;
            next.*field = on;
            change(next);
        });

    FormSection* about = form->addSection();
    auto* text =
        new QLabel(QStringLiteral("Every finished task on the project is listed, including archived ones. "
                                  "Time comes from the project's Time tab. The report shows hours only, "
                                  "no rates or prices."));
    text->setObjectName(QStringLiteral("reportNote"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    QFont caption = text->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    text->setFont(caption);
    QPalette dimmed = text->palette();
    dimmed.setColor(QPalette::WindowText, Theme::secondary(dimmed));
    text->setPalette(dimmed);
    about->addRow(text);
    return form;
}

QWidget* ProjectReportSheet::makeButtons() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(20, 12, 20, 16);
    m_close = new QPushButton(QStringLiteral("Close"), row);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(m_close);
    layout->addStretch(1);
    m_save = new QPushButton(QStringLiteral("Save PDF…"), row);
    m_save->setObjectName(QStringLiteral("savePDF"));
    connect(m_save, &QPushButton::clicked, this, &ProjectReportSheet::save);
    layout->addWidget(m_save);
    m_email = new QPushButton(QStringLiteral("Email to client"), row);
    m_email->setObjectName(QStringLiteral("emailToClient"));
    m_email->setDefault(true);
    connect(m_email, &QPushButton::clicked, this, &ProjectReportSheet::email);
    layout->addWidget(m_email);
    // Needs both buttons, so it comes after the second one is made.
    applyIcons();
    return row;
}

void ProjectReportSheet::changeEvent(QEvent* event) {
    // The icons are drawn in a fixed colour and must be made again for a new palette. Such an
    // event can arrive before the buttons exist, hence the check.
    if (event->type() == QEvent::PaletteChange && m_save)
        applyIcons();
    QDialog::changeEvent(event);
}

void ProjectReportSheet::applyIcons() {
    // Symbols in the text colour, so they read in dark as in light.
    const QColor text = palette().color(QPalette::ButtonText);
    m_save->setIcon(QIcon(Icons::tinted(QStringLiteral("arrow.down.doc"), 16, text, devicePixelRatioF())));
    m_email->setIcon(QIcon(Icons::tinted(QStringLiteral("paperplane"), 16, text, devicePixelRatioF())));
}

bool ProjectReportSheet::showsMissing() const {
    return m_stack->currentIndex() == 1;
}

void ProjectReportSheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Loading comes first, so that a requested PDF is written with the project's saved options.
    load();
    writeRequestedPdf();
}

void ProjectReportSheet::load() {
    // Runs once. Showing the sheet again keeps the options as they stand in it.
    if (m_loaded)
        return;
    m_loaded = true;
    m_options = ProjectReport::savedOptions(m_projectId);
    showOptions();
    refresh();
}

// Writes the report to the path in REPORT_PDF, on every show of the sheet. Without that variable
// or the project it does nothing.
void ProjectReportSheet::writeRequestedPdf() {
    const auto target = environmentValue("REPORT_PDF");
    const auto project = Lookups::project(m_store.db(), m_projectId);
    if (!target || !project)
        return;
    // REPORT_ALL changes this copy only, so the preview and the stored options stay as the user
    // left them.
    ReportOptions copy = m_options;
    if (environmentValue("REPORT_ALL")) {
        copy.requirements = true;
        copy.openTasks = true;
        copy.intro =
            QStringLiteral("Thank you for working with us on the new website. Here's a summary of the "
                           "time spent and everything we did.");
    }
    // A file asked for from outside: its failure is not the user's to hear about.
    DocumentFiles::write(*target, ProjectReport::pdfData(*project, m_store.db(), copy));
}

void ProjectReportSheet::change(const ReportOptions& options) {
    // Equal options end here, which spares a write to the settings and a new layout of the pages.
    if (options == m_options)
        return;
    m_options = options;
    QSettings settings;
    ProjectReport::save(m_options, m_projectId, settings);
    refresh();
}

// Copies m_options into the widgets and nothing the other way. Call it after m_options is replaced
// as a whole, as load() does.
void ProjectReportSheet::showOptions() {
    m_intro->setText(m_options.intro);
    m_taskHours->setChecked(m_options.taskHours);
    m_milestones->setChecked(m_options.milestones);
    m_requirements->setChecked(m_options.requirements);
    m_openTasks->setChecked(m_options.openTasks);
}

void ProjectReportSheet::refresh() {
    const auto project = Lookups::project(m_store.db(), m_projectId);
    m_stack->setCurrentIndex(project ? 0 : 1);
    // Without a project the preview keeps its last pages, out of sight behind the missing view.
    if (project)
        m_preview->setPages(ProjectReport::pages(*project, m_store.db(), m_options));
}

// Returns true only once the PDF is written. False covers a missing project, no file chooser, a
// cancelled dialog and a failed write alike.
bool ProjectReportSheet::save() {
    const auto project = Lookups::project(m_store.db(), m_projectId);
    if (!project || !m_desktop.choosePath)
        return false;
    const QString path = m_desktop.choosePath(ProjectReport::fileName(*project));
    if (path.isEmpty())
        return false;
    if (!ProjectReport::savePDF(*project, m_store, m_options, path))
        return false;
    // Showing the file is optional and does not affect the result.
    if (m_desktop.reveal)
        m_desktop.reveal(path);
    return true;
}

// Writes the PDF to a temporary file, builds the message around it and hands both to the mailer.
// The handoff is either finished on return, or holds a start function to be run after the user has
// been told something.
bool ProjectReportSheet::email() {
    const auto project = Lookups::project(m_store.db(), m_projectId);
    if (!project)
        return false;
    const auto file = ProjectReport::tempPDF(*project, m_store.db(), m_options);
    if (!file) {
        m_store.setLastError(ProjectReport::noPdfMessage());
        return false;
    }
    const MailMessage mail = ProjectReport::message(*project, m_store.db(), *file);
    // The callbacks below may run after this method has returned, so they hold a guarded pointer
    // that turns null if the store is destroyed.
    QPointer<Store> live(&m_store);
    const Mailer::Handoff handoff =
        Mailer::compose(mail, m_desktop.mailer, [live](const QString& notice, bool) {
            if (live)
                live->setLastError(notice);
        });
    // A mail link can't carry the PDF, or nothing opened at all: say so, and where the PDF is.
    const auto told = [live, noRecipient = mail.to.isEmpty()](const Mailer::Handoff& handed) {
        if (!live)
            return false;
        // The mailer's own notice goes first and replaces the one about a missing recipient, as
        // there is one place for a message. With a notice the result is whether anything opened.
        if (!handed.notice.isEmpty()) {
            live->setLastError(handed.notice);
            return handed.opened;
        }
        // A message without a recipient still counts as handed over; the user is only told about
        // it.
        if (noRecipient)
            live->setLastError(ProjectReport::noRecipientMessage());
        return true;
    };
    // No start function means the mailer has already acted, so its outcome can be reported at
    // once.
    if (!handoff.start)
        return told(handoff);
    // The callback holds copies of told and start, so it needs none of this call's locals. The
    // mailer's second step runs inside it, and told() then reports how that went.
    DocumentActions::tellFirst(m_desktop, m_store, handoff.notice,
                               [told, start = handoff.start] { told(start()); });
    // True here means the notice was passed on. The outcome of start() is not known to the caller
    // and reaches the user through the store's last error.
    return true;
}
