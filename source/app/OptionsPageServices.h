#pragma once

namespace Korvex {
class TfrmOptions;
}
class QWidget;

// Options pages of the settings floor, given what they need of the windows.
Korvex::TfrmOptions *CreateGeneralOptionsPage(QWidget *parent);
Korvex::TfrmOptions *CreateFileTypeOptionsPage(QWidget *parent);
Korvex::TfrmOptions *CreateThemesOptionsPage(QWidget *parent);
