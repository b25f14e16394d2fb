/*
 * Loads the PDF-reading module once per process and calls its one function through a pointer. Both
 * public functions use the same cached result, so a failed load is remembered and not tried again.
 */
#include "diagnostics/core/PdfText.h"

#include <dlfcn.h>

namespace {
struct Module {
    PdfTextReadFunction read = nullptr;
    QString problem;
};

const Module& module() {
    // Found by the program's run path: beside the build's programs, or in the installed
    // program's own library folder.
    static const Module loaded = [] {
        Module out;
        // The handle is not closed, because `read` points into the loaded module for the rest of
        // the run.
        void* handle = dlopen(pdfTextModuleName, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            out.problem = QString::fromLocal8Bit(dlerror());
            return out;
        }
        out.read = reinterpret_cast<PdfTextReadFunction>(dlsym(handle, pdfTextReadSymbol));
        if (!out.read)
            out.problem = QString::fromLocal8Bit(dlerror());
        return out;
    }();
    return loaded;
}
} // namespace

std::optional<PdfText> PdfText::read(const QByteArray& pdf) {
    const Module& reader = module();
    PdfText text;
    if (!reader.read || !reader.read(pdf, text))
        return std::nullopt;
    return text;
}

std::optional<QString> PdfText::moduleProblem() {
    const Module& reader = module();
    if (reader.read)
        return std::nullopt;
    return reader.problem;
}
