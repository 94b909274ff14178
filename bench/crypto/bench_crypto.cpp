// Encrypting a large text with each method's cipher feedback, against OpenSSL's
// CFB-8 on the same bytes in the same run (Rijndael against aes-192-cfb8).
#include "services/TextCipher.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryFile>

#include <cstdio>

using namespace Korvex;

namespace {

double secondsOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    // The cipher module is looked for beside the program first.
    QCoreApplication app(argc, argv);
    const int megabytes = argc > 1 ? atoi(argv[1]) : 100;
    QByteArray text(qsizetype(megabytes) << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = char(' ' + QRandomGenerator::global()->bounded(95));
    std::printf("%d MB of text\n", megabytes);

    QString error;
    if (!TTextCipher::Create(TCipherMethod::Blowfish, "password", &error)) {
        std::printf("%s\n", qPrintable(error));
        return 1;
    }
    double rijndael = 0;
    for (const TCipherMethodInfo &info : CipherMethods()) {
        QByteArray copy = text;
        const double s = secondsOf([&] {
            const auto cipher = TTextCipher::Create(info.Method, "password");
            cipher->Encrypt(copy.data(), copy.size());
        });
        if (info.Method == TCipherMethod::Rijndael)
            rijndael = s;
        std::printf("%-10s %7.2f s  %7.1f MB/s\n", info.Name, s, megabytes / s);
    }

    // The same key and initial vector for OpenSSL: the key is the password's
    // SHA-1 widened to 192 bits, the vector the encrypted zero block.
    QTemporaryFile input;
    if (!input.open() || input.write(text) != text.size()) {
        std::printf("cannot write the input file\n");
        return 1;
    }
    input.flush();
    auto run = [](const QString &program, const QStringList &arguments, const QByteArray &in = {}) {
        QProcess p;
        p.start(program, arguments);
        if (!in.isEmpty())
            p.write(in);
        p.closeWriteChannel();
        p.waitForFinished(-1);
        return p.readAllStandardOutput();
    };
    const QByteArray key = run("openssl", {"sha1", "-r"}, "password").left(40) + "00000000";
    if (key.size() != 48) {
        std::printf("openssl not found: no reference\n");
        return 0;
    }
    const QByteArray iv = run("sh", {"-c", "head -c16 /dev/zero | openssl enc -aes-192-ecb -nopad -K " + key
                                             + " | od -An -tx1 | tr -d ' \\n'"});
    const double reference = secondsOf([&] {
        run("openssl", {"enc", "-aes-192-cfb8", "-K", QString::fromLatin1(key), "-iv", QString::fromLatin1(iv), "-in",
                        input.fileName(), "-out", "/dev/null"});
    });
    std::printf("openssl aes-192-cfb8 %7.2f s; Rijndael ratio %.2fx (goal 2x)\n", reference, rijndael / reference);
    return 0;
}
