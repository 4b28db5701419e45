#pragma once
#include "platform/Resultado.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace widgets {

// The saved design properties of one control: one key per property, in the order written.
// A value equal to the default given when writing is not kept. Reading converts the stored
// value to the type of the default; a missing key, or a value of the wrong kind, gives the
// default. Fonts (QFont), colours (quint32), pictures (QPixmap/QImage), texts, numbers and
// flags are kept. save()/load() use a small JSON object; load() of damaged bytes is refused
// and leaves the bag as it was.
class PropertyBag {
public:
    QVariant ReadProperty(const QString& key, const QVariant& def = {}) const;
    void WriteProperty(const QString& key, const QVariant& value, const QVariant& def = {});

    bool contains(const QString& key) const { return values_.contains(key); }
    QStringList keys() const { return order_; }
    void clear() { values_.clear(); order_.clear(); }

    QByteArray save() const;
    platform::Resultado load(const QByteArray& data);
    platform::Resultado saveFile(const QString& path) const;
    platform::Resultado loadFile(const QString& path);

    static bool sameValue(const QVariant& a, const QVariant& b);

private:
    QVariantMap values_;
    QStringList order_;
};

} // namespace widgets
