#pragma once

#include <QMessageBox>

#include <functional>

class QWidget;

namespace Korvex {

// Questions the program asks the user, captioned "Korvex". A test installs an
// answerer so that the modal box never opens; without one a real box is shown.
class TPromptService {
public:
    using TAnswerer = std::function<QMessageBox::StandardButton(
        const QString &text, QMessageBox::StandardButtons buttons, QMessageBox::Icon icon)>;

    static QMessageBox::StandardButton Ask(QWidget *parent, const QString &text,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::Icon icon = QMessageBox::Question);
    // An empty answerer restores the real message boxes.
    static void SetAnswerer(TAnswerer answerer);
    // A question is open (reports that would ask another one wait for it).
    static bool IsAsking();
};

} // namespace Korvex
