#include "app/OptionsPageServices.h"

#include "app/CommandModule.h"
#include "documents/PromptService.h"
#include "documents/uEditAppIntfs.h"
#include "services/DateTimeFormat.h"
#include "settings/OptionsGeneralForm.h"

Korvex::TfrmOptions *CreateGeneralOptionsPage(QWidget *parent)
{
    TGeneralPageServices services;
    services.EncodingChoices = [] { return dmCom ? dmCom->EncodingChoices() : TdmCom::TEncodingChoices(); };
    services.EditEncodings = [](QWidget *owner) { return dmCom && dmCom->EditEncodings(owner); };
    services.ApplyOptionsToAll = [] {
        if (EditorManager)
            EditorManager->ApplyOptionsToAll();
    };
    services.Inform = [](QWidget *owner, const QString &text) {
        Korvex::TPromptService::Ask(owner, text, QMessageBox::Ok, QMessageBox::Information);
    };
    services.FormatDateTime = [](const QString &format) {
        return Korvex::FormatDateTime(format, QDateTime::currentDateTime(), QLocale());
    };
    return new TfrmOptionsMain(parent, std::move(services));
}
