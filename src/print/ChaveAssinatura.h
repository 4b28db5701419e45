#pragma once
#include <QString>

namespace db {
enum class Engine;
}

// What a printed document shows of its signature: the four characters (its 1st, 11th, 21st
// and 31st), and with them the certificate text, the ATCUD and the QR code, only where the
// document is signed by the one test of it (db::assinado, db::sqlAssinado). A signature
// shorter than 31 characters gives the characters it has, never one read past its end.
namespace impressao {

QString chaveAssinatura(const QString& assinatura);
// The same in SQL over the row `alias`'s stored signature, in the engine's words ('' unsigned).
QString sqlChaveAssinatura(db::Engine motor, const QString& alias);

} // namespace impressao
