#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace Korvex {

// A mimeapps.list (or a desktop entry: the same key file format) edited one entry
// at a time. Every line keeps its bytes and its line break; a changed entry keeps
// the rest of its list as written, so taking out what was put in gives back the
// very bytes that were there before.
class TMimeAppsList {
public:
    TMimeAppsList() = default;
    explicit TMimeAppsList(const QByteArray &bytes);

    QByteArray ToBytes() const;

    // The items of key's list in section, in order, blanks dropped; empty when the
    // key (or section) is missing.
    QStringList Entries(const QString &section, const QString &key) const;
    bool HasKey(const QString &section, const QString &key) const;

    // Puts item first in key's list (moving it when it was further back), adding the
    // key, and the section at the end of the file, when missing. False when item was
    // already first.
    bool Prepend(const QString &section, const QString &key, const QString &item);
    // Appends item to the list unless it is there. False when nothing changed.
    bool Append(const QString &section, const QString &key, const QString &item);
    // Takes item out of key's list; a key left without items goes, and so does a
    // section left without any line. False when item was not listed.
    bool Remove(const QString &section, const QString &key, const QString &item);
    // Replaces key's whole value (adding the key when missing).
    void SetValue(const QString &section, const QString &key, const QString &value);

private:
    struct Line {
        QByteArray text;  // without the line break
        QByteArray eol;   // "\n", "\r\n" or empty for a last line without one
    };
    QList<Line> FLines;

    int sectionStart(const QString &section) const; // index of the header line, or -1
    int sectionEnd(int header) const;               // index after the section's last line
    int keyLine(const QString &section, const QString &key) const;
    int insertKey(const QString &section, const QString &key, const QString &value);
    QByteArray newLineBreak() const;
    static QByteArray valueOf(const QByteArray &line);
    void setValueAt(int index, const QByteArray &value);
};

} // namespace Korvex
