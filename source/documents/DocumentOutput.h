#pragma once

#include "documents/uEditAppIntfs.h"

// Printing and export of documents. The windows that do it sit above the
// documents; the program registers them here and the document's print and
// export commands hand themselves over.
class IDocumentOutput {
public:
    enum class TPrintKind { pkPrint, pkPreview, pkSetup };
    enum class TExportFormat { efHtml, efRtf };

    virtual ~IDocumentOutput() = default;
    virtual void Print(IEditor *editor, TPrintKind kind) = 0;
    virtual void ExportDocument(IEditor *editor, TExportFormat format, bool toClipboard) = 0;
    // Some printer is installed (PDF is offered in any case).
    virtual bool HasPrinter() const = 0;
};

// Set while the program (or a test) provides printing and export.
inline IDocumentOutput *DocumentOutput = nullptr;
