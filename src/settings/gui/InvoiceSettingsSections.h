#pragma once

class SettingsRows;
class WideFormStyle;

// The settings' "Invoices" section (template, numbering, terms, currency and tax, footer) and
// its "Payment details shown on invoices" section (bank details and payment link).
namespace InvoiceSettingsSections {

void add(SettingsRows& rows, WideFormStyle* form);

} // namespace InvoiceSettingsSections
