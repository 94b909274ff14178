#pragma once

// The settings the documents read, in one place so that the documents follow the
// settings object without every file knowing its layout.
#include <QString>
#include <Qt>

namespace Korvex {
enum class TFileChangedAction;
}

namespace Korvex::DocumentOptions {

bool WordWrap();
bool ViewAllChars();
bool SingleDocumentInterface();
// Open files with code-page detection.
bool AutoCodepage();
// The state the first document window opens in (normal, minimised or maximised).
Qt::WindowState FirstWindowState();
// Empty means the system's short date and long time.
QString DateTimeFormat();
// What a document does when another program changes its file.
TFileChangedAction FileNotifyType();

} // namespace Korvex::DocumentOptions
