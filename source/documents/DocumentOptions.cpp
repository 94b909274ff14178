/*
 * Reads and writes the document settings held in the global Options object. Without that object
 * the getters return built-in defaults and the setters drop the value. SetSortChoice and
 * SetEncryptCharset store into the same fields that SortChoice and EncryptCharset read.
 */
#include "documents/DocumentOptions.h"

#include "encodings/Codepage.h"
#include "settings/uOptions.h"

#include <QLocale>

// Without a settings object (tools, tests) the built-in defaults apply.
namespace Korvex::DocumentOptions {

bool WordWrap() { return Options && Options->Editor.WordWrap(); }

bool ViewAllChars() { return Options && Options->Editor.ViewAllChars(); }

bool SingleDocumentInterface() { return Options && Options->App.IntType == TInterfaceType::itSDI; }

bool AutoCodepage() { return Options && Options->Codepage.Auto; }

Qt::WindowState FirstWindowState()
{
    // Without settings the first window opens maximised; a stored state other than maximised or
    // minimised gives a normal window.
    if (!Options)
        return Qt::WindowMaximized;
    switch (Options->App.FormState) {
    case TWindowState::wsMaximized: return Qt::WindowMaximized;
    case TWindowState::wsMinimized: return Qt::WindowMinimized;
    default: return Qt::WindowNoState;
    }
}

QString DateTimeFormat() { return Options ? Options->Editor.DateTimeFormat : QString(); }

int LegacyCodepage()
{
    const QLocale system = QLocale::system();
    // Without settings, 0 goes in as the stored default, alongside the system locale's language
    // and script.
    return Korvex::LegacyCodepage(Options ? Options->Codepage.Default : 0, system.language(), system.script());
}

TSortSettings SortChoice()
{
    TSortSettings choice;
    if (Options) {
        choice.Descending = Options->Sort.Direction == TSortDirection::sdDescend;
        // The stored name reads the other way: true means case counts.
        choice.CaseSensitive = Options->Sort.IgnoreCase;
        choice.RemoveDuplicates = Options->Sort.RemoveDublicates;
    }
    return choice;
}

void SetSortChoice(const TSortSettings &choice)
{
    if (!Options)
        return;
    // This mirrors SortChoice field for field, so reading back after a store gives the same
    // choice.
    Options->Sort.Direction = choice.Descending ? TSortDirection::sdDescend : TSortDirection::sdAscend;
    Options->Sort.IgnoreCase = choice.CaseSensitive;
    Options->Sort.RemoveDublicates = choice.RemoveDuplicates;
}

int EncryptCharset() { return Options ? Options->Encrypt.Charset : 65001; }

void SetEncryptCharset(int codepage)
{
    // Without settings nothing is kept, and EncryptCharset keeps returning its default.
    if (Options)
        Options->Encrypt.Charset = codepage;
}

} // namespace Korvex::DocumentOptions
