#pragma once

#include <QByteArray>
#include <QDialog>

class QCheckBox;
class QListWidget;
class TEditorControl;

// "Encoding": recodes a document from one code page ("From", what its bytes
// really are) to another ("To", what it becomes). The preview shows a sample of
// the text exactly as OK will leave it; only that sample is recoded per click.
class TdlgEncoding : public QDialog {
    Q_OBJECT
public:
    // sample: UTF-8 text, the start of what OK recodes; documentCodepage: the
    // page the document's bytes are in now (both lists start there).
    TdlgEncoding(QWidget *parent, const QByteArray &sample, int documentCodepage, bool preview);

    int SourceCodepage() const;
    int TargetCodepage() const;
    void SetSourceCodepage(int codepage);
    void SetTargetCodepage(int codepage);
    bool PreviewShown() const;
    void SetPreviewShown(bool shown);

    QListWidget *FromList() const { return lbFrom; }
    QListWidget *ToList() const { return lbTo; }
    TEditorControl *Preview() const { return FPreview; }

private:
    void updatePreview();
    static int codepageOf(const QListWidget *list);
    static void selectCodepage(QListWidget *list, int codepage);

    QByteArray FSample;
    int FDocumentCodepage;
    int FPreviewHeight = 220;
    QListWidget *lbFrom = nullptr;
    QListWidget *lbTo = nullptr;
    QCheckBox *chkPreview = nullptr;
    TEditorControl *FPreview = nullptr;
};
