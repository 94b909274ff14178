#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>

namespace Korvex {

class TSpellService;

// The document a spelling check walks: its UTF-8 text and the few things the
// check does to it. Positions are byte positions of that text.
class ISpellCheckTarget
{
public:
    virtual ~ISpellCheckTarget() = default;
    // Valid until the next ReplaceWord.
    virtual QByteArrayView Text() = 0;
    // Whether the highlighter's attribute at the position is one that is checked.
    virtual bool IsChecked(qsizetype pos) = 0;
    // Selects the word the user is asked about.
    virtual void ShowWord(qsizetype start, qsizetype end) = 0;
    virtual void ReplaceWord(qsizetype start, qsizetype end, const QString &text) = 0;
};

enum class TSpellAnswer { saIgnore, saIgnoreAll, saChange, saAdd, saCancel };

// Asks about one unknown word; for saChange, `replacement` holds the new text.
using TSpellAsk = std::function<TSpellAnswer(const QString &word, const QStringList &suggestions,
                                             QString &replacement)>;

enum class TSpellCheckResult { scrComplete, scrCancelled, scrNotReady };

// Walks the words from `from` to the end, asking about each unknown one. A
// replacement is checked again in its place. Only a walk that reached the end
// is complete.
TSpellCheckResult RunSpellCheck(TSpellService &service, ISpellCheckTarget &target, qsizetype from,
                                const TSpellAsk &ask);

} // namespace Korvex
