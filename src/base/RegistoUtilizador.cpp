#include "base/RegistoUtilizador.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <memory>

namespace RegistoUtilizador {

namespace {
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
    return s->value(flat(section) + u'/' + flat(key), defaultValue).toString();
}

void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value)
{
    auto s = store(app);
    s->setValue(flat(section) + u'/' + flat(key), value);
    s->sync();
}

void DeleteSetting(const QString& app, const QString& section, const QString& key)
{
    auto s = store(app);
    s->remove(key.isEmpty() ? flat(section) : flat(section) + u'/' + flat(key));
    s->sync();
}

QList<QPair<QString, QString>> GetAllSettings(const QString& app, const QString& section)
{
    auto s = store(app);
    QList<QPair<QString, QString>> out;
    s->beginGroup(flat(section));
    for (const QString& k : s->childKeys())
        out.append({k, s->value(k).toString()});
    s->endGroup();
    return out;
}

} // namespace RegistoUtilizador

bool ClsAppSettings::DeleteALLSetting(int appId)
{
    appId_ = appId;
    const QString app = QStringLiteral("APP_DV_%1").arg(appId, 4, 10, QLatin1Char('0'));
    for (const auto& [key, value] : RegistoUtilizador::GetAllSettings(app, QStringLiteral("KEY")))
        RegistoUtilizador::DeleteSetting(QStringLiteral("DORVECRA"), key);
    return false;
}
