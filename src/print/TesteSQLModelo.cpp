#include "print/TesteSQLModelo.h"

#include "db/Connection.h"
#include "db/LigacaoUtilizador.h"
#include "db/SQLUtilizador.h"
#include "db/Recordset.h"

namespace TesteSQLModelo {

QString Substitui(const QString& sql)
{
    QString s = sql;
    for (const char* m : {"![D]", "![E]", "![P]", "![L]", "![R]", "![I]", "![V]", "![X]"})
        s.replace(QString::fromLatin1(m), QStringLiteral("0"), Qt::CaseInsensitive);
    return s;
}

Resultado Testa(db::Connection& cn, const QString& sql)
{
    auto falha = [](const QString& porque) { return Resultado{false, QStringLiteral("FALHA A O EXECUTAR SQL\r") + porque}; };
    if (sql.trimmed().isEmpty()) return falha(QStringLiteral("Comando vazio"));
    const QString texto = Substitui(sql);
    // Tried as the print runs it: a query only, on a connection of its own that only reads.
    if (const QString recusa = db::recusaSoLeitura(texto); !recusa.isEmpty()) return falha(recusa);
    db::LigacaoUtilizador leitura(cn, db::LigacaoUtilizador::Leitura);
    if (!leitura.ok()) return falha(leitura.abertura().paraRegisto());
    db::Transaccao t(leitura.cn());
    if (!t.ok()) return falha(leitura.cn().lastError());
    try {
        const db::Recordset r = leitura.cn().Query(texto);
        if (r.FieldCount() <= 0) return falha(QStringLiteral("O comando não devolve registos"));
        if (!r.Eof()) (void)r.Text(0);
    } catch (const std::exception& e) {
        return falha(QString::fromUtf8(e.what()));
    }
    // t leaves without commit: whatever the statement changed is undone.
    return {true, QStringLiteral("COMANDO OPERACIONAL.")};
}

} // namespace TesteSQLModelo
