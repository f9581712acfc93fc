/*
 * Keeps a property bag as a list of name/value pairs in the order they were first stored. Every
 * lookup goes through IndexOf, a linear search that ignores case. Because of that, Set replaces a
 * value in place, Remove closes the gap, and ReadProperty falls back to its default.
 */
#include "slider/designdata.h"

namespace slider {

qsizetype DesignData::IndexOf(const QString& name) const {
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        // "Value" and "value" name the same entry. Set replaces only the value, so Keys keeps the
        // spelling that was stored first.
        if (entries_[i].first.compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

void DesignData::WriteProperty(const QString& name, const QVariant& value,
                               const QVariant& defaultValue) {
    if (value == defaultValue) {
        return;
    }
    Set(name, value);
}

QVariant DesignData::ReadProperty(const QString& name, const QVariant& defaultValue) const {
    const qsizetype i = IndexOf(name);
    return i < 0 ? defaultValue : entries_[i].second;
}

void DesignData::Set(const QString& name, const QVariant& value) {
    const qsizetype i = IndexOf(name);
    if (i < 0) {
        // A new name goes at the end, which keeps the order of first storage.
        entries_.append({name, value});
    } else {
        entries_[i].second = value;
    }
}

void DesignData::Remove(const QString& name) {
    const qsizetype i = IndexOf(name);
    if (i >= 0) {
        entries_.removeAt(i);
    }
}

bool DesignData::Contains(const QString& name) const {
    return IndexOf(name) >= 0;
}

QStringList DesignData::Keys() const {
    QStringList keys;
    for (const auto& e : entries_) {
        keys.append(e.first);
    }
    return keys;
}

}  // namespace slider
