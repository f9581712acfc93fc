#pragma once

// The stored settings of one control instance in its host window's design data:
// property name -> value, names matched without regard to case. Entries keep the
// order in which they were first stored.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace slider {

class DesignData {
  public:
    // Stores `value` under `name` unless it equals `defaultValue`. A value equal to
    // its default leaves an existing entry alone.
    void WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue);

    // The stored value, or `defaultValue` when nothing is stored under `name`.
    QVariant ReadProperty(const QString& name, const QVariant& defaultValue) const;

    // Stores unconditionally (replaces an existing entry in place).
    void Set(const QString& name, const QVariant& value);
    void Remove(const QString& name);
    bool Contains(const QString& name) const;
    QStringList Keys() const;
    int Count() const { return static_cast<int>(entries_.size()); }
    bool IsEmpty() const { return entries_.isEmpty(); }

  private:
    qsizetype IndexOf(const QString& name) const;

    QList<QPair<QString, QVariant>> entries_;
};

}  // namespace slider
