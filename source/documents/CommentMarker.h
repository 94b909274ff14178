#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace Korvex {

enum class TCommentMode { cmToggle, cmComment, cmUncomment };

// The file type's comment marker applied to whole lines of UTF-8 text. A marker
// with "|" is a block marker (start before the first "|", end after it); one
// without is put in front of each line. Bytes outside the markers stay as they
// are, line breaks of any kind included.
class TCommentMarker {
public:
    explicit TCommentMarker(const QString &marker);

    bool IsEmpty() const { return FStart.isEmpty() && FEnd.isEmpty(); }
    bool IsBlock() const { return FBlock; }

    struct TResult {
        QByteArray text;
        // How far text at the start of the first line moved (bytes; may be negative).
        qsizetype shift = 0;
    };
    // text: whole lines; a block takes them as one piece, a line marker each line.
    TResult Apply(QByteArrayView text, TCommentMode mode) const;

private:
    TResult applyBlock(QByteArrayView text, TCommentMode mode) const;
    TResult applyLines(QByteArrayView text, TCommentMode mode) const;

    QByteArray FStart, FEnd;
    bool FBlock = false;
};

} // namespace Korvex
