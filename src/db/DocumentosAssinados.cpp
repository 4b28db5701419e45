#include "db/DocumentosAssinados.h"

#include "db/Connection.h"
#include "db/Recordset.h"

#include <QRegularExpression>

namespace db {

namespace {

QStringList S(std::initializer_list<const char*> l)
{
    QStringList out;
    for (const char* c : l) out << QString::fromLatin1(c);
    return out;
}

const QString kAssinatura = QStringLiteral("SAFT_Assinatura");
const QString kNumero = QStringLiteral("SAFT_TxtNo");
// The reasons, each after "Documento [number] assinado: ".
const QString kAlterar = QStringLiteral("não pode ser alterado nem apagado.");
const QString kAberto = QStringLiteral("não pode voltar a estar em aberto.");
// A document printed once is a copy from then on: its printed mark never goes back.
const QString kImpresso = QStringLiteral("já foi impresso: a marca de impressão não pode ser retirada.");
const QString kLinhas = QStringLiteral("as linhas não podem ser alteradas, acrescentadas nem apagadas.");
// The marks that still change, each only the one way the program moves it.
const QString kAnulado = QStringLiteral("está anulado: a anulação é definitiva.");
const QString kMotivo = QStringLiteral("só é anulado com o motivo registado no mesmo passo.");
const QString kMotivoGuardado = QStringLiteral("o motivo da anulação não pode ser alterado nem apagado.");
const QString kMarca = QStringLiteral("a marca de impressão só passa de não impresso (0) a impresso (1).");
const QString kReferencia = QStringLiteral("a referência interna só é escrita uma vez.");
const QString kLiquidado = QStringLiteral("a liquidação não pode exceder o valor do documento.");

// A mark that moves only one way: the condition (portable, on OLD and NEW of a signed row)
// under which the change is refused. %ultimo% is the id of the row this connection inserted
// last; exacto() compares text byte for byte.
struct Marca {
    QString tabela;
    const char* sufixo;
    QStringList colunas;
    QString quando;
    QString motivo;
};

const QStringList kValorCC = S({"ValorDebCC", "ValorCreCC"});
const QStringList kLiquidaCC = S({"PagoDebCC", "PagoCreCC", "PagPendDebCC", "PagPendCreCC", "DescDebCC", "DescCreCC"});

QString somaCC(const char* sufixo, bool valor)
{
    QStringList l;
    for (const QString& c : valor ? kValorCC : kLiquidaCC) l << QStringLiteral("COALESCE(NEW.%1%2, 0)").arg(c, QLatin1String(sufixo));
    return u'(' + l.join(QStringLiteral(" + ")) + u')';
}

// Paid, pending and discounted together never beyond the entry's value, nor any of them alone
// beyond it either way; in the document's own currency too where it has a value in it.
QString liquidacaoExcede()
{
    QStringList partes;
    for (const char* md : {"", "Md"}) {
        const QString valor = somaCC(md, true);
        QStringList cada;
        for (const QString& c : kLiquidaCC) cada << QStringLiteral("ABS(COALESCE(NEW.%1%2, 0)) > %3").arg(c, QLatin1String(md), valor);
        QString p = QStringLiteral("ROUND(%1 - %2, 4) < 0 OR ").arg(valor, somaCC(md, false)) + cada.join(QStringLiteral(" OR "));
        if (*md) p = QStringLiteral("(%1 <> 0 AND (%2))").arg(valor, p);
        partes << p;
    }
    return partes.join(QStringLiteral(" OR "));
}

QStringList colunasLiquidacao()
{
    QStringList l;
    for (const char* md : {"", "Md"})
        for (const QString& c : kLiquidaCC) l << c + QLatin1String(md);
    return l;
}

const std::vector<Marca>& marcas()
{
    static const std::vector<Marca> m{
        // Annulled once and for good; closed from open; never back to open.
        {QStringLiteral("Documento"), "anl", {QStringLiteral("Facturado")},
         QStringLiteral("NEW.Facturado IS DISTINCT FROM OLD.Facturado AND COALESCE(OLD.Facturado, 0) = 2"), kAnulado},
        {QStringLiteral("Documento"), "est", {QStringLiteral("Facturado")},
         QStringLiteral("NEW.Facturado IS DISTINCT FROM OLD.Facturado AND COALESCE(NEW.Facturado, 0) NOT IN (1, 2)"), kAberto},
        // The annulment's own log row, with its reason, is the statement just before it on
        // the same connection (the state change writes it first).
        {QStringLiteral("Documento"), "mot", {QStringLiteral("Facturado")},
         QStringLiteral("NEW.Facturado = 2 AND COALESCE(OLD.Facturado, 0) <> 2 AND NOT EXISTS (SELECT 1 FROM InfoBase AS I WHERE I.IdST = %ultimo% "
                        "AND I.LocalST = 1 AND I.EstadoST = 2 AND I.IdRefST = NEW.IdDocumento AND length(trim(COALESCE(I.DescST, ''))) > 0)"),
         kMotivo},
        {QStringLiteral("Documento"), "imp", {QStringLiteral("PrintDoc")},
         QStringLiteral("NEW.PrintDoc IS DISTINCT FROM OLD.PrintDoc AND COALESCE(OLD.PrintDoc, 0) <> 0"), kImpresso},
        {QStringLiteral("Documento"), "mrc", {QStringLiteral("PrintDoc")},
         QStringLiteral("NEW.PrintDoc IS DISTINCT FROM OLD.PrintDoc AND COALESCE(OLD.PrintDoc, 0) = 0 AND NEW.PrintDoc IS DISTINCT FROM 1"), kMarca},
        {QStringLiteral("Documento"), "ref", {QStringLiteral("RefIntDocumento")},
         QStringLiteral("exacto(NEW.RefIntDocumento) IS DISTINCT FROM exacto(OLD.RefIntDocumento) AND length(trim(COALESCE(OLD.RefIntDocumento, ''))) > 0"),
         kReferencia},
        {QStringLiteral("CCorrente"), "anl", {QStringLiteral("SituacaoCC")},
         QStringLiteral("NEW.SituacaoCC IS DISTINCT FROM OLD.SituacaoCC AND COALESCE(OLD.SituacaoCC, 0) = -2"), kAnulado},
        {QStringLiteral("CCorrente"), "imp", {QStringLiteral("PrintDoc")},
         QStringLiteral("NEW.PrintDoc IS DISTINCT FROM OLD.PrintDoc AND COALESCE(OLD.PrintDoc, 0) <> 0"), kImpresso},
        {QStringLiteral("CCorrente"), "mrc", {QStringLiteral("PrintDoc")},
         QStringLiteral("NEW.PrintDoc IS DISTINCT FROM OLD.PrintDoc AND COALESCE(OLD.PrintDoc, 0) = 0 AND NEW.PrintDoc IS DISTINCT FROM 1"), kMarca},
        {QStringLiteral("CCorrente"), "liq", colunasLiquidacao(), liquidacaoExcede(), kLiquidado},
    };
    return m;
}

// The marks of a table; the annulment's reason only where its log table is (a database made
// of a few tables for a test has none, and the engine would refuse every statement on it).
std::vector<const Marca*> marcasDe(Connection& cn, const TabelaAssinada& t)
{
    std::vector<const Marca*> out;
    for (const Marca& m : marcas())
        if (m.tabela == t.tabela && (qstrcmp(m.sufixo, "mot") != 0 || cn.TableExists(QStringLiteral("InfoBase")))) out.push_back(&m);
    return out;
}

// The condition in the engine's words.
QString condicao(const Marca& m, bool sqlite)
{
    static const QRegularExpression exacto(QStringLiteral("exacto\\(([^)]*)\\)"));
    QString s = m.quando;
    s.replace(exacto, sqlite ? QStringLiteral("\\1 COLLATE BINARY") : QStringLiteral("CAST(\\1 AS text)"));
    s.replace(QStringLiteral("%ultimo%"), sqlite ? QStringLiteral("last_insert_rowid()") : QStringLiteral("ultimo"));
    if (sqlite) s.replace(QStringLiteral(" IS DISTINCT FROM "), QStringLiteral(" IS NOT "));
    return s;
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
        for (const Marca* m : marcasDe(cn, t)) {
            QStringList de;
            for (const QString& c : m->colunas) de << u'"' + c + u'"';
            out.push_back({nomeTrigger(t, m->sufixo), cria.arg(nomeTrigger(t, m->sufixo), QStringLiteral("UPDATE OF ") + de.join(QStringLiteral(", ")), t.tabela)
                                                          + assinado + QStringLiteral(" AND (") + condicao(*m, true) + u')' + raiseSqlite(t, m->motivo)});
        }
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
QString corpoPg(Connection& cn, const TabelaAssinada& t)
{
    const QString alterou = QStringLiteral("(to_jsonb(NEW) - %1) IS DISTINCT FROM (to_jsonb(OLD) - %1)").arg(listaPg(t));
    if (!ehLinhas(t)) {
        QString s = QStringLiteral("\nDECLARE ultimo bigint;\nBEGIN\n  IF NOT (%1) THEN\n    IF TG_OP = 'DELETE' THEN RETURN OLD; END IF;\n    RETURN NEW;\n  END IF;\n")
                        .arg(assinadoPg(QStringLiteral("OLD")));
        const QString numero = QStringLiteral("OLD.%1::text").arg(kNumero.toLower());
        s += QStringLiteral("  IF TG_OP = 'DELETE' THEN ") + raisePg(numero, kAlterar) + QStringLiteral("END IF;\n");
        if (t.tabela == u"Documento")
            s += QStringLiteral("  IF NEW.facturado IS DISTINCT FROM OLD.facturado THEN\n    BEGIN ultimo := lastval(); EXCEPTION WHEN OTHERS THEN ultimo := NULL; END;\n  END IF;\n");
        for (const Marca* m : marcasDe(cn, t))
            s += QStringLiteral("  IF ") + condicao(*m, false) + QStringLiteral(" THEN ") + raisePg(numero, m->motivo) + QStringLiteral("END IF;\n");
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

// The annulment's reason of a signed document stays as it was written: its log row
// (InfoBase, the documents' place 1, state 2) is neither changed nor deleted.
const QString kInfo = QStringLiteral("InfoBase");
QString motivoDeAnulado(const QString& d)
{
    return QStringLiteral("OLD.LocalST = 1 AND OLD.EstadoST = 2 AND EXISTS (SELECT 1 FROM Documento AS %1 WHERE %1.IdDocumento = OLD.IdRefST AND %1.Facturado = 2 AND ")
        .arg(d);
}

std::vector<std::pair<QString, QString>> triggersInfoSqlite()
{
    std::vector<std::pair<QString, QString>> out;
    const QString quando = motivoDeAnulado(QStringLiteral("D")) + assinadoSqlite(QStringLiteral("D")) + u')';
    for (const auto& [s, op] : {std::pair{"alt", "UPDATE"}, {"apg", "DELETE"}}) {
        const QString nome = QStringLiteral("kv_assinado_infobase_") + QLatin1String(s);
        out.push_back({nome, QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON \"InfoBase\" FOR EACH ROW WHEN %3 BEGIN SELECT RAISE(ABORT, 'Documento assinado: %4'); END")
                                 .arg(nome, QLatin1String(op), quando, kMotivoGuardado)});
    }
    return out;
}

QString corpoInfoPg()
{
    return QStringLiteral("\nDECLARE n text;\nBEGIN\n  SELECT D.%1::text INTO n FROM documento AS D WHERE %2;\n  IF FOUND THEN %3END IF;\n"
                          "  IF TG_OP = 'DELETE' THEN RETURN OLD; END IF;\n  RETURN NEW;\nEND\n")
        .arg(kNumero.toLower(),
             QString(motivoDeAnulado(QStringLiteral("X")) + assinadoPg(QStringLiteral("X")) + QStringLiteral(") AND D.iddocumento = OLD.idrefst")),
             raisePg(QStringLiteral("n"), kMotivoGuardado));
}

bool corre(Connection& cn, const QString& sql, QString* erro);

// One PostgreSQL trigger and its function, made again only when either is not as built.
bool instalaPg(Connection& cn, const QString& nome, const QString& corpo, const QString& tabela, const QString& quando, QString* erro)
{
    {
        const bool igual = cn.Scalar(QStringLiteral("SELECT prosrc FROM pg_proc WHERE proname = ? AND pronamespace = current_schema()::regnamespace"),
                                     {nome}).toString() == corpo
                        && cn.Scalar(QStringLiteral("SELECT 1 FROM pg_trigger WHERE tgname = ? AND tgrelid = to_regclass(?)"),
                                     {nome, tabela}).isValid();
        if (igual) return true;
    }
    return corre(cn, QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $kv$%2$kv$").arg(nome, corpo), erro)
        && corre(cn, QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(nome, tabela), erro)
        && corre(cn, QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1()").arg(nome, quando, tabela), erro);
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
            auto triggers = triggersSqlite(cn, t);
            if (t.tabela == u"Documento" && cn.TableExists(kInfo))
                for (auto& p : triggersInfoSqlite()) triggers.push_back(std::move(p));
            for (const auto& [nome, sql] : triggers) {
                if (cn.Scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = ?"), {nome}).toString() == sql) continue;
                if (!corre(cn, QStringLiteral("DROP TRIGGER IF EXISTS ") + nome, erro) || !corre(cn, sql, erro)) return false;
            }
            continue;
        }
        if (t.tabela == u"Documento" && cn.TableExists(kInfo) && !instalaPg(cn, QStringLiteral("kv_assinado_infobase"), corpoInfoPg(), kInfo.toLower(), QStringLiteral("UPDATE OR DELETE"), erro))
            return false;
        if (!instalaPg(cn, nomeTrigger(t, nullptr), corpoPg(cn, t), t.tabela.toLower(),
                       ehLinhas(t) ? QStringLiteral("INSERT OR UPDATE OR DELETE") : QStringLiteral("UPDATE OR DELETE"), erro))
            return false;
    }
    return true;
}


bool removeProteccaoAssinados(Connection& cn, QString* erro)
{
    for (const TabelaAssinada& t : tabelasAssinadas()) {
        if (cn.engine() == Engine::SQLite) {
            for (const char* s : {"alt", "apg", "ins", "est", "imp", "anl", "mot", "mrc", "ref", "liq"})
                if (!corre(cn, QStringLiteral("DROP TRIGGER IF EXISTS ") + nomeTrigger(t, s), erro)) return false;
        } else if (cn.TableExists(t.tabela)
                   && !corre(cn, QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(nomeTrigger(t, nullptr), t.tabela.toLower()), erro)) {
            return false;
        }
    }
    if (cn.engine() == Engine::SQLite) {
        for (const auto& [nome, sql] : triggersInfoSqlite())
            if (!corre(cn, QStringLiteral("DROP TRIGGER IF EXISTS ") + nome, erro)) return false;
    } else if (cn.TableExists(kInfo) && !corre(cn, QStringLiteral("DROP TRIGGER IF EXISTS kv_assinado_infobase ON infobase"), erro)) {
        return false;
    }
    return true;
}

namespace {
const QRegularExpression& padraoRecusa()
{
    static const QRegularExpression re([] {
        QStringList motivos;
        for (const QString& m : {kAlterar, kAberto, kLinhas, kImpresso, kAnulado, kMotivo, kMotivoGuardado, kMarca, kReferencia, kLiquidado})
            motivos << QRegularExpression::escape(m);
        return QStringLiteral("Documento (.*?) ?assinado: (%1)").arg(motivos.join(u'|'));
    }());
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

QString marcaImpresso() { return QStringLiteral("PrintDoc = CASE WHEN COALESCE(PrintDoc, 0) = 0 THEN 1 ELSE PrintDoc END"); }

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
