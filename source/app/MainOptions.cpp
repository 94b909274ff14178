#include "app/MainOptions.h"

namespace Korvex::MainOptions {

namespace {
struct TValues {
    bool alwaysShowTabs = false;
    bool sdi = false;
    bool topMost = false;
    bool wordWrap = false;
    bool viewAllChars = false;
    int language = 0;
    int defaultCodepage = 0;
    QStringList userList;
};
TValues &values()
{
    static TValues v;
    return v;
}
} // namespace

bool AlwaysShowTabs() { return values().alwaysShowTabs; }
void SetAlwaysShowTabs(bool on) { values().alwaysShowTabs = on; }
bool SingleDocumentInterface() { return values().sdi; }
void SetSingleDocumentInterface(bool on) { values().sdi = on; }
bool TopMost() { return values().topMost; }
void SetTopMost(bool on) { values().topMost = on; }
bool WordWrap() { return values().wordWrap; }
void SetWordWrap(bool on) { values().wordWrap = on; }
bool ViewAllChars() { return values().viewAllChars; }
void SetViewAllChars(bool on) { values().viewAllChars = on; }
int Language() { return values().language; }
void SetLanguage(int id) { values().language = id; }
int DefaultCodepage() { return values().defaultCodepage; }
QStringList CodepageUserList() { return values().userList; }

} // namespace Korvex::MainOptions
