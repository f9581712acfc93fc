/*
 * Reads and writes values through the platform registry layer. The low routines open or create a
 * key and convert one value, and ReadSetting and WriteSetting use them on the current user's root
 * to keep named text settings. Reads report failure as an empty result rather than a code, and
 * WriteSetting ignores the codes the lower routines return.
 */
#include "common/settings.h"

namespace reg = platform::registry;

long RegCreateSubKey(const QString& root, const QString& subKey) {
    reg::Key key;
    return reg::CreateKey(root, subKey, &key);
}

long RegWriteValue(const reg::Key& key, const QString& name, reg::ValueType type,
                   const QString& value) {
    // Only text is written; any other type is refused with kInvalidData before the store is
    // touched.
    if (type != reg::ValueType::Sz) {
        return reg::kInvalidData;
    }
    return reg::SetValue(key, name, reg::Value{type, value.toUtf8()});
}

long RegReadValue(const reg::Key& key, const QString& name, RegReadResult* value) {
    reg::Value stored;
    if (const long rc = reg::QueryValue(key, name, &stored); rc != reg::kSuccess) {
        return rc;
    }
    switch (stored.type) {
        case reg::ValueType::Sz:
            *value = QString::fromUtf8(stored.data);
            return reg::kSuccess;
        case reg::ValueType::Dword: {
            // A DWORD must be exactly four bytes, joined low byte first: the bytes 2, 1, 0, 0 give
            // 258. The top byte is widened to unsigned before its shift so the shift stays out of
            // the sign bit.
            if (stored.data.size() != 4) {
                return reg::kInvalidData;
            }
            const auto* b = reinterpret_cast<const unsigned char*>(stored.data.constData());
            const uint32_t n = b[0] | (b[1] << 8) | (b[2] << 16) | (uint32_t(b[3]) << 24);
            *value = static_cast<int32_t>(n);
            return reg::kSuccess;
        }
        default:
            return -1;
    }
}

long RegWriteKeyValue(const QString& root, const QString& subKey, const QString& name,
                      const QString& value, reg::ValueType type) {
    reg::Key key;
    if (const long rc = reg::OpenKey(root, subKey, &key); rc != reg::kSuccess) {
        return rc;
    }
    return RegWriteValue(key, name, type, value);
}

RegReadResult RegReadKeyValue(const QString& root, const QString& subKey, const QString& name) {
    RegReadResult value;
    reg::Key key;
    // When the key does not open or the read fails, the result keeps its empty state.
    if (reg::OpenKey(root, subKey, &key) == reg::kSuccess) {
        RegReadValue(key, name, &value);
    }
    return value;
}

QString ReadSetting(const QString& keyPath, const QString& name) {
    const RegReadResult read = RegReadKeyValue(reg::CurrentUserRoot(), keyPath, name);
    QString text;
    if (const auto* s = std::get_if<QString>(&read)) {
        text = *s;
    } else if (const auto* n = std::get_if<int32_t>(&read)) {
        text = QString::number(*n);
    }
    if (text.isEmpty() || text.front() == QChar(0)) {
        return {};
    }
    if (text.back() == QChar(0)) {
        text.chop(1);
    }
    return text;
}

void WriteSetting(const QString& keyPath, const QString& name, const QString& value) {
    const QString root = reg::CurrentUserRoot();
    // The key is created first so that the open inside RegWriteKeyValue finds it on a first save.
    RegCreateSubKey(root, keyPath);
    RegWriteKeyValue(root, keyPath, name, value, reg::ValueType::Sz);
}
