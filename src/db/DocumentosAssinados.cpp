#include "db/DocumentosAssinados.h"

#include "db/Connection.h"
#include "db/Recordset.h"

#include <QRegularExpression>

namespace db {

namespace {

const QString kAssinatura = QStringLiteral("SAFT_Assinatura");
const QString kNumero = QStringLiteral("SAFT_TxtNo");
// The reasons, each after "Documento [number] assinado: ".
const QString kAlterar = QStringLiteral("não pode ser alterado nem apagado.");
const QString kAberto = QStringLiteral("não pode voltar a estar em aberto.");
// A document printed once is a copy from then on: its printed mark never goes back.
const QString kImpresso = QStringLiteral("já foi impresso: a marca de impressão não pode ser retirada.");
const QString kLinhas = QStringLiteral("as linhas não podem ser alteradas, acrescentadas nem apagadas.");

QStringList S(std::initializer_list<const char*> l)
{
    QStringList out;
    for (const char* c : l) out << QString::fromLatin1(c);
    return out;
}

bool ehLinhas(const TabelaAssinada& t) { return !t.documento.isEmpty(); }

const TabelaAssinada* procura(const QString& tabela)
{
    for (const TabelaAssinada& t : tabelasAssinadas())
        if (t.tabela.compare(tabela, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

const TabelaAssinada& cabecalho(const TabelaAssinada& t) { return ehLinhas(t) ? *procura(t.documento) : t; }

QString nomeTrigger(const TabelaAssinada& t, const char* sufixo)
{
    return QStringLiteral("kv_assinado_") + t.tabela.toLower() + (sufixo ? u'_' + QString::fromLatin1(sufixo) : QString());
}

// ------------------------------------------------------------------------- SQLite

QString assinadoSqlite(const QString& ref) { return QStringLiteral("length(trim(COALESCE(%1.\"%2\", ''))) > 0").arg(ref, kAssinatura); }

QString documentoAssinadoSqlite(const TabelaAssinada& l, const QString& id)
{
    const TabelaAssinada& d = cabecalho(l);
    return QStringLiteral("EXISTS (SELECT 1 FROM \"%1\" AS D WHERE D.\"%2\" = %3 AND %4)").arg(d.tabela, d.chave, id, assinadoSqlite(QStringLiteral("D")));
}

QString raiseSqlite(const TabelaAssinada& t, const QString& motivo)
{
    const QString quem = cabecalho(t).tabela == u"CCorrente" ? QStringLiteral("Documento de conta corrente assinado: ")
                                                             : QStringLiteral("Documento assinado: ");
    return QStringLiteral(" BEGIN SELECT RAISE(ABORT, '%1'); END").arg(quem + motivo);
}

// The triggers of a table on SQLite, by name, from the columns it has now.
std::vector<std::pair<QString, QString>> triggersSqlite(Connection& cn, const TabelaAssinada& t)
{
    std::vector<std::pair<QString, QString>> out;
    QStringList mudou;
    Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {t.tabela});
    for (; rs.ok() && !rs.Eof(); rs.MoveNext()) {
        const QString c = rs.Text(0);
        if (t.alteraveis.contains(c, Qt::CaseInsensitive)) continue;
        // Compared byte for byte: an accent or a case changed is a change.
        mudou << QStringLiteral("NEW.\"%1\" IS NOT OLD.\"%1\" COLLATE BINARY").arg(c);
    }
    if (mudou.isEmpty()) return out;
    const QString alterou = u'(' + mudou.join(QStringLiteral(" OR ")) + u')';
    const QString cria = QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON \"%3\" FOR EACH ROW WHEN ");
    if (!ehLinhas(t)) {
        const QString assinado = assinadoSqlite(QStringLiteral("OLD"));
        out.push_back({nomeTrigger(t, "alt"), cria.arg(nomeTrigger(t, "alt"), QStringLiteral("UPDATE"), t.tabela) + assinado + QStringLiteral(" AND ")
                                                  + alterou + raiseSqlite(t, kAlterar)});
        out.push_back({nomeTrigger(t, "apg"), cria.arg(nomeTrigger(t, "apg"), QStringLiteral("DELETE"), t.tabela) + assinado + raiseSqlite(t, kAlterar)});
        if (t.tabela == u"Documento")
            out.push_back({nomeTrigger(t, "est"), cria.arg(nomeTrigger(t, "est"), QStringLiteral("UPDATE OF \"Facturado\""), t.tabela) + assinado
                                                      + QStringLiteral(" AND NEW.\"Facturado\" IS NOT OLD.\"Facturado\" AND COALESCE(NEW.\"Facturado\", 0) NOT IN (1, 2)")
                                                      + raiseSqlite(t, kAberto)});
        out.push_back({nomeTrigger(t, "imp"), cria.arg(nomeTrigger(t, "imp"), QStringLiteral("UPDATE OF \"PrintDoc\""), t.tabela) + assinado
                                                  + QStringLiteral(" AND COALESCE(NEW.\"PrintDoc\", 0) < COALESCE(OLD.\"PrintDoc\", 0)")
                                                  + raiseSqlite(t, kImpresso)});
        return out;
    }
    const QString antigo = documentoAssinadoSqlite(t, QStringLiteral("OLD.\"%1\"").arg(t.ligacao));
    const QString novo = documentoAssinadoSqlite(t, QStringLiteral("NEW.\"%1\"").arg(t.ligacao));
    out.push_back({nomeTrigger(t, "ins"), cria.arg(nomeTrigger(t, "ins"), QStringLiteral("INSERT"), t.tabela) + novo + raiseSqlite(t, kLinhas)});
    out.push_back({nomeTrigger(t, "alt"), cria.arg(nomeTrigger(t, "alt"), QStringLiteral("UPDATE"), t.tabela) + QStringLiteral("(") + alterou
                                              + QStringLiteral(" AND ") + antigo + QStringLiteral(") OR (NEW.\"%1\" IS NOT OLD.\"%1\" AND ").arg(t.ligacao)
                                              + novo + u')' + raiseSqlite(t, kLinhas)});
    out.push_back({nomeTrigger(t, "apg"), cria.arg(nomeTrigger(t, "apg"), QStringLiteral("DELETE"), t.tabela) + antigo + raiseSqlite(t, kLinhas)});
    return out;
}

// ------------------------------------------------------------------------- PostgreSQL

QString listaPg(const TabelaAssinada& t)
{
    QStringList l;
    for (const QString& c : t.alteraveis) l << c.toLower();
    return QStringLiteral("'{%1}'::text[]").arg(l.join(u','));
}

QString raisePg(const QString& numero, const QString& motivo)
{
    return QStringLiteral("RAISE EXCEPTION USING MESSAGE = 'Documento ' || COALESCE(NULLIF(btrim(%1), '') || ' ', '') || 'assinado: %2'; ")
        .arg(numero, motivo);
}

QString assinadoPg(const QString& ref) { return QStringLiteral("btrim(COALESCE(%1.%2::text, '')) <> ''").arg(ref, kAssinatura.toLower()); }

// The function's body: the columns come from the row itself (every column but the listed
// ones), so a column added later is guarded without making the trigger again.
QString corpoPg(const TabelaAssinada& t)
{
    const QString alterou = QStringLiteral("(to_jsonb(NEW) - %1) IS DISTINCT FROM (to_jsonb(OLD) - %1)").arg(listaPg(t));
    if (!ehLinhas(t)) {
        QString s = QStringLiteral("\nBEGIN\n  IF NOT (%1) THEN\n    IF TG_OP = 'DELETE' THEN RETURN OLD; END IF;\n    RETURN NEW;\n  END IF;\n")
                        .arg(assinadoPg(QStringLiteral("OLD")));
        const QString numero = QStringLiteral("OLD.%1::text").arg(kNumero.toLower());
        s += QStringLiteral("  IF TG_OP = 'DELETE' THEN ") + raisePg(numero, kAlterar) + QStringLiteral("END IF;\n");
        if (t.tabela == u"Documento")
            s += QStringLiteral("  IF NEW.facturado IS DISTINCT FROM OLD.facturado AND COALESCE(NEW.facturado, 0) NOT IN (1, 2) THEN ")
                 + raisePg(numero, kAberto) + QStringLiteral("END IF;\n");
        s += QStringLiteral("  IF COALESCE(NEW.printdoc, 0) < COALESCE(OLD.printdoc, 0) THEN ") + raisePg(numero, kImpresso) + QStringLiteral("END IF;\n");
        s += QStringLiteral("  IF ") + alterou + QStringLiteral(" THEN ") + raisePg(numero, kAlterar) + QStringLiteral("END IF;\n  RETURN NEW;\nEND\n");
        return s;
    }
    const TabelaAssinada& d = cabecalho(t);
    const QString procuraDoc = QStringLiteral("SELECT D.%1::text INTO n FROM %2 AS D WHERE D.%3 = %4.%5 AND %6;\n")
                                   .arg(kNumero.toLower(), d.tabela.toLower(), d.chave.toLower(), QStringLiteral("%1"), t.ligacao.toLower(),
                                        assinadoPg(QStringLiteral("D")));
    QString s = QStringLiteral("\nDECLARE n text;\nBEGIN\n  IF TG_OP <> 'INSERT' THEN\n    IF TG_OP = 'DELETE' OR ") + alterou
                + QStringLiteral(" THEN\n      ") + procuraDoc.arg(QStringLiteral("OLD")) + QStringLiteral("      IF FOUND THEN ") + raisePg(QStringLiteral("n"), kLinhas)
                + QStringLiteral("END IF;\n    END IF;\n    IF TG_OP = 'DELETE' THEN RETURN OLD; END IF;\n  END IF;\n");
    s += QStringLiteral("  IF TG_OP = 'INSERT' OR NEW.%1 IS DISTINCT FROM OLD.%1 THEN\n    ").arg(t.ligacao.toLower()) + procuraDoc.arg(QStringLiteral("NEW"))
         + QStringLiteral("    IF FOUND THEN ") + raisePg(QStringLiteral("n"), kLinhas) + QStringLiteral("END IF;\n  END IF;\n  RETURN NEW;\nEND\n");
    return s;
}

bool guardada(Connection& cn, const TabelaAssinada& t)
{
    const TabelaAssinada& d = cabecalho(t);
    return cn.TableExists(t.tabela) && cn.TableExists(d.tabela) && cn.ColumnExists(d.tabela, kAssinatura) && cn.ColumnExists(d.tabela, kNumero)
        && (!ehLinhas(t) || cn.ColumnExists(t.tabela, t.ligacao));
}

bool corre(Connection& cn, const QString& sql, QString* erro)
{
    if (cn.Execute(sql) >= 0) return true;
    if (erro) *erro = cn.lastError() + QStringLiteral(" [") + sql.left(200) + u']';
    return false;
}

} // namespace

const std::vector<TabelaAssinada>& tabelasAssinadas()
{
    static const std::vector<TabelaAssinada> t{
        // State (never back to open), printed, exported, SAF-T and accounting marks, what later
        // documents consumed of it, the commission paid, the link to the outside record it was
        // imported from (written once the automatic document is signed) and the internal
        // reference a document made from it writes back.
        {QStringLiteral("Documento"), QStringLiteral("IdDocumento"), {}, {},
         S({"Facturado", "PrintDoc", "DataPrintDoc", "ExportDoc", "ExpDocSAFT", "IntegradoDoc", "JaProcDoc", "DataFimDocumento", "ProcDoc",
            "PodeProcDoc", "NumOrdProc", "IdTipoDocProc", "EstadoComissaoDoc", "PagasComiDoc", "TipoOriDocumento", "IdOriDocumento",
            "RefIntDocumento"})},
        // What later documents and stock posting consumed of a line, and its order-line link.
        {QStringLiteral("LinhaDocumento"), QStringLiteral("IdLinhaDoc"), QStringLiteral("Documento"), QStringLiteral("IdDocumento"),
         S({"ProcLinhaDoc", "QuantGastaLinhaDoc", "DtFimEncLinhaDoc", "LinProcOrigem", "JaMovStockLinhaDoc", "FoiResLinhaDoc", "IdLinOrigem"})},
        // Settlement (paid, pending, discounts, exchange differences, situation and date), the
        // commission paid, printed and exported marks.
        {QStringLiteral("CCorrente"), QStringLiteral("IdCC"), {}, {},
         S({"SituacaoCC", "DataPagCC", "PagoDebCC", "PagoCreCC", "PagPendDebCC", "PagPendCreCC", "PagoDebCCMd", "PagoCreCCMd", "PagPendDebCCMd",
            "PagPendCreCCMd", "DescDebCC", "DescCreCC", "DescDebCCMd", "DescCreCCMd", "DifCambDeb", "DifCambCre", "PagasComiCC", "PrintDoc",
            "DataPrintDoc", "ExportDoc"})},
        {QStringLiteral("LinhaCCorrente"), QStringLiteral("IdLinhaCC"), QStringLiteral("CCorrente"), QStringLiteral("IdCC"), {}},
    };
    return t;
}

bool instalaProteccaoAssinados(Connection& cn, QString* erro)
{
    for (const TabelaAssinada& t : tabelasAssinadas()) {
        if (!guardada(cn, t)) continue;
        if (cn.engine() == Engine::SQLite) {
            for (const auto& [nome, sql] : triggersSqlite(cn, t)) {
                if (cn.Scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = ?"), {nome}).toString() == sql) continue;
                if (!corre(cn, QStringLiteral("DROP TRIGGER IF EXISTS ") + nome, erro) || !corre(cn, sql, erro)) return false;
            }
            continue;
        }
        const QString nome = nomeTrigger(t, nullptr);
        const QString corpo = corpoPg(t);
        const bool igual = cn.Scalar(QStringLiteral("SELECT prosrc FROM pg_proc WHERE proname = ? AND pronamespace = current_schema()::regnamespace"),
                                     {nome}).toString() == corpo
                        && cn.Scalar(QStringLiteral("SELECT 1 FROM pg_trigger WHERE tgname = ? AND tgrelid = to_regclass(?)"),
                                     {nome, t.tabela.toLower()}).isValid();
        if (igual) continue;
        // Its look-ups find the company's tables, never a temporary table a session made
        // under the same name.
        if (!corre(cn, QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql SET search_path = %3, pg_temp AS $kv$%2$kv$")
                               .arg(nome, corpo, cn.Scalar(QStringLiteral("SELECT quote_ident(current_schema())")).toString()),
                   erro)
            || !corre(cn, QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(nome, t.tabela.toLower()), erro)
            || !corre(cn, QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1()")
                              .arg(nome, ehLinhas(t) ? QStringLiteral("INSERT OR UPDATE OR DELETE") : QStringLiteral("UPDATE OR DELETE"),
                                   t.tabela.toLower()),
                      erro))
            return false;
    }
    return true;
}

bool removeProteccaoAssinados(Connection& cn, QString* erro)
{
    for (const TabelaAssinada& t : tabelasAssinadas()) {
        if (cn.engine() == Engine::SQLite) {
            for (const char* s : {"alt", "apg", "ins", "est", "imp"})
                if (!corre(cn, QStringLiteral("DROP TRIGGER IF EXISTS ") + nomeTrigger(t, s), erro)) return false;
        } else if (cn.TableExists(t.tabela)
                   && !corre(cn, QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(nomeTrigger(t, nullptr), t.tabela.toLower()), erro)) {
            return false;
        }
    }
    return true;
}

namespace {
const QRegularExpression& padraoRecusa()
{
    static const QRegularExpression re(QStringLiteral("Documento (.*?) ?assinado: (%1|%2|%3|%4)")
                                           .arg(QRegularExpression::escape(kAlterar), QRegularExpression::escape(kAberto),
                                                QRegularExpression::escape(kLinhas), QRegularExpression::escape(kImpresso)));
    return re;
}

QString numeroDaLinha(Connection& cn, const TabelaAssinada& t, const QVariant& chave)
{
    // The refused write spoilt its unit: the signed row, stored before it, is read on a
    // connection of its own.
    if (cn.TransactionFailed()) {
        Connection outra;
        return outra.Open(cn.ConnectionString()) ? numeroDaLinha(outra, t, chave) : QString();
    }
    const TabelaAssinada& d = cabecalho(t);
    // Unquoted: both engines read it (PostgreSQL folds the names).
    const QString assinado = QStringLiteral("length(trim(COALESCE(D.%1, ''))) > 0").arg(kAssinatura);
    const QString sql = ehLinhas(t) ? QStringLiteral("SELECT D.%1 FROM %2 AS L JOIN %3 AS D ON D.%4 = L.%5 WHERE L.%6 = ? AND %7")
                                          .arg(kNumero, t.tabela, d.tabela, d.chave, t.ligacao, t.chave, assinado)
                                    : QStringLiteral("SELECT D.%1 FROM %2 AS D WHERE D.%3 = ? AND %4").arg(kNumero, t.tabela, t.chave, assinado);
    Recordset rs = cn.OpenRecordset(sql, {chave});
    if (!rs.ok() || rs.Eof()) return {};
    const QString n = rs.Text(0).trimmed();
    return n.isEmpty() ? QStringLiteral("?") : n;
}

QString mensagem(const QString& numero, const QString& motivo)
{
    return QStringLiteral("Documento ") + (numero.isEmpty() ? QString() : numero + u' ') + QStringLiteral("assinado: ") + motivo;
}
} // namespace

bool recusaAssinado(const QString& erroMotor) { return padraoRecusa().match(erroMotor).hasMatch(); }

QString mensagemAssinado(Connection& cn, const QString& erroMotor, const QString& tabela, const QVariant& chave)
{
    const QRegularExpressionMatch m = padraoRecusa().match(erroMotor);
    if (!m.hasMatch()) return erroMotor;
    QString numero = m.captured(1).trimmed();
    if (numero == u"de conta corrente") numero.clear();
    if (numero.isEmpty() && !tabela.isEmpty() && chave.isValid())
        if (const TabelaAssinada* t = procura(tabela)) numero = numeroDaLinha(cn, *t, chave);
    return mensagem(numero == u"?" ? QString() : numero, m.captured(2));
}

QString mensagemAssinadoRegisto(Connection& cn, const QString& erroMotor, const QString& tabela,
                                const std::function<QVariant(const QString& coluna)>& valorDe)
{
    const TabelaAssinada* t = recusaAssinado(erroMotor) ? procura(tabela) : nullptr;
    if (!t) return mensagemAssinado(cn, erroMotor);
    // A line names its document by its link; the document's row by its key.
    return ehLinhas(*t) ? mensagemAssinado(cn, erroMotor, t->documento, valorDe(t->ligacao)) : mensagemAssinado(cn, erroMotor, t->tabela, valorDe(t->chave));
}

QString mensagemAssinadoComando(Connection& cn, const QString& erroMotor, const QString& sql)
{
    const QRegularExpressionMatch m = padraoRecusa().match(erroMotor);
    if (!m.hasMatch()) return erroMotor;
    static const QRegularExpression re(QStringLiteral("^\\s*(?:UPDATE\\s+\"?(\\w+)\"?\\s+SET\\s.*?|DELETE\\s+FROM\\s+\"?(\\w+)\"?)\\s+WHERE\\s+(.*)$"),
                                       QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch c = re.match(sql);
    const TabelaAssinada* t = c.hasMatch() ? procura(c.captured(1).isEmpty() ? c.captured(2) : c.captured(1)) : nullptr;
    // Its own text run again as a read, on its own rights: only the rows it named.
    Recordset rs = t ? cn.OpenRecordset(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(t->chave, t->tabela, c.captured(3))) : Recordset();
    for (int n = 0; t && rs.ok() && !rs.Eof() && n < 100; rs.MoveNext(), ++n) {
        const QString numero = numeroDaLinha(cn, *t, rs.Value(0));
        if (!numero.isEmpty()) return mensagemAssinado(cn, erroMotor, t->tabela, rs.Value(0));
    }
    return mensagemAssinado(cn, erroMotor);
}

QString recusaSubstituir(Connection& cn, const QString& tabela)
{
    const TabelaAssinada* t = procura(tabela);
    if (!t || !guardada(cn, *t)) return {};
    const TabelaAssinada& d = cabecalho(*t);
    const QString assinado = QStringLiteral("length(trim(COALESCE(D.%1, ''))) > 0").arg(kAssinatura);
    const QString sql = ehLinhas(*t) ? QStringLiteral("SELECT 1 FROM %1 AS L JOIN %2 AS D ON D.%3 = L.%4 WHERE %5")
                                           .arg(t->tabela, d.tabela, d.chave, t->ligacao, assinado)
                                     : QStringLiteral("SELECT 1 FROM %1 AS D WHERE %2").arg(t->tabela, assinado);
    if (!cn.Scalar(sql + QStringLiteral(" LIMIT 1")).isValid()) return {};
    return QStringLiteral("A tabela %1 tem documentos assinados: não pode ser apagada nem substituída.").arg(t->tabela);
}

QString recusaEscrita(Connection& cn, const QString& tabela, const QVariant& chave, const QStringList& colunas, bool apagar)
{
    const TabelaAssinada* t = procura(tabela);
    if (!t || !guardada(cn, *t)) return {};
    // The state too: it changes only by the program's own operation, which records its reason.
    static const QStringList estado{QStringLiteral("Facturado"), QStringLiteral("SituacaoCC")};
    QStringList guardadas;
    for (const QString& c : colunas)
        if (!t->alteraveis.contains(c, Qt::CaseInsensitive) || estado.contains(c, Qt::CaseInsensitive)) guardadas << c;
    if (!apagar && guardadas.isEmpty()) return {};
    const QString numero = numeroDaLinha(cn, *t, chave);
    if (numero.isEmpty()) return {};
    return mensagem(numero == u"?" ? QString() : numero, ehLinhas(*t) ? kLinhas : kAlterar);
}

} // namespace db
