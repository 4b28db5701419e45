/*
 * Keeps per-user text settings in one INI file per application name, opened afresh by store() on
 * each call, so no QSettings object is shared between calls. Section and key both pass through
 * flat() and are joined by a single "/", which makes the section the INI group. The writers end in
 * grava(), which turns the QSettings status into a Resultado; the readers report no failure.
 */
#include "base/RegistoUtilizador.h"
#include "platform/MotivoFalha.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <memory>

namespace RegistoUtilizador {

namespace {
// Must agree with Pasta() on the folder: <dir>/<app>.ini when the variable is set, otherwise the
// user-scope INI file of "Kravelo".
std::unique_ptr<QSettings> store(const QString& app)
{
    const QString dir = qEnvironmentVariable("KRAVELO_SETTINGS_DIR");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        return std::make_unique<QSettings>(dir + u'/' + app + QStringLiteral(".ini"), QSettings::IniFormat);
    }
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Kravelo"), app);
}

// INI groups and keys: "/" would nest and "\" is an escape; keep names flat.
QString flat(QString s) { return s.replace(u'/', u'_').replace(u'\\', u'_'); }

// Written out now: a file that could not be written is a failure, never a setting kept.
platform::Resultado grava(QSettings& s)
{
    // setValue() and remove() change memory first; without sync() the write would wait for the
    // destructor, where its error would go unseen.
    s.sync();
    switch (s.status()) {
    case QSettings::NoError: return {};
    case QSettings::FormatError:
        return platform::Resultado::recusada(QStringLiteral("O ficheiro de definições %1 está danificado: não foi alterado.").arg(s.fileName()));
    default:
        return platform::Resultado::falha(platform::Falha::Motor,
                                          QStringLiteral("O ficheiro de definições %1 não se pode gravar: verifique a pasta e o espaço no disco.").arg(s.fileName()));
    }
}

} // namespace

QString Pasta()
{
    const QString dir = qEnvironmentVariable("KRAVELO_SETTINGS_DIR");
    if (!dir.isEmpty()) return dir;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath(QStringLiteral("Kravelo"));
}

QString GetSetting(const QString& app, const QString& section, const QString& key, const QString& defaultValue)
{
    auto s = store(app);
    // The default stands in for an absent key only: a key stored with an empty text answers empty.
    return s->value(flat(section) + u'/' + flat(key), defaultValue).toString();
}

platform::Resultado SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value)
{
    auto s = store(app);
    s->setValue(flat(section) + u'/' + flat(key), value);
    return grava(*s);
}

platform::Resultado DeleteSetting(const QString& app, const QString& section, const QString& key)
{
    auto s = store(app);
    s->remove(key.isEmpty() ? flat(section) : flat(section) + u'/' + flat(key));
    return grava(*s);
}

QList<QPair<QString, QString>> GetAllSettings(const QString& app, const QString& section)
{
    auto s = store(app);
    QList<QPair<QString, QString>> out;
    s->beginGroup(flat(section));
    // Names come back as flat() stored them: a key saved as "a/b" is listed as "a_b".
    for (const QString& k : s->childKeys())
        out.append({k, s->value(k).toString()});
    s->endGroup();
    return out;
}

platform::Resultado DeleteALLSetting(int appId)
{
    // Id 7 gives "APP_DV_0007"; an id of five digits keeps them all.
    const QString app = QStringLiteral("APP_DV_%1").arg(appId, 4, 10, QLatin1Char('0'));
    platform::Resultado primeira;
    // The keys listed are themselves section names in "DORVECRA"; their values are not used.
    for (const auto& [key, value] : GetAllSettings(app, QStringLiteral("KEY")))
        if (platform::Resultado r = DeleteSetting(QStringLiteral("DORVECRA"), key); !r && primeira.ok()) primeira = r;
    return primeira.comContexto(QStringLiteral("As posições dos ecrãs não foram todas limpas"));
}

} // namespace RegistoUtilizador
