#pragma once

#include <QKeySequence>
#include <QLineEdit>

// A field that captures one key combination as it is pressed. A key without a
// modifier, or with Shift alone, is taken with Alt added; Tab and Shift+Tab
// still move the focus and plain Esc and Enter reach the dialog, so the field
// never traps the keyboard.
class THotKeyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit THotKeyEdit(QWidget *parent = nullptr);

    QKeySequence HotKey() const { return FKey; }
    void SetHotKey(const QKeySequence &key);
    // The combination a pressed key gives (empty for a modifier key alone).
    static QKeySequence Captured(int key, Qt::KeyboardModifiers modifiers);

signals:
    void hotKeyChanged(const QKeySequence &key);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QKeySequence FKey;
};
