/*
 * Picks the characters of a signature that a document prints, in C++ and as an SQL expression,
 * from one shared position list so that both agree; unsigned input gives empty text.
 */
#include "print/ChaveAssinatura.h"

#include "db/DocumentosAssinados.h"

namespace impressao {

namespace {
constexpr int kPosicoes[] = {0, 10, 20, 30};
}

QString chaveAssinatura(const QString& assinatura)
{
    if (!db::assinado(assinatura)) return {};
    QString chave;
    for (const int i : kPosicoes)
        if (i < assinatura.size()) chave += assinatura[i];
    return chave;
}

QString sqlChaveAssinatura(db::Engine motor, const QString& alias)
{
    // SUBSTR past the end gives '' on both engines.
    const QString a = QStringLiteral("COALESCE(%1.SAFT_Assinatura, '')").arg(alias);
    QString chave;
    // SUBSTR counts from 1, so position 10 is read at 11.
    for (const int i : kPosicoes)
        chave += (chave.isEmpty() ? QString() : QStringLiteral(" || ")) + QStringLiteral("SUBSTR(%1, %2, 1)").arg(a).arg(i + 1);
    return QStringLiteral("CASE WHEN %1 THEN %2 ELSE '' END").arg(db::sqlAssinado(motor, alias), chave);
}

} // namespace impressao
