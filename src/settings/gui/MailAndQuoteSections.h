#pragma once

class SettingsRows;
class WideFormStyle;

// The settings' "Email wording" section (the invoice and reminder e-mails) and its "Quotes"
// section (quote numbering, validity and e-mail).
namespace MailAndQuoteSections {

void add(SettingsRows& rows, WideFormStyle* form);

} // namespace MailAndQuoteSections
