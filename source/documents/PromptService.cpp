#include "documents/PromptService.h"

namespace Korvex {

namespace {
TPromptService::TAnswerer &answerer()
{
    static TPromptService::TAnswerer instance;
    return instance;
}
} // namespace

QMessageBox::StandardButton TPromptService::Ask(QWidget *parent, const QString &text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::Icon icon)
{
    if (answerer())
        return answerer()(text, buttons, icon);
    QMessageBox box(icon, QStringLiteral("Korvex"), text, buttons, parent);
    return QMessageBox::StandardButton(box.exec());
}

void TPromptService::SetAnswerer(TAnswerer a) { answerer() = std::move(a); }

} // namespace Korvex
