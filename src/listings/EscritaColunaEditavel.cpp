#include "listings/EscritaColunaEditavel.h"

#include "db/Connection.h"
#include "db/DocumentosAssinados.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "db/SQLUtilizador.h"
#include "db/TipoFalha.h"
#include "listings/SQLGrelhaListagem.h"

#include <QRegularExpression>

namespace {

bool nomeSimples(const QString& n)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(n).hasMatch();
}

} // namespace

QString EscritaColunaEditavel::TabelaDaConsulta(const QString& sql)
{
    static const QRegularExpression re(QStringLiteral("\\bFROM\\s+([A-Za-z_][A-Za-z0-9_]*)\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(sql);
    return m.hasMatch() ? m.captured(1) : QString();
}

platform::ResultadoDe<QString> EscritaColunaEditavel::ChavePrimaria(db::Connection& cn, const QString& tabela)
{
    db::Recordset rs;
    if (cn.engine() == db::Engine::SQLite)
        rs = cn.OpenRecordset(QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk > 0"), {tabela});
    else
        rs = cn.OpenRecordset(QStringLiteral("SELECT a.attname AS name FROM pg_index i JOIN pg_class c ON c.oid = i.indrelid "
                                             "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum = ANY(i.indkey) "
                                             "WHERE i.indisprimary AND c.relnamespace = current_schema()::regnamespace "
                                             "AND c.relname = lower(?)"),
                              {tabela});
    // A catalogue that could not be read is the engine's, not a table without a key.
    if (!rs.ok()) return db::falhaSob(cn.ultimaFalha(), QStringLiteral("A chave da tabela %1 não foi lida: as colunas não podem ser alteradas.").arg(tabela));
    if (rs.RecordCount() != 1) return QString();
    rs.MoveFirst();
    return rs.Text(QStringLiteral("name"));
}

platform::Resultado EscritaColunaEditavel::Prepara(db::Connection& cn, const QString& sql, const QStringList& campos)
{
    Tabela.clear();
    Chave.clear();
    const QString t = TabelaDaConsulta(sql);
    if (t.isEmpty() || !nomeSimples(t) || !cn.TableExists(t))
        return platform::Resultado::recusada(QStringLiteral("A tabela da listagem não foi reconhecida: as colunas não podem ser alteradas."));
    const platform::ResultadoDe<QString> k = ChavePrimaria(cn, t);
    if (!k) return k.resultado();
    QString chave;
    for (const QString& c : campos)
        if (!k->isEmpty() && c.compare(*k, Qt::CaseInsensitive) == 0) chave = c;
    if (chave.isEmpty() || !nomeSimples(*k))
        return platform::Resultado::recusada(QStringLiteral("A listagem não mostra a chave da tabela %1: as colunas não podem ser alteradas.").arg(t));
    Tabela = t;
    Chave = *k;
    return {};
}

namespace {

// The UPDATE failed: a signed document the database guarded is named as the operator reads it,
// once its unit is undone; any other failure as the connection classed it.
platform::Resultado falhaDaEscrita(db::Connection& cn, db::Transaccao& t, const QString& tabela, const QVariant& chave)
{
    const platform::Resultado f = cn.ultimaFalha();
    const QString erro = cn.lastError();
    t.Rollback();
    // The server's rights: the column is not the sale point's to write (only the program's
    // own functions write it), told as the listing's own refusal.
    if (cn.engine() == db::Engine::PostgreSQL && cn.codigoFalha() == u"42501")
        return platform::Resultado::falha(platform::Falha::Recusada,
                                          QStringLiteral("A coluna não pode ser alterada nesta listagem: o posto de venda não tem direito a escrever na tabela %1 "
                                                         "(só o programa a escreve, nos seus próprios ecrãs). Nada foi alterado.")
                                              .arg(tabela),
                                          f.textoMotor());
    if (!db::recusaAssinado(erro)) return f;
    return platform::Resultado::falha(f.tipo(), db::mensagemAssinado(cn, erro, tabela, chave), f.textoMotor());
}

} // namespace

platform::Resultado EscritaColunaEditavel::Escreve(db::Connection& cn, const QString& campo, const QVariant& chave, const QVariant& valor) const
{
    using platform::Resultado;
    const char tipo = SQLGrelhaListagem::TipoEdicao(campo);
    const QString coluna = SQLGrelhaListagem::ColunaEditada(campo);
    if (!Preparada() || !tipo) return Resultado::recusada(QStringLiteral("A coluna %1 não pode ser alterada.").arg(campo));
    if (!nomeSimples(coluna) || !cn.ColumnExists(Tabela, coluna))
        return Resultado::recusada(QStringLiteral("A coluna %1 não existe na tabela %2.").arg(coluna, Tabela));
    // What a listing's own SQL may not write, its editable column may not either (the
    // series, the company's identity, the rates, the owed tickets...), on either engine.
    if (const QString recusa = db::recusaColunaUtilizador(Tabela, coluna); !recusa.isEmpty()) return Resultado::recusada(recusa);
    QVariant v;
    if (tipo == 'T') {
        const QString texto = DV2004RotinasBase::TextoGuardado(valor.toString());
        const short maximo = cn.TextLength(Tabela, coluna);
        if (maximo > 0 && texto.size() > maximo)
            return Resultado::recusada(
                QStringLiteral("O valor tem %1 caracteres; a coluna %2 aceita no máximo %3.").arg(texto.size()).arg(coluna).arg(maximo));
        v = texto;
    } else if (tipo == 'C') {
        v = qlonglong(valor.toBool() ? 1 : 0);
    } else {
        QDate d = valor.typeId() == QMetaType::QString ? QDate() : valor.toDate();
        if (valor.typeId() == QMetaType::QString) {
            const QString t = valor.toString().trimmed();
            for (const char* f : {"yyyy-MM-dd", "dd-MM-yyyy", "dd/MM/yyyy"})
                if (!d.isValid()) d = QDate::fromString(t, QString::fromLatin1(f));
        }
        if (!d.isValid()) return Resultado::recusada(QStringLiteral("Data inválida para a coluna %1.").arg(coluna));
        v = d;
    }
    // What a signature certifies is not the grid's to change (the database refuses it too).
    if (const QString assinado = db::recusaEscrita(cn, Tabela, chave, {coluna}); !assinado.isEmpty()) return Resultado::recusada(assinado);
    db::Transaccao t(cn);
    if (!t.ok()) return cn.ultimaFalha();
    const long long n = cn.Execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(Tabela, coluna, Chave), {v, chave});
    if (n < 0) return falhaDaEscrita(cn, t, Tabela, chave);
    // Another session removed the row since the grid read it.
    if (n == 0) return Resultado::falha(platform::Falha::Conflito, QStringLiteral("O registo já não existe na tabela %1.").arg(Tabela));
    // A key that reached more than one row: nothing of it is kept.
    if (n > 1) return Resultado::recusada(QStringLiteral("A chave %1 não identifica um só registo da tabela %2: nada foi alterado.").arg(Chave, Tabela));
    if (!t.Commit()) return cn.ultimaFalha();
    return {};
}
