/*
 * Stores property values by key and turns them into JSON and back. WriteProperty drops values
 * equal to their default and ReadProperty supplies that default again, so both sides must name the
 * same one. values_ holds the data and order_ the sequence of writing; the two always contain the
 * same keys. JSON keeps only a few kinds of value, so convertTo restores the exact type from the
 * default at reading time.
 */
#include "widgets/PropertyBag.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include "platform/MotivoFalha.h"
#include "platform/SafeFile.h"

namespace widgets {

namespace {

// Wraps a value in an object whose single member name tells its kind. Bool needs its own case
// because it also converts to double and would otherwise be saved as a number. Numbers share one
// double, which is exact for whole numbers up to 2^53 and so for any quint32 colour.
QJsonValue toJson(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool: return QJsonObject{{"b", v.toBool()}};
    case QMetaType::QString: return QJsonObject{{"s", v.toString()}};
    case QMetaType::QFont: return QJsonObject{{"font", v.value<QFont>().toString()}};
    case QMetaType::QPixmap:
    case QMetaType::QImage: {
        QImage img = v.typeId() == QMetaType::QPixmap ? v.value<QPixmap>().toImage() : v.value<QImage>();
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        return QJsonObject{{"png", QString::fromLatin1(png.toBase64())}};
    }
    default:
        if (v.canConvert<double>())
            return QJsonObject{{"n", v.toDouble()}};
        return QJsonObject{{"s", v.toString()}};
    }
}

// Numbers come back as double and pictures as QImage, whatever type was written. An unknown kind
// or an unreadable font or picture gives an invalid value, which load() skips.
QVariant fromJson(const QJsonObject& o)
{
    if (o.contains("b")) return o.value("b").toBool();
    if (o.contains("s")) return o.value("s").toString();
    if (o.contains("n")) return o.value("n").toDouble();
    if (o.contains("font")) {
        QFont f;
        if (f.fromString(o.value("font").toString())) return f;
        return {};
    }
    if (o.contains("png")) {
        QImage img;
        if (img.loadFromData(QByteArray::fromBase64(o.value("png").toString().toLatin1()), "PNG")) return img;
        return {};
    }
    return {};
}

// The stored value in the type of the default, or an invalid value when it does not fit.
QVariant convertTo(const QVariant& v, const QVariant& def)
{
    // Without a default there is no target type, so the stored value is returned unchanged.
    if (!def.isValid() || v.typeId() == def.typeId()) return v;
    switch (def.typeId()) {
    case QMetaType::QFont:
        if (v.typeId() == QMetaType::QString) {
            QFont f;
            if (f.fromString(v.toString())) return f;
        }
        return {};
    case QMetaType::QPixmap:
        if (v.typeId() == QMetaType::QImage) return QPixmap::fromImage(v.value<QImage>());
        return {};
    case QMetaType::QImage:
        if (v.typeId() == QMetaType::QPixmap) return v.value<QPixmap>().toImage();
        return {};
    case QMetaType::Bool:
        if (v.typeId() == QMetaType::Double) return v.toDouble() != 0;
        return {};
    case QMetaType::QString:
        if (v.typeId() == QMetaType::Double) return v.toString();
        return {};
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double: {
        // True counts as -1, not 1. The result stays a double instead of taking the type of the
        // default.
        if (v.typeId() == QMetaType::Bool) return QVariant(v.toBool() ? -1 : 0).value<double>();
        // Only a double, the type load() gives numbers, is converted. A number written in this
        // session as another type must match the type of the default exactly: an int 3 read with a
        // quint32 default yields the default.
        if (v.typeId() != QMetaType::Double) return {};
        QVariant r = v;
        if (!r.convert(def.metaType())) return {};
        return r;
    }
    default: {
        QVariant r = v;
        if (!r.convert(def.metaType())) return {};
        return r;
    }
    }
}

} // namespace

// Decides whether a value may be left out as equal to its default. Fonts compare by their text
// description, and a picture as first value never counts as equal.
bool PropertyBag::sameValue(const QVariant& a, const QVariant& b)
{
    if (!a.isValid() || !b.isValid()) return a.isValid() == b.isValid();
    if (a.typeId() == QMetaType::QFont || b.typeId() == QMetaType::QFont)
        return a.value<QFont>().toString() == b.value<QFont>().toString();
    if (a.typeId() == QMetaType::QPixmap || a.typeId() == QMetaType::QImage)
        return false;
    // Numbers compare across types, so float 30 equals int 30. Strings are excluded, which keeps
    // the text "1" from being compared as the number 1.
    if (a.canConvert<double>() && b.canConvert<double>() && a.typeId() != QMetaType::QString
        && b.typeId() != QMetaType::QString)
        return a.toDouble() == b.toDouble();
    return a == b;
}

QVariant PropertyBag::ReadProperty(const QString& key, const QVariant& def) const
{
    auto it = values_.constFind(key);
    if (it == values_.constEnd()) return def;
    QVariant v = convertTo(it.value(), def);
    return v.isValid() ? v : def;
}

void PropertyBag::WriteProperty(const QString& key, const QVariant& value, const QVariant& def)
{
    bool isPicture = value.typeId() == QMetaType::QPixmap || value.typeId() == QMetaType::QImage;
    bool emptyPicture = (value.typeId() == QMetaType::QPixmap && value.value<QPixmap>().isNull())
        || (value.typeId() == QMetaType::QImage && value.value<QImage>().isNull());
    // Writing the default also removes an earlier value. With default 4, writing 3 stores the key
    // and writing 4 later deletes it, so reading gives 4 again instead of the stale 3. Null
    // pictures and invalid values delete the key too.
    if ((!isPicture && def.isValid() && sameValue(value, def)) || emptyPicture || !value.isValid()) {
        values_.remove(key);
        order_.removeAll(key);
        return;
    }
    // A rewritten key keeps its place; one that was removed and written again goes to the end.
    if (!values_.contains(key)) order_ << key;
    values_.insert(key, value);
}

QByteArray PropertyBag::save() const
{
    QJsonArray arr;
    // The map sorts by key, so the order of writing has to come from order_, and the JSON uses an
    // array to preserve it.
    for (const QString& k : order_) {
        QJsonObject o = toJson(values_.value(k)).toObject();
        o.insert("key", k);
        arr.append(o);
    }
    return QJsonDocument(QJsonObject{{"kravelo-properties", 1}, {"values", arr}}).toJson(QJsonDocument::Compact);
}

platform::Resultado PropertyBag::load(const QByteArray& data)
{
    QJsonParseError pe;
    QJsonDocument doc = QJsonDocument::fromJson(data, &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isObject()
        || doc.object().value("kravelo-properties").toInt() != 1 || !doc.object().value("values").isArray()) {
        return platform::Resultado::recusada(QStringLiteral("Propriedades ilegíveis"));
    }
    // Entries are collected in locals and assigned at the end, so a refusal above leaves the bag
    // untouched.
    QVariantMap values;
    QStringList order;
    for (const QJsonValue& jv : doc.object().value("values").toArray()) {
        QJsonObject o = jv.toObject();
        QString k = o.value("key").toString();
        QVariant v = fromJson(o);
        if (k.isEmpty() || !v.isValid()) continue; // one damaged entry loses only itself
        // For a repeated key the last value wins but the first position stays: A=1, B=2, A=3 loads
        // as A=3, B=2.
        if (!values.contains(k)) order << k;
        values.insert(k, v);
    }
    values_ = values;
    order_ = order;
    return {};
}

platform::Resultado PropertyBag::saveFile(const QString& path) const
{
    if (QString erro; !platform::writeFile(path, save(), &erro)) return platform::falhaDaMensagem(platform::Falha::Motor, erro);
    return {};
}

// A failed read returns before load(), so the current values remain.
platform::Resultado PropertyBag::loadFile(const QString& path)
{
    QString erro;
    const std::optional<QByteArray> bytes = platform::readFile(path, platform::limits::settings, &erro);
    if (!bytes) return platform::falhaDaMensagem(platform::Falha::Motor, erro);
    return load(*bytes);
}

} // namespace widgets
