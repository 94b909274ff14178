/*
 * Checks that one document reaches all five global references, ActiveEditor and the four
 * Active*Commands pointers, when SetActiveDocument is called. It also checks that these references
 * share ownership, so the document lives until the last one is released. TFakeDocument inherits
 * the null editor's answers and implements the four command interfaces with empty bodies, except
 * for counters on Save, Find, Undo and ConvertNumbers. A counter held by the test class, reached
 * through FAlive, rises in each fake's constructor and falls in its destructor, so the tests can
 * see exactly when documents die.
 */
#include "NullEditor.h"

#include <QtTest>

namespace {

// A document that implements the five interfaces the way the real one does, with
// only what the tests look at doing anything.
class TFakeDocument : public TNullEditor,
                      public IEditorSearchCommands,
                      public IEditorNumberCommands,
                      public IEditorEditCommands,
                      public IEditorFileCommands {
public:
    // FAlive must point to a counter that outlives the document; here it is the test object's
    // member.
    explicit TFakeDocument(QString name, int *alive) : FName(std::move(name)), FAlive(alive) { ++*FAlive; }
    ~TFakeDocument() override { --*FAlive; }

    QString FName;
    int *FAlive;
    int Saves = 0;
    int Finds = 0;
    int Undos = 0;
    // -1 means ConvertNumbers was never called; otherwise it holds the last tag passed.
    int ConvertTag = -1;

    // IEditor: the null document's answers, but for the name and saving
    QString GetFileName() const override { return FName; }
    TCodepage GetCodepage() const override { return 65001; }
    QString GetTitle() const override { return FName; }
    QString GetDisplayPath() const override { return FName; }
    void SetFileName(const QString &f) override { FName = f; }
    // One override serves both IEditor and IEditorFileCommands; each call is counted and reports
    // success.
    bool Save() override { return ++Saves > 0; } // serves IEditor and IEditorFileCommands
    // IEditorSearchCommands
    bool CanFindNext() const override { return false; }
    bool CanFindPrev() const override { return false; }
    void Find() override { ++Finds; }
    void FindNext() override {}
    void FindPrev() override {}
    void Replace() override {}
    void GotoLine() override {}
    void FindWordNext() override {}
    void FindWordPrev() override {}
    bool QuickFind() override { return false; }
    void FindInFiles() override {}
    void IncrementalSearch() override {}
    void GotoMatchingToken() override {}
    void AddMark() override {}
    void EditMark() override {}
    void DeleteMark() override {}
    void NextMark() override {}
    void PrevMark() override {}
    void ClearMarks() override {}
    void QuickMark() override {}
    // IEditorNumberCommands
    bool CanConvertBinary() const override { return false; }
    bool CanConvertDecimal() const override { return false; }
    bool CanConvertOctal() const override { return false; }
    bool CanConvertHex() const override { return false; }
    void ConvertNumbers(int tag) override { ConvertTag = tag; }
    // IEditorEditCommands
    bool CanRedo() const override { return false; }
    bool CanUndo() const override { return false; }
    void Redo() override {}
    void Undo() override { ++Undos; }
    void InsertFromFile() override {}
    void CopyAsHtml() override {}
    void CopyAsRtf() override {}
    void IndentBlock() override {}
    void UnindentBlock() override {}
    void ToggleComment() override {}
    void CommentLines() override {}
    void UncommentLines() override {}
    void SortLines() override {}
    void TabsToSpaces() override {}
    void SpacesToTabs() override {}
    void LeadingSpacesToTabs() override {}
    void LeadingTabsToSpaces() override {}
    void SelectToMatchingToken() override {}
    void InsertDateTime() override {}
    void InsertColor() override {}
    void ShowCharTable() override {}
    void InsertBinaryAsHex() override {}
    void UpperCase() override {}
    void LowerCase() override {}
    void LatinToCyrillicLayout() override {}
    void CyrillicToLatinLayout() override {}
    void FixLastWordLayout() override {}
    void ConvertCodepage(int) override {}
    void CyrillicToTranslit() override {}
    void TranslitToCyrillic() override {}
    void ChooseEncoding() override {}
    void ReopenWith() override {}
    void RepairEncoding() override {}
    void Encrypt() override {}
    void SpellCheck() override {}
    void ExpandNamed(const Korvex::TQNAutoComplete &, const QString &) override {}
    // IEditorFileCommands
    void NewWindow() override {}
    void OpenFiles() override {}
    bool SaveAs() override { return false; }
    void ExportHtml() override {}
    void ExportRtf() override {}
    void SaveHexAsBinary() override {}
    void Print() override {}
    void PrintSetup() override {}
    void PrintPreview() override {}
    void SendByMail() override {}
    void OpenFileAtCaret() override {}
    void ShowFolderInExplorer() override {}
    // Save is reported available, while printing is not.
    bool CanSave() const override { return true; }
    bool CanPrint() const override { return false; }
};

} // namespace

class tst_EditAppIntfs : public QObject {
    Q_OBJECT
    // A member, not a local: documents a case leaves in the global references
    // die in cleanup(), after the case's own frame is gone.
    int FAlive = 0;

private slots:
    // Every case starts counting from zero.
    void init() { FAlive = 0; }
    // Drops the global references, so documents a case left active die before the next case's
    // init.
    void cleanup() { ReleaseGlobalReferences(); }

    void activationSwitchesAllFiveReferences()
    {
        auto a = std::make_shared<TFakeDocument>(QStringLiteral("a.txt"), &FAlive);
        auto b = std::make_shared<TFakeDocument>(QStringLiteral("b.txt"), &FAlive);
        SetActiveDocument(a);
        // Activating b replaces all five references at once, so no call below can reach a.
        SetActiveDocument(b);
        ActiveSearchCommands->Find();
        // The tag must come through unchanged to the active document.
        ActiveNumberCommands->ConvertNumbers(0x10000);
        ActiveEditCommands->Undo();
        QVERIFY(ActiveFileCommands->Save());
        QCOMPARE(ActiveEditor->GetFileName(), QStringLiteral("b.txt"));
        QCOMPARE(b->Finds, 1);
        QCOMPARE(b->ConvertTag, 0x10000);
        QCOMPARE(b->Undos, 1);
        QCOMPARE(b->Saves, 1);
        // A zero sum shows that no reference still pointed at a.
        QCOMPARE(a->Finds + a->Undos + a->Saves, 0);
    }

    // The document outlives its window's own reference while a command reference
    // still points to it, and dies with the last one.
    void documentLivesWhileAnyReferenceIsHeld()
    {
        {
            auto doc = std::make_shared<TFakeDocument>(QStringLiteral("a.txt"), &FAlive);
            // The local pointer ends with this block, so from here on only the global references
            // own the document.
            SetActiveDocument(doc);
        }
        QCOMPARE(FAlive, 1);
        // Resetting ActiveEditor alone leaves the four command references holding the document.
        ActiveEditor.reset(); // the last document closed
        QCOMPARE(FAlive, 1);  // command references are not cleared
        // Releasing the remaining references drops the last owner, and the destructor brings the
        // count to zero.
        ReleaseGlobalReferences();
        QCOMPARE(FAlive, 0);
    }
};

QTEST_GUILESS_MAIN(tst_EditAppIntfs)
#include "tst_EditAppIntfs.moc"
