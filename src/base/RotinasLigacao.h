#pragma once
#include <QString>

#include "platform/Resultado.h"

class QTime;

namespace db { class Connection; }

// Connection files beside the program and the routines that read, take apart and rewrite
// connection strings. None of them shows a message or throws: readers give empty text (a
// connection file's reader its failure), parsers False. Keys inside a string are found anywhere, without regard to case.
namespace DV2004RotinasBase {

// File name of a connection-file key ("OBDC" -> "InstDV.txt"...); empty for an unknown key.
QString FicheiroLigacao(const QString& key);
// First line of the key's file in the program folder (folder empty: Valores().PastaPrograma,
// else the working folder), with ";PWD=" and the password appended when one is given,
// trimmed. An unknown key, a file missing, empty or not a regular file of a connection
// string's size refused, naming the file; one that does not read the system's failure, its
// words apart.
platform::ResultadoDe<QString> LerFicheiroLigacao(const QString& key, const QString& password, const QString& folder = {});
// First line of "InstDV.txt", trimmed; empty on any failure.
QString LerLigacaoInstalacao(const QString& folder = {});
// True when the string opens (the connection is closed again at once).
bool TestaLigacao(const QString& connectionString);
// The string with its DATABASE= value set to name (key written "DATABASE=").
QString MudaBaseDadosLigacao(const QString& connectionString, const QString& name);
// Data Source=, SERVER=, DATABASE=, UID= and PWD= values (each emptied first).
bool DecompoeLigacao(const QString& connectionString, QString& dataSource, QString& server,
                     QString& database, QString& user, QString& password);
// User, database, server and password of an open connection, from its connection string.
// False when the connection is not open.
bool LerPropriedadesLigacao(db::Connection& cn, QString& user, QString& database, QString& server,
                            QString& password);
// The string with a "[DV]"-enciphered PWD= value (the last item) replaced by the plain
// password; a value that opens under neither cipher gives an empty password. The cipher
// key and the shift modulus are settings ("Ligacao"/"ChaveSenha", "Ligacao"/"ModuloSenha"
// of the per-user store) whose defaults are the built-in values.
QString DescodificaSenhaLigacao(const QString& connectionString);
// The writer's side: "[DV]" followed by the password wrapped (shift prefix, filler) and
// enciphered with Cls2001Criptar, or with cls0000Criptar when useThirdVariant.
// shiftSeed picks the two-digit prefix (10..99). Empty when the password is empty or a
// character cannot be shifted.
QString CifraSenhaLigacao(const QString& password, int shiftSeed = 37, bool useThirdVariant = false);
// A stored password value: "[DV]" and its cipher text deciphered, a value without the marker
// unchanged; a cipher text neither cipher opens gives an empty password.
QString DecifraSenhaLigacao(const QString& valorGuardado);
// The stored "[DV]" form written at the given instant: its seconds (two digits) give the shift
// (seconds modulo the shift modulus) and choose the cipher (cls0000Criptar for shifts 0 to 3,
// Cls2001Criptar above), its minutes close the inner text. Empty for an empty password or a
// character that cannot be shifted.
QString CifraSenhaNoInstante(const QString& password, const QTime& instante);
// Rewrites "Connect Timeout=" of LigacaoPrincipal and LigacaoSecundaria to TempoLigacao,
// at least 60.
void AjustaTempoLigacao();
// The same on one string (for callers with strings of their own).
QString AjustaTempoLigacao(const QString& connectionString, int seconds);

} // namespace DV2004RotinasBase
