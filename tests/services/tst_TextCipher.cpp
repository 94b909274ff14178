/*
 * Checks the text encryption commands: lazy loading of the cipher library, single-block vectors
 * for ICE at levels 0 to 2 and for MISTY1, and fixed outputs per method and password code page. It
 * also checks line mode, whose cipher state runs across lines, block mode's handling of line
 * breaks, failure reporting, strict Base64, and the fallback code page. Each test builds a
 * TCryptRequest with request(), calls EncryptLines, EncryptBlock, DecryptLines or DecryptBlock,
 * and inspects the TCryptResult fields Ok, Messages, Error, FailedLine and UsedCharset.
 * librariesLoadOnFirstUse depends on running before any other cipher call in the process, which it
 * does because Qt Test runs slots in declaration order.
 */
#include "services/Ice.h"
#include "services/TextCrypt.h"

#include <botan/block_cipher.h>
#include <botan/hex.h>

#include <QFile>
#include <QTest>

using namespace Korvex;

// Registers the enum so it can serve as a QTest data column.
Q_DECLARE_METATYPE(Korvex::TCipherMethod)

class tst_TextCipher : public QObject {
    Q_OBJECT

    static TCryptRequest request(TCipherMethod method, const QString &password, int charset = 65001)
    {
        // The charset defaults to 65001 (UTF-8). LineBreak and OtherCharset keep their defaults
        // unless a test sets them.
        TCryptRequest r;
        r.Method = method;
        r.Password = password;
        r.Charset = charset;
        return r;
    }

    // Reads the process memory map and reports whether any mapped path contains the given name. If
    // the map cannot be opened, it reports false.
    static bool Mapped(const char *library)
    {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
    }

private slots:
    // The cipher libraries arrive with the first command that needs them, not
    // with the program (this test runs first).
    void librariesLoadOnFirstUse()
    {
        // The library must be absent before the first encryption and mapped after a single
        // Blowfish line, so it is loaded on demand.
        QVERIFY(!Mapped("libcrypto++"));
        const TCryptResult result = EncryptLines(request(TCipherMethod::Blowfish, QStringLiteral("pw")), {"text"});
        QVERIFY2(result.Ok, qPrintable(result.Error));
        QVERIFY(Mapped("libcrypto++"));
    }

    // The published single-block vectors of the ciphers written here or taken
    // from a library that is not the main one.
    void publishedVectors_data()
    {
        // Levels 0, 1 and 2 are Thin-ICE, ICE and ICE-2 per the row names. The hex keys are 8
        // bytes for levels 0 and 1 and 16 bytes for level 2, and every block is 8 bytes.
        QTest::addColumn<int>("level"); // ICE level; -1 for MISTY1
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("cipher");
        QTest::newRow("Thin-ICE") << 0 << QByteArray("deadbeef01234567") << QByteArray("fedcba9876543210")
                                  << QByteArray("de240d83a00a9cc0");
        QTest::newRow("ICE") << 1 << QByteArray("deadbeef01234567") << QByteArray("fedcba9876543210")
                             << QByteArray("7d6ef1ef30d47a96");
        QTest::newRow("ICE-2") << 2 << QByteArray("00112233445566778899aabbccddeeff")
                               << QByteArray("fedcba9876543210") << QByteArray("f94840d86972f21c");
        QTest::newRow("MISTY1 1") << -1 << QByteArray("00112233445566778899aabbccddeeff")
                                  << QByteArray("0123456789abcdef") << QByteArray("8b1da5f56ab3d07c");
        QTest::newRow("MISTY1 2") << -1 << QByteArray("00112233445566778899aabbccddeeff")
                                  << QByteArray("fedcba9876543210") << QByteArray("04b68240b13be95d");
    }
    void publishedVectors()
    {
        QFETCH(int, level);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, cipher);
        // out and back hold one 8-byte block each. SetKey takes no length, so the key size follows
        // from the level.
        const QByteArray k = QByteArray::fromHex(key), p = QByteArray::fromHex(plain);
        QByteArray out(8, 0), back(8, 0);
        if (level >= 0) {
            TIceCipher ice(level);
            ice.SetKey(reinterpret_cast<const uint8_t *>(k.constData()));
            ice.EncryptBlock(reinterpret_cast<const uint8_t *>(p.constData()), reinterpret_cast<uint8_t *>(out.data()));
            ice.DecryptBlock(reinterpret_cast<const uint8_t *>(out.constData()), reinterpret_cast<uint8_t *>(back.data()));
        } else {
            // MISTY1 is created by name through Botan, and create_or_throw throws if it is
            // unavailable. encrypt_n and decrypt_n process exactly one block.
            auto misty = Botan::BlockCipher::create_or_throw("MISTY1");
            misty->set_key(reinterpret_cast<const uint8_t *>(k.constData()), size_t(k.size()));
            misty->encrypt_n(reinterpret_cast<const uint8_t *>(p.constData()), reinterpret_cast<uint8_t *>(out.data()), 1);
            misty->decrypt_n(reinterpret_cast<const uint8_t *>(out.constData()), reinterpret_cast<uint8_t *>(back.data()), 1);
        }
        // Encryption must match the vector, and decryption must give back the plaintext.
        QCOMPARE(out.toHex(), cipher);
        QCOMPARE(back, p);
    }

    // Fixed texts per method: the key from the password's bytes in the chosen
    // character set, cipher feedback from the encrypted zero block. The
    // Rijndael, DES and 3DES rows agree with OpenSSL's CFB-8 on the same key and IV.
    void knownAnswers_data()
    {
        // Each method gets three rows: "secret" in UTF-8, "пароль" in UTF-8, and "пароль" in 1251.
        // So the same password written in two code pages must give different keys.
        QTest::addColumn<TCipherMethod>("method");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("charset");
        QTest::addColumn<QByteArray>("base64");
        const struct {
            TCipherMethod method;
            const char *ascii, *utf8, *cp1251;
        } rows[] = {
            {TCipherMethod::Blowfish, "s/qvpxZC+N68xbXyJA==", "ZlxalC5BivyntEFXfQ==", "B7VRliGpqvvZoA=="},
            {TCipherMethod::Cast128, "cz3cDrV5vrDL2vKJAw==", "l/u3vtT3asv+woj5BQ==", "v7Cjs+dr20odGQ=="},
            {TCipherMethod::Des, "Aohkp5WkPgwdyitVOQ==", "H03fRUnRqF15lBnPVg==", "D6umPdv8KKh7gQ=="},
            {TCipherMethod::TripleDes, "2A4pTnmgLc3jDn94DQ==", "VArH3yh2qIZV+PyFPQ==", "zU2Qtf4CSxcmSg=="},
            {TCipherMethod::Ice, "Q7PSjAwEWc4eR+z87w==", "WRQjsJIVMBbgmhCzJA==", "KpJzYcAIWgim5A=="},
            {TCipherMethod::ThinIce, "Gact8G/C7gjW7prUVw==", "ut6ZfsKiJPJ6k+dnhw==", "xWZqWEIWV3ekWw=="},
            {TCipherMethod::Ice2, "KjpMAlDwlmIfsmn5fA==", "a7fs4M27ZytAxfTRCw==", "f367gFS2z2ZhRQ=="},
            {TCipherMethod::Idea, "4GZfOsyygURROcpxpg==", "hn+Fi/jDExxbiW9+yg==", "59WJTOgY043qSw=="},
            {TCipherMethod::Misty1, "t3eygyxbiVeyqMGCpQ==", "5kEYlKyc3nTwxOc0wQ==", "9+GEg5D86J0gWQ=="},
            {TCipherMethod::Rc2, "5TqlcT2IKC9Py/kEEg==", "Ie02CSTvGIwucrrkBQ==", "n/bK5d0ZPBOTOQ=="},
            {TCipherMethod::Rc4, "KpSPSes7wk8trh2vcA==", "uZrvoAS7ENdU7GlfWw==", "nOMaMCjFIdYE7A=="},
            {TCipherMethod::Rijndael, "i3jLtRkDg1cU0Q9mmg==", "kaFWW4Qn3HsV+T4Mhw==", "KCKpr/ZzT/XQmA=="},
            {TCipherMethod::Serpent, "zcq4e7fOJjor0u+fVw==", "msRUIKaSVTBedc81vA==", "2gwu2IBXNDm2/Q=="},
            {TCipherMethod::Tea, "asqCJI3m1myecFozKA==", "S7U1WW3bxDcOG19o1g==", "u6t54gXft15RWg=="},
            {TCipherMethod::Twofish, "oTGW1iUebsCa9qWtlQ==", "Prw4j70ORIRSM3eMLw==", "3M9iQ3nOieaxQg=="},
        };
        // Row names come from CipherMethodInfo, for example "<name>, 1251".
        for (const auto &row : rows) {
            const char *name = CipherMethodInfo(row.method).Name;
            QTest::addRow("%s, ASCII password", name) << row.method << "secret" << 65001 << QByteArray(row.ascii);
            QTest::addRow("%s, UTF-8", name) << row.method << "пароль" << 65001 << QByteArray(row.utf8);
            QTest::addRow("%s, 1251", name) << row.method << "пароль" << 1251 << QByteArray(row.cp1251);
        }
    }
    void knownAnswers()
    {
        QFETCH(TCipherMethod, method);
        QFETCH(QString, password);
        QFETCH(int, charset);
        QFETCH(QByteArray, base64);
        // The text is converted to the chosen code page before encryption, and the output is as
        // long as the input. In UTF-8 it has 13 bytes, giving 20 Base64 characters. In 1251 it has
        // 10 bytes, giving the 16-character rows.
        const QByteArray text = "Hello, мир";
        const TCryptResult encrypted = EncryptBlock(request(method, password, charset), text);
        QVERIFY2(encrypted.Ok, qPrintable(encrypted.Error));
        // value(0) yields an empty array if no message came back, so a failure shows as a mismatch
        // instead of a crash.
        QCOMPARE(encrypted.Messages.value(0), base64);
        const TCryptResult decrypted = DecryptBlock(request(method, password, charset), base64);
        QVERIFY2(decrypted.Ok, qPrintable(decrypted.Error));
        QCOMPARE(decrypted.Messages.value(0), text);
    }

    void lineModeRunsOn()
    {
        const TCryptRequest r = request(TCipherMethod::Rijndael, "pw");
        const QList<QByteArrayView> lines = {"first line", "", "второй", "last"};
        const TCryptResult encrypted = EncryptLines(r, lines);
        QVERIFY(encrypted.Ok);
        QCOMPARE(encrypted.Messages.size(), 4);
        // An empty line encrypts to an empty message, and the line count stays 4.
        QCOMPARE(encrypted.Messages[1], QByteArray()); // empty stays empty
        // The state runs on: equal lines give different text after the first.
        const TCryptResult twice = EncryptLines(r, {"same", "same"});
        QVERIFY(twice.Messages[0] != twice.Messages[1]);

        QList<QByteArrayView> back;
        for (const QByteArray &m : encrypted.Messages)
            back.append(m);
        // Messages must be decrypted in order, because each line's state depends on the lines
        // before it.
        const TCryptResult decrypted = DecryptLines(r, back);
        QVERIFY(decrypted.Ok);
        QCOMPARE(decrypted.Messages, QList<QByteArray>({"first line", "", "второй", "last"}));
        // The first line alone decrypts; a later line alone does not.
        QVERIFY(DecryptLines(r, {back[0]}).Ok);
        // A later line alone cannot decrypt. FailedLine counts within the list passed, so it is 0
        // here.
        const TCryptResult alone = DecryptLines(r, {back[2]});
        QVERIFY(!alone.Ok);
        QCOMPARE(alone.FailedLine, 0);
    }

    void blockModeKeepsTheDocumentsBreaks()
    {
        TCryptRequest r = request(TCipherMethod::Twofish, "pw");
        // Block mode normalizes line breaks before encrypting, so LF and CRLF input give the same
        // single message. On decryption, the request's LineBreak is written back.
        const TCryptResult fromLf = EncryptBlock(r, "one\ntwo\n");
        const TCryptResult fromCrLf = EncryptBlock(r, "one\r\ntwo\r\n");
        QVERIFY(fromLf.Ok);
        // One message, one line, the same for either break.
        QCOMPARE(fromLf.Messages, fromCrLf.Messages);
        QVERIFY(!fromLf.Messages[0].contains('\n'));
        r.LineBreak = "\n";
        QCOMPARE(DecryptBlock(r, fromLf.Messages[0]).Messages.value(0), QByteArray("one\ntwo\n"));
        r.LineBreak = "\r";
        QCOMPARE(DecryptBlock(r, fromLf.Messages[0]).Messages.value(0), QByteArray("one\rtwo\r"));
    }

    // Nothing is replaced by garbage: bad Base64, a wrong password or a wrong
    // method fail and name the message.
    void failuresChangeNothing_data()
    {
        QTest::addColumn<TCipherMethod>("method");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("second");
        // The first message depends only on its own line, so "first" below equals this
        // encryption's first message. With the right method and password, {first, good} would
        // decrypt, so each row breaks exactly one thing.
        const QByteArray good = EncryptLines(request(TCipherMethod::Serpent, "right"), {"a line of text", "more"})
                                    .Messages.value(1);
        QTest::newRow("wrong password") << TCipherMethod::Serpent << "wrong" << good;
        QTest::newRow("wrong method") << TCipherMethod::Twofish << "right" << good;
        QTest::newRow("not Base64") << TCipherMethod::Serpent << "right" << QByteArray("not base64!");
        // Removing one character leaves a length that is not a multiple of four.
        QTest::newRow("length not of four") << TCipherMethod::Serpent << "right" << good.chopped(1);
    }
    void failuresChangeNothing()
    {
        QFETCH(TCipherMethod, method);
        QFETCH(QString, password);
        QFETCH(QByteArray, second);
        const QByteArray first = EncryptLines(request(TCipherMethod::Serpent, "right"), {"a line of text"}).Messages[0];
        const TCryptResult result = DecryptLines(request(method, password), {first, second});
        QVERIFY(!result.Ok);
        // On failure no partial output is returned. FailedLine may point at either line, because
        // some faults only show at the second one.
        QVERIFY(result.Messages.isEmpty());
        QVERIFY(!result.Error.isEmpty());
        QVERIFY(result.FailedLine <= 1);
    }

    void strictBase64_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        // Empty input is valid. Padding may appear only at the end, at most twice. Blanks and
        // lengths not a multiple of four are refused. "QR==" fails because its last character
        // carries nonzero bits that padding leaves unused.
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("two pads") << QByteArray("QQ==") << true;
        QTest::newRow("one pad") << QByteArray("QUI=") << true;
        QTest::newRow("stray bits") << QByteArray("QR==") << false;
        QTest::newRow("pad inside") << QByteArray("Q=Q=") << false;
        QTest::newRow("blank") << QByteArray("QU I") << false;
        QTest::newRow("three pads") << QByteArray("Q===") << false;
        QTest::newRow("short") << QByteArray("QUJ") << false;
    }
    void strictBase64()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        QByteArray bytes;
        QCOMPARE(FromStrictBase64(text, bytes), valid);
    }

    void legacyCharset()
    {
        // The single-byte page refuses what it cannot hold instead of writing "?".
        const TCryptResult result = EncryptBlock(request(TCipherMethod::Rijndael, "pw", 1251), "ok\nα");
        QVERIFY(!result.Ok);
        QCOMPARE(result.FailedLine, 1);
        QVERIFY(!EncryptBlock(request(TCipherMethod::Rijndael, "πw", 1251), "ok").Ok);
        // Text written with 1251 decrypts when UTF-8 is chosen: the other choice is tried once.
        const QByteArray written = EncryptBlock(request(TCipherMethod::Rijndael, "пароль", 1251), "привет").Messages[0];
        TCryptRequest r = request(TCipherMethod::Rijndael, "пароль", 65001);
        QVERIFY(!DecryptBlock(r, written).Ok);
        // With OtherCharset set, a failed UTF-8 decryption is retried once with 1251, and
        // UsedCharset reports which code page succeeded.
        r.OtherCharset = 1251;
        const TCryptResult mended = DecryptBlock(r, written);
        QVERIFY(mended.Ok);
        QCOMPARE(mended.UsedCharset, 1251);
        QCOMPARE(mended.Messages[0], QByteArray("привет"));
    }
};

// Runs without creating a GUI application.
QTEST_GUILESS_MAIN(tst_TextCipher)
#include "tst_TextCipher.moc"
