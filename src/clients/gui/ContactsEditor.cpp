/*
 * Edits a client's contacts in a form with one section for each contact and a last one for adding
 * more. Each keystroke goes straight to the store through editContact, and the change notice comes
 * back to storeChanged. There layoutKey decides between refreshing the existing fields and
 * rebuilding the sections, so typing never destroys the field being typed in. A contact requested
 * from elsewhere is picked up when the page is shown, set in bold and scrolled to, until the user
 * scrolls, the store changes or the page is hidden.
 */
#include "clients/gui/ContactsEditor.h"

#include "clients/core/ClientActions.h"
#include "clients/core/ClientTab.h"
#include "nav/core/NavModel.h"
#include "store/core/Store.h"
#include "ui/core/Opener.h"
#include "ui/core/PickerOptions.h"
#include "ui/core/UrlText.h"
#include "ui/gui/AddButtonStyle.h"
#include "ui/gui/AppLink.h"
#include "ui/gui/BoxFieldStyle.h"
#include "ui/gui/FitLabel.h"
#include "ui/gui/FormSection.h"
#include "ui/gui/Icons.h"
#include "ui/gui/ShownChanges.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QString roleLabel(ContactRole role) {
    switch (role) {
    case ContactRole::primary:
        return QStringLiteral("Primary");
    case ContactRole::decisionMaker:
        return QStringLiteral("Decision-maker");
    case ContactRole::billing:
        return QStringLiteral("Billing");
    case ContactRole::stakeholder:
        break;
    }
    return QStringLiteral("Stakeholder");
}

QString headerOf(const Contact& contact) {
    return contact.name.isEmpty() ? QStringLiteral("New contact") : contact.name;
}
} // namespace

ContactsEditor::ContactsEditor(Store& store, NavModel& nav, const QUuid& clientId, QWidget* parent)
    : WideFormStyle(parent), m_store(store), m_nav(nav), m_clientId(clientId) {
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &ContactsEditor::scrollToHighlight);
    // actionTriggered comes from the user's scrolling and not from setValue, so scrollToHighlight
    // doesn't switch itself off.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { m_scrollToHighlight = false; });
    new ShownChanges(store, this, StoreChange::clients | StoreChange::projects,
                     [this](const StoreChange&) { storeChanged(); });
    rebuild();
}

// Names, emails and other field values are left out on purpose: a key that changed with them would
// rebuild the form at each keystroke. The highlight is part of it, so moving it to another contact
// rebuilds the sections. A missing client gives an empty key.
QStringList ContactsEditor::layoutKey() const {
    // What changes the sections themselves: which contacts there are and the projects naming them.
    QStringList key;
    const Client* client = m_store.db().clients.byId(m_clientId);
    if (!client)
        return key;
    for (const Contact& contact : client->contacts) {
        key << contact.id.toString();
        for (const Project& project : ClientActions::projectsOfContact(m_store.db(), contact.id))
            key << PickerOptions::projectText(project);
    }
    if (m_highlight)
        key << m_highlight->toString();
    return key;
}

void ContactsEditor::storeChanged() {
    // An edit moves the sections: the page stays where the user has it.
    m_scrollToHighlight = false;
    // The stored key describes the sections on screen, so a difference means they no longer fit
    // the store.
    if (layoutKey() != m_layoutKey) {
        rebuild();
        return;
    }
    const Client* client = m_store.db().clients.byId(m_clientId);
    if (!client)
        return;
    // Pairing by position works because equal keys mean the same contacts in the same order. The
    // double bound keeps the loop inside both lists.
    for (qsizetype i = 0; i < m_shown.size() && i < client->contacts.size(); ++i)
        refreshSection(m_shown[i], client->contacts[i]);
}

// Gives null if no section shows this contact, for example after it was removed.
FormSection* ContactsEditor::section(const QUuid& contactId) const {
    for (const Shown& shown : m_shown)
        if (shown.id == contactId)
            return shown.section;
    return nullptr;
}

void ContactsEditor::rebuild() {
    // Later, not now: the button pressed ("Remove", "Add contact") may sit in one of them. Out of
    // the form at once, so nothing looking through its sections meets them.
    for (FormSection* old : std::as_const(m_sections)) {
        old->setParent(this);
        old->deleteLater();
    }
    // Both lists point into the old sections, so they are emptied before new ones are added.
    m_sections.clear();
    m_shown.clear();
    // Taken from the same state of the store as the sections built next; storeChanged compares
    // against it.
    m_layoutKey = layoutKey();
    if (const Client* client = m_store.db().clients.byId(m_clientId))
        for (const Contact& contact : client->contacts)
            makeSection(contact);
    // The closing section is kept in m_sections, so the next rebuild removes it, but not in
    // m_shown, which holds contacts only. It is made even when the client is missing.
    FormSection* last = addSection();
    m_sections.append(last);
    m_add = new QPushButton(QStringLiteral("Add contact"));
    m_add->setIcon(QIcon(Icons::tinted(QStringLiteral("plus"), 12, Qt::white, devicePixelRatioF())));
    AddButtonStyle::apply(m_add);
    // Nothing is added to the form here: the new contact changes the layout key, and the rebuild
    // that follows makes its section.
    connect(m_add, &QPushButton::clicked, this, [this] { ClientActions::addContact(m_store, m_clientId); });
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(12, 8, 12, 8);
    row->addWidget(m_add);
    row->addStretch(1);
    last->addRow(holder);
}

// Builds the section with empty fields, records its widgets in m_shown and lets refreshSection
// fill them in, so first display and later updates share one path.
void ContactsEditor::makeSection(const Contact& contact) {
    Shown shown;
    shown.id = contact.id;
    FormSection* section = addSection(headerOf(contact));
    shown.section = section;
    m_sections.append(section);
    // The slots outlive the contact passed in, so they capture this copy of the id and find the
    // contact again when they run.
    const QUuid id = contact.id;

    const QList<Project> projects = ClientActions::projectsOfContact(m_store.db(), id);
    if (!projects.isEmpty()) {
        auto* links = new QWidget;
        auto* column = new QVBoxLayout(links);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        for (const Project& project : projects) {
            auto* link = new AppLink(PickerOptions::projectText(project), links);
            const QUuid projectId = project.id;
            connect(link, &AppLink::clicked, this,
                    [this, projectId] { m_nav.navigate(Route::project(projectId)); });
            column->addWidget(link, 0, Qt::AlignRight);
        }
        section->addRow(QStringLiteral("Contact for"), links);
    }

    // Makes a line edit bound to one text member of Contact. textEdited reports typing but not
    // setText, so filling a field from the store doesn't write back to it. The slot captures the
    // member pointer by value, since this helper is gone by the time it runs.
    const auto field = [&](const QString& title, QString Contact::*member) {
        auto* line = new QLineEdit;
        section->addRow(title, line);
        connect(line, &QLineEdit::textEdited, this, [this, id, member](const QString& text) {
            editContact(id, [&](Contact& c) { c.*member = text; });
        });
        return line;
    };
    shown.name = field(QStringLiteral("Name"), &Contact::name);
    shown.jobTitle = field(QStringLiteral("Job title"), &Contact::jobTitle);
    shown.email = field(QStringLiteral("Email"), &Contact::email);
    shown.phone = field(QStringLiteral("Phone"), &Contact::phone);
    shown.role = new QComboBox;
    for (ContactRole role : allCases<ContactRole>())
        shown.role->addItem(roleLabel(role), int(role));
    section->addRow(QStringLiteral("Role"), shown.role);
    // `shown` is local to this method, so the slot captures the picker's pointer instead.
    QComboBox* rolePicker = shown.role;
    // activated fires only when the user picks an item; the setCurrentIndex in refreshSection
    // doesn't trigger it.
    connect(rolePicker, &QComboBox::activated, this, [this, id, rolePicker](int index) {
        const auto role = ContactRole(rolePicker->itemData(index).toInt());
        editContact(id, [&](Contact& c) { c.role = role; });
    });

    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(12, 6, 12, 6);
    shown.mail = new QPushButton(QStringLiteral("Email"), buttons);
    shown.call = new QPushButton(QStringLiteral("Call"), buttons);
    auto* remove = new QPushButton(QStringLiteral("Remove"), buttons);
    remove->setProperty(BoxFieldStyle::destructiveProperty, true);
    row->addWidget(shown.mail);
    row->addWidget(shown.call);
    row->addStretch(1);
    row->addWidget(remove);
    section->addRow(buttons);
    // Links are built from checked text, never pasted together: a field that isn't one address or
    // one number opens nothing.
    connect(shown.mail, &QPushButton::clicked, this, [this, id] {
        // The contact is read from the store at the click, so the address is the one last typed,
        // not the one the section was built with.
        if (const Client* client = m_store.db().clients.byId(m_clientId))
            for (const Contact& c : client->contacts)
                if (c.id == id)
                    if (const auto url = ClientActions::mailUrl(c.email))
                        Opener::open(m_store, *url);
    });
    connect(shown.call, &QPushButton::clicked, this, [this, id] {
        if (const Client* client = m_store.db().clients.byId(m_clientId))
            for (const Contact& c : client->contacts)
                if (c.id == id)
                    if (const auto url = UrlText::phone(c.phone))
                        Opener::open(m_store, *url);
    });
    connect(remove, &QPushButton::clicked, this,
            [this, id] { ClientActions::removeContact(m_store, m_clientId, id); });
    // Appended in the order of the client's contacts, which storeChanged needs to match them by
    // position.
    m_shown.append(shown);
    refreshSection(shown, contact);
}

void ContactsEditor::refreshSection(const Shown& shown, const Contact& contact) {
    // A field that already has the text is left alone. That is the case for the field being typed
    // in, whose own edit comes back through the store, and it keeps the cursor where it is.
    const auto show = [](QLineEdit* line, const QString& text) {
        if (line->text() != text)
            Ui::setLineText(line, text);
    };
    show(shown.name, contact.name);
    show(shown.jobTitle, contact.jobTitle);
    show(shown.email, contact.email);
    show(shown.phone, contact.phone);
    // The role is found by its stored number, so the order of the items in the picker is free to
    // change.
    shown.role->setCurrentIndex(shown.role->findData(int(contact.role)));
    shown.mail->setVisible(!contact.email.isEmpty());
    shown.call->setVisible(!contact.phone.isEmpty());
    FitLabel* header = shown.section->headerLabel();
    header->setText(headerOf(contact));
    // m_highlight is optional, and an empty one equals no id, so without a highlight no header is
    // bold.
    header->setTextStyle(Theme::TextStyle::headline, m_highlight == contact.id ? QFont::Bold : QFont::Normal);
}

// Changes a copy of the contact and hands it to the store as a whole, so the store's own data is
// never touched directly. An id that is no longer there changes nothing.
void ContactsEditor::editContact(const QUuid& contactId, const std::function<void(Contact&)>& change) {
    const Client* client = m_store.db().clients.byId(m_clientId);
    if (!client)
        return;
    for (Contact contact : client->contacts)
        if (contact.id == contactId) {
            change(contact);
            ClientActions::editContact(m_store, m_clientId, contact);
            // Leaves at once, because the edit may have altered the list this loop is walking
            // through.
            return;
        }
}

void ContactsEditor::showEvent(QShowEvent* event) {
    WideFormStyle::showEvent(event);
    // The request is taken, not just read. Without one, the page keeps the highlight and the
    // scroll position it had.
    const auto requested = ClientTabRequest::takeHighlightContact(m_clientId);
    if (!requested)
        return;
    m_highlight = requested;
    // Must come before the flag is set below, because storeChanged clears it. The new highlight
    // changes the key, so this normally rebuilds the form.
    storeChanged();
    // The sections just made are laid out over the next turns of the event loop, the scroll range
    // growing as they are: the contact is brought to the top each time until the user scrolls.
    m_scrollToHighlight = true;
    // Covers the case where the range never changes, such as asking again for the contact already
    // highlighted, when nothing is rebuilt.
    QTimer::singleShot(0, this, &ContactsEditor::scrollToHighlight);
}

// A range change after the page is hidden must not move it, so the pursuit of the highlight ends
// here.
void ContactsEditor::hideEvent(QHideEvent* event) {
    m_scrollToHighlight = false;
    WideFormStyle::hideEvent(event);
}

// Called again as the range grows, because setValue stops at the current maximum: a section at 900
// is cut to 400 while the range ends there, and reached once the range passes 900.
void ContactsEditor::scrollToHighlight() {
    if (!m_scrollToHighlight || !m_highlight)
        return;
    if (FormSection* target = section(*m_highlight))
        verticalScrollBar()->setValue(target->y());
}
