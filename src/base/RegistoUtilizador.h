#pragma once
#include "platform/Resultado.h"

#include <QList>
#include <QPair>
#include <QString>

// The per-user settings store: application name, section, key, text value. Kept as one INI
// file per application name in the user's configuration folder (QSettings, organisation
// "Kravelo"); KRAVELO_SETTINGS_DIR points it elsewhere (tests, portable installs).
namespace RegistoUtilizador {

QString GetSetting(const QString& app, const QString& section, const QString& key, const QString& defaultValue = {});
// Written to the file at once: a file that cannot be written (a read-only folder, a full disk)
// or that is damaged is a failure, and the setting is not kept.
platform::Resultado SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value);
// Removes a whole section (key empty) or one key, written out the same way.
platform::Resultado DeleteSetting(const QString& app, const QString& section, const QString& key = {});
// Every key of a section with its value, in the store's order.
QList<QPair<QString, QString>> GetAllSettings(const QString& app, const QString& section);
// The folder of the INI files (KRAVELO_SETTINGS_DIR, else <configuration folder>/Kravelo).
QString Pasta();

// Forgets the saved screen positions: the "DORVECRA" sections listed under section "KEY" of
// "APP_DV_" + the id in four digits. Every section is tried; the first that stays is the failure.
platform::Resultado DeleteALLSetting(int appId);

} // namespace RegistoUtilizador

