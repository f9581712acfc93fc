#include "platform/registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>
#include <map>

namespace platform::registry {

namespace {

const char kValuesFile[] = "values.reg";
const char kHeader[] = "# Korvane settings key: <name> <type> <hex bytes>";

// Value names compare without regard to case, as registry names do.
struct CaseLess {
    bool operator()(const QString& a, const QString& b) const {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    }
};
using ValueMap = std::map<QString, std::pair<QString, Value>, CaseLess>;

QString ValuesPath(const Key& key) {
    return key.Folder() + "/" + kValuesFile;
}

// Reads the key's file. A line that does not parse is skipped; it can only come
// from a hand edit, since every write replaces the whole file at once.
long Load(const Key& key, ValueMap* values) {
    // Opened without waiting and read only when it is a regular file: a FIFO
    // in its place would block the read (and the program's start) for ever.
    const int fd =
        ::open(QFile::encodeName(ValuesPath(key)).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT ? kSuccess : kAccessDenied;  // ENOENT: a key without values
    }
    struct stat st {};
    QFile f;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return kAccessDenied;
    }
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray& line : lines) {
        if (line.isEmpty() || line.startsWith('#')) {
            continue;
        }
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() != 3) {
            continue;
        }
        bool ok = false;
        const uint type = fields[1].toUInt(&ok);
        const QByteArray data = QByteArray::fromHex(fields[2]);
        if (!ok || data.toHex() != fields[2].toLower()) {
            continue;
        }
        const QString name = fields[0] == "%"
                                 ? QString()
                                 : QString::fromUtf8(QByteArray::fromPercentEncoding(fields[0]));
        (*values)[name] = {name, Value{static_cast<ValueType>(type), data}};
    }
    return kSuccess;
}

long Save(const Key& key, const ValueMap& values) {
    QByteArray text = QByteArray(kHeader) + '\n';
    for (const auto& [unused, entry] : values) {
        const auto& [name, value] = entry;
        // A name of "" is the key's default value; "%" keeps the field non-empty.
        const QByteArray field =
            name.isEmpty() ? QByteArray("%") : name.toUtf8().toPercentEncoding();
        text += field + ' ' + QByteArray::number(static_cast<uint>(value.type)) + ' ' +
                value.data.toHex() + '\n';
    }
    QSaveFile f(ValuesPath(key));
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size() || !f.commit()) {
        return kAccessDenied;
    }
    return kSuccess;
}

}  // namespace

QString CurrentUserRoot() {
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) {
        return QDir::cleanPath(xdg);
    }
    return QDir::cleanPath(QDir::homePath() + "/.config");
}

QString KeyFolder(const QString& root, const QString& subKey) {
    QStringList parts = QString(subKey).replace('\\', '/').split('/', Qt::SkipEmptyParts);
    if (!parts.isEmpty() && parts.first().compare("Software", Qt::CaseInsensitive) == 0) {
        parts.removeFirst();
    }
    QString folder = root;
    for (const QString& part : parts) {
        if (part == "." || part == "..") {
            return {};  // a key name never leaves the root
        }
        folder += "/" + part;
    }
    return folder;
}

long CreateKey(const QString& root, const QString& subKey, Key* key) {
    const QString folder = KeyFolder(root, subKey);
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        return kAccessDenied;
    }
    *key = Key(folder);
    return kSuccess;
}

long OpenKey(const QString& root, const QString& subKey, Key* key) {
    const QString folder = KeyFolder(root, subKey);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        return kFileNotFound;
    }
    *key = Key(folder);
    return kSuccess;
}

long QueryValue(const Key& key, const QString& name, Value* value) {
    if (!key.IsOpen()) {
        return kFileNotFound;
    }
    ValueMap values;
    if (const long rc = Load(key, &values); rc != kSuccess) {
        return rc;
    }
    const auto it = values.find(name);
    if (it == values.end()) {
        return kFileNotFound;
    }
    *value = it->second.second;
    return kSuccess;
}

long SetValue(const Key& key, const QString& name, const Value& value) {
    if (!key.IsOpen()) {
        return kFileNotFound;
    }
    ValueMap values;
    if (const long rc = Load(key, &values); rc != kSuccess) {
        return rc;
    }
    values.erase(name);
    values[name] = {name, value};
    return Save(key, values);
}

}  // namespace platform::registry
