#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

// A PDF's text as a reader finds it: each page's text and the bounds of every word, in points
// from the page's top left.
struct PdfText {
    struct Word {
        QString text;
        QRectF bounds;
    };
    int pages = 0;
    QStringList pageTexts;
    QList<Word> words;

    // Read by the PDF library, which is loaded on the first call only (it and its dozen libraries
    // are needed by the self-test alone). Nothing when the PDF can't be opened, or the library
    // module can't be loaded.
    static std::optional<PdfText> read(const QByteArray& pdf);
    // Whether the module that reads PDFs could be loaded; its loader's message when not.
    static std::optional<QString> moduleProblem();
};

// The module's one entry point, looked up by this name.
using PdfTextReadFunction = bool (*)(const QByteArray& pdf, PdfText& out);
inline constexpr const char* pdfTextReadSymbol = "tamrelReadPdfText";
inline constexpr const char* pdfTextModuleName = "libtamrel-pdftext.so";
