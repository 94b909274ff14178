#pragma once

// Small file helpers shared by the tests, and a guard that takes the superuser's
// rights away for a step, so that permission failures can be tested as root too.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTest>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace KorvexTest {

// The file's bytes, or "<missing>" so that a missing file never equals expected contents.
inline QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Writes the bytes, making the folder first.
inline void WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(f.write(bytes), bytes.size());
}

// While it lives, a process started as root runs as the unprivileged user "nobody"
// (real and effective ids; the saved id stays root, so the destructor can return).
// Files and folders the step touches must be reachable for others. A process
// that is not root is left as it is.
class TWithoutRootRights {
public:
    TWithoutRootRights()
    {
        if (::geteuid() != 0)
            return;
        const passwd *nobody = ::getpwnam("nobody");
        const uid_t uid = nobody ? nobody->pw_uid : 65534;
        const gid_t gid = nobody ? nobody->pw_gid : 65534;
        FGroups.resize(::getgroups(0, nullptr));
        FGroups.resize(qMax(0, ::getgroups(int(FGroups.size()), FGroups.data())));
        FDropped = ::setgroups(0, nullptr) == 0 && ::setresgid(gid, gid, 0) == 0 && ::setresuid(uid, uid, 0) == 0;
        if (!FDropped)
            restore();
    }
    ~TWithoutRootRights()
    {
        if (FDropped)
            restore();
    }
    TWithoutRootRights(const TWithoutRootRights &) = delete;
    TWithoutRootRights &operator=(const TWithoutRootRights &) = delete;

    // Permissions apply now (either the process never was root, or it gave the rights up).
    bool PermissionsApply() const { return FDropped || ::geteuid() != 0; }

private:
    void restore()
    {
        [[maybe_unused]] const int u = ::setresuid(0, 0, 0);
        [[maybe_unused]] const int g = ::setresgid(0, 0, 0);
        [[maybe_unused]] const int s = ::setgroups(FGroups.size(), FGroups.data());
    }

    bool FDropped = false;
    std::vector<gid_t> FGroups;
};

} // namespace KorvexTest
