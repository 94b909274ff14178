/*
 * Sends every question to an installed answerer, or else to a modal QMessageBox, and counts the
 * questions in progress so IsAsking can report an open one.
 */
#include "documents/PromptService.h"

#include <QScopeGuard>

namespace Korvex {

namespace {
TPromptService::TAnswerer &answerer()
{
    static TPromptService::TAnswerer instance;
    return instance;
}

int openQuestions = 0;
} // namespace

QMessageBox::StandardButton TPromptService::Ask(QWidget *parent, const QString &text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::Icon icon)
{
    ++openQuestions;
    // The guard lowers the count on every return path, the answerer's included, so two nested
    // questions count 2 while both are open.
    const auto answered = qScopeGuard([] { --openQuestions; });
    if (answerer())
        return answerer()(text, buttons, icon);
    QMessageBox box(icon, QStringLiteral("Korvex"), text, buttons, parent);
    return QMessageBox::StandardButton(box.exec());
}

void TPromptService::SetAnswerer(TAnswerer a) { answerer() = std::move(a); }

bool TPromptService::IsAsking() { return openQuestions > 0; }

} // namespace Korvex
