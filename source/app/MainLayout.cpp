#include "app/MainForm.h"

void TfrmMain::RestoreLayout()
{
}

void TfrmMain::SaveLayout()
{
}
