#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QFrame;
class QLabel;
class QTimer;
class QWidget;

enum class TIconType { itNone, itInformation, itWarning, itError };
enum class TToolTipAlign { taLeft, taCenter, taRight };

// One message bubble bound to a control: shown at the control's bottom edge.
struct TToolTipItem {
    QPointer<QWidget> Control;
    QString Text;
    QString Header;
    TIconType Icon = TIconType::itNone;
    TToolTipAlign Align = TToolTipAlign::taRight;
};

// Message bubbles pointing at controls, used for messages that ask nothing.
// A bubble is a child of the control's window drawn above its other children, so
// it never takes the keyboard focus from what the user is typing into.
class TQNToolTipManager : public QObject {
    Q_OBJECT
public:
    explicit TQNToolTipManager(QObject *parent = nullptr);
    ~TQNToolTipManager() override;

    int DelayTime() const { return FDelayTime; }
    // Milliseconds after which every shown item hides; 0 keeps them up.
    void SetDelayTime(int ms) { FDelayTime = ms; }
    bool UseBalloonToolTips() const { return FUseBalloon; }
    void SetUseBalloonToolTips(bool on);

    int AddItem(const TToolTipItem &item);
    int Count() const { return int(FItems.size()); }
    TToolTipItem &Item(int index) { return FItems[index].item; }

    void ShowItem(int index);
    void HideItem(int index);
    void HideAll();
    bool IsShown(int index) const;
    // The bubble widget of an item (created on first show); for layout checks.
    QFrame *Bubble(int index) const;

private:
    struct Entry {
        TToolTipItem item;
        QPointer<QFrame> bubble;
        QLabel *header = nullptr;
        QLabel *icon = nullptr;
        QLabel *text = nullptr;
    };
    void ensureBubble(Entry &entry);
    void placeBubble(Entry &entry);
    void applyStyle(Entry &entry);

    QList<Entry> FItems;
    int FDelayTime = 0;
    bool FUseBalloon = true;
    QTimer *FTimer;
};
