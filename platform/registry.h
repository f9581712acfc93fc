#pragma once

// A small per-user registry: keys are folders under the user's config folder
// ($XDG_CONFIG_HOME, by default ~/.config), each key's values live in one file
// inside its folder, and every value keeps its type and its exact bytes.
// A write replaces the key's file atomically (temp file, then rename), so a
// writer that dies half-way leaves the previous file whole.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace platform::registry {

enum class ValueType : uint32_t {
    None = 0,
    Sz = 1,
    ExpandSz = 2,
    Binary = 3,
    Dword = 4,
    MultiSz = 7,
    Qword = 11,
};

// The result codes callers may see.
inline constexpr long kSuccess = 0;
inline constexpr long kFileNotFound = 2;
inline constexpr long kAccessDenied = 5;
inline constexpr long kInvalidData = 13;

struct Value {
    ValueType type = ValueType::None;
    QByteArray data;
};

// An open key: the folder it lives in. Closing is dropping it.
class Key {
  public:
    Key() = default;
    explicit Key(QString folder) : folder_(std::move(folder)) {}
    bool IsOpen() const { return !folder_.isEmpty(); }
    const QString& Folder() const { return folder_; }

  private:
    QString folder_;
};

// The folder of the current user's root key.
QString CurrentUserRoot();

// Folder of `subKey` ("Software/Korvane Software/Korvane Fendrel") under `root`.
// The leading "Software" level is the config folder itself. "\" and "/" both separate.
QString KeyFolder(const QString& root, const QString& subKey);

// Opens the key, creating it and every missing key on its path.
long CreateKey(const QString& root, const QString& subKey, Key* key);
// Opens an existing key; creates nothing.
long OpenKey(const QString& root, const QString& subKey, Key* key);

// Type and bytes of a value; kFileNotFound when it is not there.
long QueryValue(const Key& key, const QString& name, Value* value);
// Stores a value (creating or replacing it) with an atomic replace of the key's file.
long SetValue(const Key& key, const QString& name, const Value& value);

}  // namespace platform::registry
