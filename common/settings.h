#pragma once

// Named text values under a program's own key of the per-user settings store,
// and the lower routines they rest on.

#include <QString>
#include <cstdint>
#include <variant>

#include "platform/registry.h"

// Each program's key path.
inline constexpr char kFendrelKey[] = "Software/Korvane Software/Korvane Fendrel";
inline constexpr char kMarrowinKey[] = "Software/Korvane Software/Korvane Marrowin";

// The value `name` under `keyPath`; "" when absent, empty or unreadable.
// A leading NUL reads as ""; one trailing NUL is dropped. Never creates anything.
QString ReadSetting(const QString& keyPath, const QString& name);

// Creates the key (with every missing key on its path) and stores `value` as text.
// Failures are skipped silently.
void WriteSetting(const QString& keyPath, const QString& name, const QString& value);

// What a read delivers: nothing, a text or a 32-bit number.
using RegReadResult = std::variant<std::monostate, QString, int32_t>;

// Creates the sub key (and every missing key on its path), or opens it, and closes it again.
long RegCreateSubKey(const QString& root, const QString& subKey);
// Opens the sub key, stores the value, closes the key.
long RegWriteKeyValue(const QString& root, const QString& subKey, const QString& name,
                      const QString& value, platform::registry::ValueType type);
// Opens the sub key, reads the value, closes the key.
RegReadResult RegReadKeyValue(const QString& root, const QString& subKey, const QString& name);
// Stores text as its bytes, no terminator counted (the only type the programs write).
long RegWriteValue(const platform::registry::Key& key, const QString& name,
                   platform::registry::ValueType type, const QString& value);
// Text values give their stored characters (a stored trailing NUL stays), DWORDs
// their number; any other type gives -1 and nothing.
long RegReadValue(const platform::registry::Key& key, const QString& name, RegReadResult* value);
