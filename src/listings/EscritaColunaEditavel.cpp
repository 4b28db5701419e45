#include "listings/EscritaColunaEditavel.h"

#include "db/Connection.h"
#include "db/DocumentosAssinados.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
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

QString EscritaColunaEditavel::ChavePrimaria(db::Connection& cn, const QString& tabela)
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
    if (!rs.ok() || rs.RecordCount() != 1) return {};
    rs.MoveFirst();
    return rs.Text(QStringLiteral("name"));
}

bool EscritaColunaEditavel::Prepara(db::Connection& cn, const QString& sql, const QStringList& campos)
{
    Tabela.clear();
    Chave.clear();
    Mensagem.clear();
    const QString t = TabelaDaConsulta(sql);
    if (t.isEmpty() || !nomeSimples(t) || !cn.TableExists(t)) {
        Mensagem = QStringLiteral("A tabela da listagem não foi reconhecida: as colunas não podem ser alteradas.");
        return false;
    }
    const QString k = ChavePrimaria(cn, t);
    QString chave;
    for (const QString& c : campos)
        if (!k.isEmpty() && c.compare(k, Qt::CaseInsensitive) == 0) chave = c;
    if (chave.isEmpty() || !nomeSimples(k)) {
        Mensagem = QStringLiteral("A listagem não mostra a chave da tabela %1: as colunas não podem ser alteradas.").arg(t);
        return false;
    }
    Tabela = t;
    Chave = k;
    return true;
}

bool EscritaColunaEditavel::Escreve(db::Connection& cn, const QString& campo, const QVariant& chave, const QVariant& valor)
{
    Mensagem.clear();
    const char tipo = SQLGrelhaListagem::TipoEdicao(campo);
    const QString coluna = SQLGrelhaListagem::ColunaEditada(campo);
    if (!Preparada() || !tipo) {
        Mensagem = QStringLiteral("A coluna %1 não pode ser alterada.").arg(campo);
        return false;
    }
    if (!nomeSimples(coluna) || !cn.ColumnExists(Tabela, coluna)) {
        Mensagem = QStringLiteral("A coluna %1 não existe na tabela %2.").arg(coluna, Tabela);
        return false;
    }
    QVariant v;
    if (tipo == 'T') {
        const QString texto = DV2004RotinasBase::TextoGuardado(valor.toString());
        const short maximo = cn.TextLength(Tabela, coluna);
        if (maximo > 0 && texto.size() > maximo) {
            Mensagem = QStringLiteral("O valor tem %1 caracteres; a coluna %2 aceita no máximo %3.").arg(texto.size()).arg(coluna).arg(maximo);
            return false;
        }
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
        if (!d.isValid()) {
            Mensagem = QStringLiteral("Data inválida para a coluna %1.").arg(coluna);
            return false;
        }
        v = d;
    }
    // What a signature certifies is not the grid's to change (the database refuses it too).
    Mensagem = db::recusaEscrita(cn, Tabela, chave, {coluna});
    if (!Mensagem.isEmpty()) return false;
    db::Transaccao t(cn);
    if (!t.ok()) {
        Mensagem = cn.lastError();
        return false;
    }
    const long long n = cn.Execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(Tabela, coluna, Chave), {v, chave});
    if (n != 1) {
        Mensagem = n < 0 ? db::mensagemAssinado(cn, cn.lastError(), Tabela, chave) : QStringLiteral("O registo já não existe na tabela %1.").arg(Tabela);
        return false;
    }
    if (!t.Commit()) {
        Mensagem = cn.lastError();
        return false;
    }
    return true;
}
