#include "db/DocumentosAssinados.h"

#include "db/Connection.h"
#include "db/ConnectionString.h"
#include "db/DireitosOperadores.h"
#include "db/Recordset.h"
#include "db/TipoFalha.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>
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
// A copy from another database: a document already signed enters only after its series' last.
const QString kSerie = QStringLiteral("só pode entrar já assinado a seguir ao último da sua série.");
// The marks that still change, each only the one way the program moves it.
const QString kAnulado = QStringLiteral("está anulado: a anulação é definitiva.");
const QString kMotivo = QStringLiteral("só é anulado com o motivo registado no mesmo passo.");
const QString kMotivoGuardado = QStringLiteral("o motivo da anulação não pode ser alterado nem apagado.");
const QString kMarca = QStringLiteral("a marca de impressão só passa de não impresso (0) a impresso (1).");
const QString kReferencia = QStringLiteral("a referência interna só é escrita uma vez.");
const QString kLiquidado = QStringLiteral("a liquidação não pode exceder o valor do documento.");
// PostgreSQL: a signed document's annulment is the program's, with its reversals.
const QString kEstornos = QStringLiteral("só é anulado pela anulação do programa, depois dos seus estornos.");
// Its stock, account and till rows (PostgreSQL's kv_estornos says the same).
const QString kMovimentos = QStringLiteral("os seus movimentos só são estornados pela anulação do programa.");


QStringList S(std::initializer_list<const char*> l)
{
    QStringList out;
    for (const char* c : l) out << QString::fromLatin1(c);
    return out;
}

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
        // Its reason logged just before, as a sales document's (the entries' place 2, state -2).
        {QStringLiteral("CCorrente"), "mot", {QStringLiteral("SituacaoCC")},
         QStringLiteral("NEW.SituacaoCC = -2 AND COALESCE(OLD.SituacaoCC, 0) <> -2 AND NOT EXISTS (SELECT 1 FROM InfoBase AS I WHERE I.IdST = %ultimo% "
                        "AND I.LocalST = 2 AND I.EstadoST = -2 AND I.IdRefST = NEW.IdCC AND length(trim(COALESCE(I.DescST, ''))) > 0)"),
         kMotivo},
        {QStringLiteral("CCorrente"), "imp", {QStringLiteral("PrintDoc")},
         QStringLiteral("NEW.PrintDoc IS DISTINCT FROM OLD.PrintDoc AND COALESCE(OLD.PrintDoc, 0) <> 0"), kImpresso},
        {QStringLiteral("CCorrente"), "mrc", {QStringLiteral("PrintDoc")},
         QStringLiteral("NEW.PrintDoc IS DISTINCT FROM OLD.PrintDoc AND COALESCE(OLD.PrintDoc, 0) = 0 AND NEW.PrintDoc IS DISTINCT FROM 1"), kMarca},
        {QStringLiteral("CCorrente"), "liq", colunasLiquidacao(), liquidacaoExcede(), kLiquidado},
    };
    return m;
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

QString assinadoSqlite(const QString& ref) { return sqlAssinado(Engine::SQLite, ref); }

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

// What the guard is made from: the guarded tables' columns and, on SQLite, the columns of each
// of their unique indexes, read in one query.
struct Catalogo {
    QHash<QString, QStringList> colunas;       // by table, lower-cased
    QHash<QString, QList<QStringList>> unicos; // SQLite
    bool ok = false;
    QString erro;
};

Catalogo leCatalogo(Connection& cn)
{
    Catalogo c;
    QStringList nomes;
    for (const TabelaAssinada& t : tabelasAssinadas()) nomes << u'\'' + t.tabela.toLower() + u'\'';
    // The annulment's log: its reason row is guarded too, and the annulment asks for it.
    nomes << QStringLiteral("'infobase'") << QStringLiteral("'tipodocumento'");
    // A signed document's stock, account and till rows.
    nomes << QStringLiteral("'movimento'") << QStringLiteral("'movimentocontab'");
    const QString lista = nomes.join(u',');
    const QString sql =
        cn.engine() == Engine::SQLite
            ? QStringLiteral("SELECT 0, lower(m.name), '', p.cid, p.name FROM sqlite_master AS m, pragma_table_info(m.name) AS p "
                             "WHERE m.type = 'table' AND lower(m.name) IN (%1) "
                             "UNION ALL SELECT 1, lower(m.name), i.name, x.seqno, x.name FROM sqlite_master AS m, pragma_index_list(m.name) AS i, "
                             "pragma_index_info(i.name) AS x WHERE m.type = 'table' AND lower(m.name) IN (%1) AND i.\"unique\" = 1 "
                             "ORDER BY 1, 2, 3, 4")
                  .arg(lista)
            : QStringLiteral("SELECT 0, c.relname::text, '', a.attnum, a.attname::text FROM pg_attribute AS a JOIN pg_class AS c ON c.oid = a.attrelid "
                             "WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind IN ('r', 'p') AND c.relname IN (%1) "
                             "AND a.attnum > 0 AND NOT a.attisdropped ORDER BY 1, 2, 3, 4")
                  .arg(lista);
    Recordset rs = cn.OpenRecordset(sql);
    if (!rs.ok()) {
        c.erro = rs.error();
        return c;
    }
    QString indice;
    bool expressao = false;
    const auto fechaIndice = [&](const QString& tabela) {
        // An index on an expression cannot be matched column by column: left out.
        if (expressao && !c.unicos[tabela].isEmpty()) c.unicos[tabela].removeLast();
        expressao = false;
    };
    QString tabelaIndice;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString tabela = rs.Text(1);
        if (rs.Value(0).toInt() == 0) {
            c.colunas[tabela] << rs.Text(4);
            continue;
        }
        if (rs.Text(2) != indice || tabela != tabelaIndice) {
            if (!tabelaIndice.isEmpty()) fechaIndice(tabelaIndice);
            indice = rs.Text(2);
            tabelaIndice = tabela;
            c.unicos[tabela].append(QStringList());
        }
        if (rs.Text(4).isEmpty()) expressao = true;
        else c.unicos[tabela].last() << rs.Text(4);
    }
    if (!tabelaIndice.isEmpty()) fechaIndice(tabelaIndice);
    c.ok = true;
    return c;
}

bool tem(const Catalogo& c, const QString& tabela, const QString& coluna)
{
    return c.colunas.value(tabela.toLower()).contains(coluna, Qt::CaseInsensitive);
}

bool guardada(const Catalogo& c, const TabelaAssinada& t)
{
    const TabelaAssinada& d = cabecalho(t);
    return c.colunas.contains(t.tabela.toLower()) && tem(c, d.tabela, kAssinatura) && tem(c, d.tabela, kNumero)
        && (!ehLinhas(t) || tem(c, t.tabela, t.ligacao));
}

// The marks of a table; the annulment's reason only where its log table is (a database made
// of a few tables for a test has none, and the engine would refuse every statement on it).
std::vector<const Marca*> marcasDe(const Catalogo& cat, const TabelaAssinada& t)
{
    std::vector<const Marca*> out;
    for (const Marca& mc : marcas())
        if (mc.tabela == t.tabela && (qstrcmp(mc.sufixo, "mot") != 0 || cat.colunas.contains(QStringLiteral("infobase")))) out.push_back(&mc);
    return out;
}

// One trigger of the guard as it is made now (SQLite: its whole statement; PostgreSQL: its
// function's body, the events it fires on and pg_trigger.tgtype for them).
struct Peca {
    QString tabela;
    QString nome;
    QString sql;
    QString eventos = {};
    int tipo = 0;
};

// REPLACE deletes the row it collides with, on the key or on any unique index, without the
// delete triggers unless recursive_triggers is on (the sqlite3 shell leaves it off): a row
// of x colliding with NEW.
QString colideSqlite(const Catalogo& c, const TabelaAssinada& t, const QString& x)
{
    QStringList l{QStringLiteral("%1.\"%2\" = NEW.\"%2\"").arg(x, t.chave)};
    for (const QStringList& u : c.unicos.value(t.tabela.toLower())) {
        QStringList e;
        for (const QString& col : u) e << QStringLiteral("%1.\"%2\" = NEW.\"%2\"").arg(x, col);
        l << u'(' + e.join(QStringLiteral(" AND ")) + u')';
    }
    return u'(' + l.join(QStringLiteral(" OR ")) + u')';
}

QStringList colunasChave(const Catalogo& c, const TabelaAssinada& t)
{
    QStringList l{t.chave};
    for (const QStringList& u : c.unicos.value(t.tabela.toLower()))
        for (const QString& col : u)
            if (!l.contains(col, Qt::CaseInsensitive)) l << col;
    return l;
}

// The triggers of a table on SQLite, by name, from the columns and indexes it has now.
std::vector<Peca> triggersSqlite(const Catalogo& cat, const TabelaAssinada& t)
{
    std::vector<Peca> out;
    QStringList mudou;
    for (const QString& c : cat.colunas.value(t.tabela.toLower())) {
        if (t.alteraveis.contains(c, Qt::CaseInsensitive)) continue;
        // Compared byte for byte: an accent or a case changed is a change.
        mudou << QStringLiteral("NEW.\"%1\" IS NOT OLD.\"%1\" COLLATE BINARY").arg(c);
    }
    if (mudou.isEmpty()) return out;
    const auto poe = [&](const char* sufixo, const QString& sql) { out.push_back({t.tabela, nomeTrigger(t, sufixo), sql}); };
    const QString alterou = u'(' + mudou.join(QStringLiteral(" OR ")) + u')';
    const QString cria = QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON \"%3\" FOR EACH ROW WHEN ");
    // A row's key or unique columns moved onto another's.
    QStringList chave, moveu;
    for (const QString& c : colunasChave(cat, t)) {
        chave << u'"' + c + u'"';
        moveu << QStringLiteral("NEW.\"%1\" IS NOT OLD.\"%1\"").arg(c);
    }
    const QString porChave = QStringLiteral("UPDATE OF ") + chave.join(QStringLiteral(", "));
    const QString outra = QStringLiteral("(") + moveu.join(QStringLiteral(" OR ")) + QStringLiteral(") AND EXISTS (SELECT 1 FROM \"%1\" AS X WHERE X.rowid IS NOT OLD.rowid AND ")
                              .arg(t.tabela)
                        + colideSqlite(cat, t, QStringLiteral("X")) + QStringLiteral(" AND ");
    const QString tomada = QStringLiteral("EXISTS (SELECT 1 FROM \"%1\" AS X WHERE ").arg(t.tabela) + colideSqlite(cat, t, QStringLiteral("X")) + QStringLiteral(" AND ");
    if (!ehLinhas(t)) {
        const QString assinado = assinadoSqlite(QStringLiteral("OLD"));
        poe("alt", cria.arg(nomeTrigger(t, "alt"), QStringLiteral("UPDATE"), t.tabela) + assinado + QStringLiteral(" AND ") + alterou + raiseSqlite(t, kAlterar));
        poe("apg", cria.arg(nomeTrigger(t, "apg"), QStringLiteral("DELETE"), t.tabela) + assinado + raiseSqlite(t, kAlterar));
        for (const Marca* mc : marcasDe(cat, t)) {
            QStringList de;
            for (const QString& c : mc->colunas) de << u'"' + c + u'"';
            poe(mc->sufixo, cria.arg(nomeTrigger(t, mc->sufixo), QStringLiteral("UPDATE OF ") + de.join(QStringLiteral(", ")), t.tabela) + assinado
                                + QStringLiteral(" AND (") + condicao(*mc, true) + u')' + raiseSqlite(t, mc->motivo));
        }
        const QString x = assinadoSqlite(QStringLiteral("X")) + u')';
        poe("sub", cria.arg(nomeTrigger(t, "sub"), QStringLiteral("INSERT"), t.tabela) + tomada + x + raiseSqlite(t, kAlterar));
        poe("chv", cria.arg(nomeTrigger(t, "chv"), porChave, t.tabela) + outra + x + raiseSqlite(t, kAlterar));
        // Already signed (a copy from another database): only at the end of its series.
        if (tem(cat, t.tabela, t.serie) && tem(cat, t.tabela, t.numero))
            poe("nov", cria.arg(nomeTrigger(t, "nov"), QStringLiteral("INSERT"), t.tabela) + assinadoSqlite(QStringLiteral("NEW"))
                           + QStringLiteral(" AND (NEW.\"%2\" IS NULL OR EXISTS (SELECT 1 FROM \"%1\" AS X WHERE X.\"%3\" IS NEW.\"%3\" AND X.\"%2\" >= NEW.\"%2\" AND ")
                                 .arg(t.tabela, t.numero, t.serie)
                           + assinadoSqlite(QStringLiteral("X")) + QStringLiteral("))") + raiseSqlite(t, kSerie));
        return out;
    }
    const QString antigo = documentoAssinadoSqlite(t, QStringLiteral("OLD.\"%1\"").arg(t.ligacao));
    const QString novo = documentoAssinadoSqlite(t, QStringLiteral("NEW.\"%1\"").arg(t.ligacao));
    poe("ins", cria.arg(nomeTrigger(t, "ins"), QStringLiteral("INSERT"), t.tabela) + novo + raiseSqlite(t, kLinhas));
    poe("alt", cria.arg(nomeTrigger(t, "alt"), QStringLiteral("UPDATE"), t.tabela) + QStringLiteral("(") + alterou + QStringLiteral(" AND ") + antigo
                   + QStringLiteral(") OR (NEW.\"%1\" IS NOT OLD.\"%1\" AND ").arg(t.ligacao) + novo + u')' + raiseSqlite(t, kLinhas));
    poe("apg", cria.arg(nomeTrigger(t, "apg"), QStringLiteral("DELETE"), t.tabela) + antigo + raiseSqlite(t, kLinhas));
    const QString x = documentoAssinadoSqlite(t, QStringLiteral("X.\"%1\"").arg(t.ligacao)) + u')';
    poe("sub", cria.arg(nomeTrigger(t, "sub"), QStringLiteral("INSERT"), t.tabela) + tomada + x + raiseSqlite(t, kLinhas));
    poe("chv", cria.arg(nomeTrigger(t, "chv"), porChave, t.tabela) + outra + x + raiseSqlite(t, kLinhas));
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

QString assinadoPg(const QString& ref) { return sqlAssinado(Engine::PostgreSQL, ref); }

// The function's body: the columns come from the row itself (every column but the listed
// ones), so a column added later is guarded without making the trigger again.
QString corpoPg(const Catalogo& cat, const TabelaAssinada& t)
{
    const QString alterou = QStringLiteral("(to_jsonb(NEW) - %1) IS DISTINCT FROM (to_jsonb(OLD) - %1)").arg(listaPg(t));
    if (!ehLinhas(t)) {
        QString s = QStringLiteral("\nDECLARE ultimo bigint; igual %2;\nBEGIN\n  IF NOT (%1) THEN\n    IF TG_OP = 'DELETE' THEN RETURN OLD; END IF;\n    RETURN NEW;\n  END IF;\n")
                        .arg(assinadoPg(QStringLiteral("OLD")), t.tabela.toLower());
        const QString numero = QStringLiteral("OLD.%1::text").arg(kNumero.toLower());
        s += QStringLiteral("  IF TG_OP = 'DELETE' THEN ") + raisePg(numero, kAlterar) + QStringLiteral("END IF;\n");
        if (t.tabela == u"Documento" || t.tabela == u"CCorrente")
            s += QStringLiteral("  IF NEW.%1 IS DISTINCT FROM OLD.%1 THEN\n    BEGIN ultimo := lastval(); EXCEPTION WHEN OTHERS THEN ultimo := NULL; END;\n  END IF;\n")
                     .arg(t.tabela == u"Documento" ? QStringLiteral("facturado") : QStringLiteral("situacaocc"));
        for (const Marca* mc : marcasDe(cat, t))
            s += QStringLiteral("  IF ") + condicao(*mc, false) + QStringLiteral(" THEN ") + raisePg(numero, mc->motivo) + QStringLiteral("END IF;\n");
        // The annulled state is written by the owner's function alone (kv_assinado_anula), which
        // takes it only once the stock and current account are reversed: no other statement.
        if (t.tabela == u"Documento")
            s += QStringLiteral("  IF NEW.facturado = 2 AND COALESCE(OLD.facturado, 0) <> 2 AND NOT pg_has_role(current_user, (SELECT c.relowner FROM pg_class AS c "
                                "WHERE c.oid = TG_RELID), 'MEMBER') THEN ")
                 + raisePg(numero, kEstornos) + QStringLiteral("END IF;\n");
        // The new row with the columns that may change put back as they were, then compared whole, byte for
        // byte (*<>, no collation, no setting of the session's in the way): every other column, one added
        // later included, exactly as stored. (Two jsonb copies of a row this wide cost a signed document's
        // print mark several times what its update costs.)
        s += QStringLiteral("  igual := NEW;\n");
        for (const QString& c : t.alteraveis)
            if (tem(cat, t.tabela, c)) s += QStringLiteral("  igual.%1 := OLD.%1;\n").arg(c.toLower());
        s += QStringLiteral("  IF igual *<> OLD THEN ") + raisePg(numero, kAlterar) + QStringLiteral("END IF;\n  RETURN NEW;\nEND\n");
        return s;
    }
    const TabelaAssinada& d = cabecalho(t);
    const QString procuraDoc = QStringLiteral("SELECT D.%1::text INTO n FROM %2 AS D WHERE D.%3 = %4.%5 AND %6;\n")
                                   .arg(kNumero.toLower(), d.tabela.toLower(), d.chave.toLower(), QStringLiteral("%1"), t.ligacao.toLower(),
                                        assinadoPg(QStringLiteral("D")));
    QString s = QStringLiteral("\nDECLARE n text;\nBEGIN\n  IF TG_OP = 'DELETE' OR ") + alterou + QStringLiteral(" THEN\n    ")
                + procuraDoc.arg(QStringLiteral("OLD")) + QStringLiteral("    IF FOUND THEN ") + raisePg(QStringLiteral("n"), kLinhas)
                + QStringLiteral("END IF;\n  END IF;\n  IF TG_OP = 'DELETE' THEN RETURN OLD; END IF;\n");
    s += QStringLiteral("  IF NEW.%1 IS DISTINCT FROM OLD.%1 THEN\n    ").arg(t.ligacao.toLower()) + procuraDoc.arg(QStringLiteral("NEW"))
         + QStringLiteral("    IF FOUND THEN ") + raisePg(QStringLiteral("n"), kLinhas) + QStringLiteral("END IF;\n  END IF;\n  RETURN NEW;\nEND\n");
    return s;
}

// New lines are looked at once a statement, all together (the statement's new rows, novas):
// a sale's ten lines cost one look-up of their document, not ten calls of the row's trigger.
// Run after the statement's rows are in, it also sees a document the same statement signed.
// Each document by its key: a plan joining the new rows to the documents, kept by the session
// from when the table was small, would read every document.
QString corpoLinhasNovasPg(const TabelaAssinada& t)
{
    const TabelaAssinada& d = cabecalho(t);
    return QStringLiteral("\nDECLARE n text; doc bigint;\nBEGIN\n  FOR doc IN SELECT DISTINCT N.%4 FROM novas AS N WHERE N.%4 IS NOT NULL LOOP\n"
                          "    SELECT D.%1::text INTO n FROM %2 AS D WHERE D.%3 = doc AND %5;\n    IF FOUND THEN ")
               .arg(kNumero.toLower(), d.tabela.toLower(), d.chave.toLower(), t.ligacao.toLower(), assinadoPg(QStringLiteral("D")))
         + raisePg(QStringLiteral("n"), kLinhas) + QStringLiteral("END IF;\n  END LOOP;\n  RETURN NULL;\nEND\n");
}

// A document arriving already signed (a copy from another database) only at the end of its
// series, as the program itself would have signed it next.
// The series' highest signed number, compared with = on the series: the index of series and
// number read backwards from the series' end, whatever the size of the series. (Asked as an
// EXISTS of the rows from the new number on, the plan a session keeps for the trigger took a
// scan of the series, expecting to meet such a row early and meeting none.) A row without
// series is compared with the rows without one.
QString corpoNovoPg(const TabelaAssinada& t)
{
    const QString ultimo = QStringLiteral("(SELECT max(X.%3) FROM %1 AS X WHERE %2 AND %4) >= NEW.%3")
                               .arg(t.tabela.toLower(), QStringLiteral("%1"), t.numero.toLower(), assinadoPg(QStringLiteral("X")));
    const QString serie = t.serie.toLower();
    return QStringLiteral("\nBEGIN\n  IF NOT (%1) THEN RETURN NEW; END IF;\n  IF NEW.%2 IS NULL OR (NEW.%3 IS NULL AND %4) OR (NEW.%3 IS NOT NULL AND %5) THEN\n    ")
               .arg(assinadoPg(QStringLiteral("NEW")), t.numero.toLower(), serie, ultimo.arg(QStringLiteral("X.%1 IS NULL").arg(serie)),
                    ultimo.arg(QStringLiteral("X.%1 = NEW.%1").arg(serie)))
         + raisePg(QStringLiteral("NEW.%1::text").arg(kNumero.toLower()), kSerie) + QStringLiteral("\n  END IF;\n  RETURN NEW;\nEND\n");
}

// The annulment's reason of a signed document stays as it was written: its log row
// (InfoBase, the documents' place 1, state 2) is neither changed nor deleted.
const QString kInfo = QStringLiteral("InfoBase");
QString motivoDeAnulado(const QString& d)
{
    return QStringLiteral("OLD.LocalST = 1 AND OLD.EstadoST = 2 AND EXISTS (SELECT 1 FROM Documento AS %1 WHERE %1.IdDocumento = OLD.IdRefST AND %1.Facturado = 2 AND ")
        .arg(d);
}

std::vector<Peca> triggersInfoSqlite()
{
    std::vector<Peca> out;
    const QString quando = motivoDeAnulado(QStringLiteral("D")) + assinadoSqlite(QStringLiteral("D")) + u')';
    for (const auto& [s, op] : {std::pair{"alt", "UPDATE"}, {"apg", "DELETE"}}) {
        const QString nome = QStringLiteral("kv_assinado_infobase_") + QLatin1String(s);
        out.push_back({kInfo, nome, QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON \"InfoBase\" FOR EACH ROW WHEN %3 BEGIN SELECT RAISE(ABORT, 'Documento assinado: %4'); END")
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

// pg_trigger.tgtype: for each row, before, and the events (without the first two: after the
// statement, its new rows as the table novas).
constexpr int kLinha = 1, kAntes = 2, kInsert = 4, kDelete = 8, kUpdate = 16;

QString criaTriggerPg(const Peca& p)
{
    const QString forma = (p.tipo & kLinha) ? QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1()")
                                            : QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 REFERENCING NEW TABLE AS novas FOR EACH STATEMENT EXECUTE FUNCTION %1()");
    return forma.arg(p.nome, p.eventos, p.tabela.toLower());
}

std::vector<Peca> funcoesPg(const Catalogo& cat, const TabelaAssinada& t)
{
    std::vector<Peca> out;
    if (ehLinhas(t)) {
        out.push_back({t.tabela, nomeTrigger(t, nullptr), corpoPg(cat, t), QStringLiteral("UPDATE OR DELETE"), kLinha | kAntes | kDelete | kUpdate});
        out.push_back({t.tabela, nomeTrigger(t, "nov"), corpoLinhasNovasPg(t), QStringLiteral("INSERT"), kInsert});
        return out;
    }
    out.push_back({t.tabela, nomeTrigger(t, nullptr), corpoPg(cat, t), QStringLiteral("UPDATE OR DELETE"), kLinha | kAntes | kDelete | kUpdate});
    if (t.tabela == u"Documento" && cat.colunas.contains(QStringLiteral("infobase")))
        out.push_back({kInfo, QStringLiteral("kv_assinado_infobase"), corpoInfoPg(), QStringLiteral("UPDATE OR DELETE"), kLinha | kAntes | kDelete | kUpdate});
    if (tem(cat, t.tabela, t.serie) && tem(cat, t.tabela, t.numero))
        out.push_back({t.tabela, nomeTrigger(t, "nov"), corpoNovoPg(t), QStringLiteral("INSERT"), kLinha | kAntes | kInsert});
    return out;
}

// ------------------------------------------------------------------------- series

// A series' counter and state: a number once issued is never issued again, so the counter
// never goes back (NULL is 0), a series closed by a restore that lost its printed documents
// stays closed, and a series that has issued a number or is closed is never deleted (made
// again, it would start from nothing) nor renamed (its documents and the register's rows
// were signed under its name). The program only ever raises the counter, deletes no series
// and names one only before it numbers.
const QString kSeries = QStringLiteral("TipoDocumento");
// The state a closed series keeps (the restore's).
constexpr int kSerieFechada = 9;

bool guardaSeries(const Catalogo& cat)
{
    for (const char* c : {"CodTipoDoc", "SerieTipoDoc", "NumUltDoc", "StSerieTipoDoc"})
        if (!tem(cat, kSeries, QString::fromLatin1(c))) return false;
    return true;
}

// SQLite's RAISE takes a fixed text: the series is not named there.
const QString kRecuaSqlite = QStringLiteral("Numeração da série não pode recuar.");
const QString kFechadaSqlite = QStringLiteral("Série fechada: não pode ser reaberta.");
const QString kApagaSqlite = QStringLiteral("Série já numerou documentos: não pode ser apagada.");
const QString kNomeSqlite = QStringLiteral("Série já numerou documentos: o seu código e o seu nome não mudam (crie uma série nova).");
// %1: the row the series was (OLD, or the row a REPLACE takes away).
const QString kRenomeia = QStringLiteral("(COALESCE(%1.\"NumUltDoc\", 0) > 0 OR %1.\"StSerieTipoDoc\" = %2) AND (trim(COALESCE(NEW.\"CodTipoDoc\", '')) "
                                         "IS NOT trim(COALESCE(%1.\"CodTipoDoc\", '')) COLLATE BINARY OR trim(COALESCE(NEW.\"SerieTipoDoc\", '')) IS NOT "
                                         "trim(COALESCE(%1.\"SerieTipoDoc\", '')) COLLATE BINARY)");

std::vector<Peca> triggersSeriesSqlite(const Catalogo& cat)
{
    std::vector<Peca> out;
    const QString cria = QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE OF \"%2\" ON \"TipoDocumento\" FOR EACH ROW WHEN %3 BEGIN SELECT RAISE(ABORT, '%4'); END");
    const QString num = QStringLiteral("kv_assinado_tipodocumento_num"), fch = QStringLiteral("kv_assinado_tipodocumento_fch");
    const QString recua = QStringLiteral("COALESCE(NEW.\"NumUltDoc\", 0) < COALESCE(%1.\"NumUltDoc\", 0)");
    const QString n = QString::number(kSerieFechada);
    const QString reabre = QStringLiteral("%1.\"StSerieTipoDoc\" = ") + n + QStringLiteral(" AND NEW.\"StSerieTipoDoc\" IS NOT ") + n;
    out.push_back({kSeries, num, cria.arg(num, QStringLiteral("NumUltDoc"), recua.arg(QStringLiteral("OLD")), kRecuaSqlite)});
    out.push_back({kSeries, fch, cria.arg(fch, QStringLiteral("StSerieTipoDoc"), reabre.arg(QStringLiteral("OLD")), kFechadaSqlite)});
    const QString del = QStringLiteral("kv_assinado_tipodocumento_del");
    out.push_back({kSeries, del, QStringLiteral("CREATE TRIGGER %1 BEFORE DELETE ON \"TipoDocumento\" FOR EACH ROW WHEN COALESCE(OLD.\"NumUltDoc\", 0) > 0 OR OLD.\"StSerieTipoDoc\" = %2 BEGIN SELECT RAISE(ABORT, '%3'); END")
                                     .arg(del, n, kApagaSqlite)});
    const QString nom = QStringLiteral("kv_assinado_tipodocumento_nom");
    out.push_back({kSeries, nom, QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE OF \"CodTipoDoc\", \"SerieTipoDoc\" ON \"TipoDocumento\" FOR EACH ROW WHEN %2 "
                                                "BEGIN SELECT RAISE(ABORT, '%3'); END")
                                     .arg(nom, kRenomeia.arg(QStringLiteral("OLD"), n), kNomeSqlite)});
    // REPLACE, or a key moved onto another series', takes the row it collides with away
    // without a delete: the row that takes its place keeps its counter and its state.
    static const TabelaAssinada serie{kSeries, QStringLiteral("IdTipoDoc"), {}, {}, {}};
    const auto outra = [&](const QString& cond, const QString& quando) {
        const QString teste = cond == u"recua" ? recua.arg(QStringLiteral("X")) : cond == u"nome" ? kRenomeia.arg(QStringLiteral("X"), n) : reabre.arg(QStringLiteral("X"));
        return QStringLiteral("SELECT RAISE(ABORT, '%1') WHERE EXISTS (SELECT 1 FROM \"TipoDocumento\" AS X WHERE %2 AND %3 AND (%4)); ")
            .arg(cond == u"recua" ? kRecuaSqlite : cond == u"nome" ? kNomeSqlite : kFechadaSqlite, quando, colideSqlite(cat, serie, QStringLiteral("X")), teste);
    };
    const QString sub = QStringLiteral("kv_assinado_tipodocumento_sub"), chv = QStringLiteral("kv_assinado_tipodocumento_chv");
    QStringList chave, moveu;
    for (const QString& c : colunasChave(cat, serie)) {
        chave << u'"' + c + u'"';
        moveu << QStringLiteral("NEW.\"%1\" IS NOT OLD.\"%1\"").arg(c);
    }
    out.push_back({kSeries, sub, QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON \"TipoDocumento\" FOR EACH ROW BEGIN ").arg(sub)
                                     + outra(QStringLiteral("recua"), QStringLiteral("1")) + outra(QStringLiteral("fecha"), QStringLiteral("1"))
                                     + outra(QStringLiteral("nome"), QStringLiteral("1")) + QStringLiteral("END")});
    out.push_back({kSeries, chv, QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE OF %2 ON \"TipoDocumento\" FOR EACH ROW WHEN %3 BEGIN ")
                                     .arg(chv, chave.join(QStringLiteral(", ")), moveu.join(QStringLiteral(" OR ")))
                                     + outra(QStringLiteral("recua"), QStringLiteral("X.rowid IS NOT OLD.rowid"))
                                     + outra(QStringLiteral("fecha"), QStringLiteral("X.rowid IS NOT OLD.rowid"))
                                     + outra(QStringLiteral("nome"), QStringLiteral("X.rowid IS NOT OLD.rowid")) + QStringLiteral("END")});
    return out;
}

QString corpoSeriesPg()
{
    return QStringLiteral("\nDECLARE s text;\nBEGIN\n"
                          "  s := btrim(COALESCE(OLD.codtipodoc::text, '')) || COALESCE(' ' || NULLIF(btrim(OLD.serietipodoc::text), ''), '');\n"
                          "  IF TG_OP = 'DELETE' THEN\n"
                          "    IF COALESCE(OLD.numultdoc, 0) > 0 OR OLD.stserietipodoc = %1 THEN\n"
                          "      RAISE EXCEPTION USING MESSAGE = 'Série ' || s || ' já numerou documentos: não pode ser apagada.';\n"
                          "    END IF;\n    RETURN OLD;\n  END IF;\n"
                          "  IF COALESCE(NEW.numultdoc, 0) < COALESCE(OLD.numultdoc, 0) THEN\n"
                          "    RAISE EXCEPTION USING MESSAGE = 'Numeração da série ' || s || ' não pode recuar (último número ' || OLD.numultdoc || ').';\n"
                          "  END IF;\n"
                          "  IF OLD.stserietipodoc = %1 AND NEW.stserietipodoc IS DISTINCT FROM %1 THEN\n"
                          "    RAISE EXCEPTION USING MESSAGE = 'Série ' || s || ' fechada: não pode ser reaberta.';\n"
                          "  END IF;\n"
                          "  IF (COALESCE(OLD.numultdoc, 0) > 0 OR OLD.stserietipodoc = %1)\n"
                          "     AND (btrim(COALESCE(NEW.codtipodoc::text, '')) IS DISTINCT FROM btrim(COALESCE(OLD.codtipodoc::text, ''))\n"
                          "          OR btrim(COALESCE(NEW.serietipodoc::text, '')) IS DISTINCT FROM btrim(COALESCE(OLD.serietipodoc::text, ''))) THEN\n"
                          "    RAISE EXCEPTION USING MESSAGE = 'Série ' || s || ' já numerou documentos: o seu código e o seu nome não mudam (crie uma série nova).';\n"
                          "  END IF;\n  RETURN NEW;\nEND\n")
        .arg(kSerieFechada);
}

// A signed document's stock movements, current-account entries and till movements are never
// deleted nor changed in what they count (the columns PostgreSQL's kv_estornos guards): its
// annulment writes their reversals. So are a signed receipt's till movements and their
// reversals (tied to it as -IdCC).
std::vector<Peca> triggersMovimentosSqlite(const Catalogo& cat)
{
    struct Tabela {
        const char* nome;
        QStringList contadas;
        QString documentos; // the signed documents OLD belongs to, as a condition on D
    };
    const Tabela tabelas[] = {
        {"Movimento", S({"IdProduto", "QtInMov", "QtOutMov", "IdDocQtMov", "IdLinDocQtMov", "IdArmazemMov"}),
         QStringLiteral("D.\"IdDocumento\" IN (OLD.\"IdDocQtMov\", OLD.\"IdDocValMov\")")},
        {"CCorrente", S({"IdDocumento", "IdEntidade", "ValorDebCC", "ValorCreCC", "ValorDebCCMd", "ValorCreCCMd"}),
         QStringLiteral("D.\"IdDocumento\" = OLD.\"IdDocumento\"")},
        {"MovimentoContaB", S({"DebMovConta", "CreMovConta", "IdMovConta"}),
         QStringLiteral("(D.\"IdDocumento\" = OLD.\"IdDocTes\" OR D.\"IdDocumento\" IN (SELECT C.\"IdDocumento\" FROM \"CCorrente\" AS C "
                        "WHERE C.\"IdCC\" = OLD.\"IdMovCC\" AND C.\"IdDocumento\" <> 0))")},
    };
    std::vector<Peca> out;
    if (!cat.colunas.contains(QStringLiteral("documento"))) return out;
    for (const Tabela& t : tabelas) {
        const QString tabela = QString::fromLatin1(t.nome);
        bool existe = cat.colunas.contains(tabela.toLower());
        QStringList mudou;
        for (const QString& c : t.contadas) {
            existe = existe && tem(cat, tabela, c);
            mudou << QStringLiteral("NEW.\"%1\" IS NOT OLD.\"%1\"").arg(c);
        }
        if (!existe) continue;
        QString assinado = QStringLiteral("EXISTS (SELECT 1 FROM \"Documento\" AS D WHERE %1 AND %2)").arg(t.documentos, assinadoSqlite(QStringLiteral("D")));
        if (tabela == u"MovimentoContaB" && tem(cat, QStringLiteral("CCorrente"), kAssinatura))
            assinado = QStringLiteral("(%1 OR EXISTS (SELECT 1 FROM \"CCorrente\" AS R WHERE R.\"IdCC\" IN (OLD.\"IdMovCC\", -OLD.\"IdDocTes\") "
                                      "AND R.\"IdDocumento\" = 0 AND (%2%3)))")
                           .arg(assinado, assinadoSqlite(QStringLiteral("R")),
                                tem(cat, QStringLiteral("CCorrente"), QStringLiteral("ATCUD")) ? QStringLiteral(" OR length(trim(COALESCE(R.\"ATCUD\", ''))) > 0") : QString());
        const QString fim = QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'Documento assinado: %1'); END").arg(kMovimentos);
        const QString prefixo = QStringLiteral("kv_assinado_") + tabela.toLower() + QStringLiteral("_mov_");
        out.push_back({tabela, prefixo + QStringLiteral("apg"),
                       QStringLiteral("CREATE TRIGGER %1apg BEFORE DELETE ON \"%2\" FOR EACH ROW WHEN %3").arg(prefixo, tabela, assinado) + fim});
        out.push_back({tabela, prefixo + QStringLiteral("alt"),
                       QStringLiteral("CREATE TRIGGER %1alt BEFORE UPDATE ON \"%2\" FOR EACH ROW WHEN (%3) AND %4").arg(prefixo, tabela, mudou.join(QStringLiteral(" OR ")), assinado)
                           + fim});
    }
    return out;
}

// ------------------------------------------------------------------------- both

std::vector<Peca> esperadas(const Catalogo& cat, Engine e)
{
    std::vector<Peca> out;
    for (const TabelaAssinada& t : tabelasAssinadas()) {
        if (!guardada(cat, t)) continue;
        for (Peca& p : e == Engine::SQLite ? triggersSqlite(cat, t) : funcoesPg(cat, t)) out.push_back(std::move(p));
        if (e == Engine::SQLite && t.tabela == u"Documento" && cat.colunas.contains(QStringLiteral("infobase")))
            for (Peca& p : triggersInfoSqlite()) out.push_back(std::move(p));
    }
    if (e == Engine::SQLite && guardada(cat, tabelasAssinadas().front()))
        for (Peca& p : triggersMovimentosSqlite(cat)) out.push_back(std::move(p));
    if (guardaSeries(cat)) {
        if (e == Engine::SQLite)
            for (Peca& p : triggersSeriesSqlite(cat)) out.push_back(std::move(p));
        else
            out.push_back({kSeries, QStringLiteral("kv_assinado_tipodocumento"), corpoSeriesPg(), QStringLiteral("UPDATE OR DELETE"), kLinha | kAntes | kDelete | kUpdate});
    }
    return out;
}

// What the database holds of the guard, by trigger name: its table and its statement (SQLite)
// or its function's body, with whatever else of it can switch it off (PostgreSQL).
struct Existente {
    QString tabela;
    QString sql;
    bool activo = true;
    int tipo = 0;
    bool simples = true; // no WHEN condition nor column list, the function of its own name, its search path
};

bool leExistentes(Connection& cn, QHash<QString, Existente>& out, QString* erro)
{
    const bool sqlite = cn.engine() == Engine::SQLite;
    // The body's table names resolve in the company's schema only: a temporary table of
    // the same name is searched last.
    Recordset rs = cn.OpenRecordset(
        sqlite ? QStringLiteral("SELECT name, tbl_name, sql FROM sqlite_master WHERE type = 'trigger' AND substr(name, 1, 12) = 'kv_assinado_'")
               : QStringLiteral("SELECT t.tgname::text, c.relname::text, p.prosrc, t.tgenabled IN ('O', 'A'), t.tgtype::int, "
                                "t.tgqual IS NULL AND t.tgattr::text = '' AND p.proname = t.tgname AND p.pronamespace = c.relnamespace "
                                "AND COALESCE(array_to_string(p.proconfig, '|'), '') = 'search_path=' || quote_ident(current_schema()) || ', pg_temp' "
                                "AND (t.tgnewtable IS NULL) = (t.tgtype::int & 1 = 1) AND COALESCE(t.tgnewtable::text, 'novas') = 'novas' "
                                "FROM pg_trigger AS t JOIN pg_class AS c ON c.oid = t.tgrelid JOIN pg_proc AS p ON p.oid = t.tgfoid "
                                "WHERE c.relnamespace = current_schema()::regnamespace AND NOT t.tgisinternal AND substr(t.tgname, 1, 12) = 'kv_assinado_'"));
    if (!rs.ok()) {
        if (erro) *erro = rs.error();
        return false;
    }
    for (; !rs.Eof(); rs.MoveNext()) {
        Existente& e = out[rs.Text(0).toLower()];
        e.tabela = rs.Text(1);
        e.sql = rs.Text(2);
        if (sqlite) continue;
        e.activo = rs.Value(3).toBool();
        e.tipo = rs.Value(4).toInt();
        e.simples = rs.Value(5).toBool();
    }
    return true;
}

// Empty when the trigger is as made, else what differs.
QString falta(const Peca& p, const QHash<QString, Existente>& existentes)
{
    const auto i = existentes.constFind(p.nome.toLower());
    if (i == existentes.constEnd() || i->tabela.compare(p.tabela, Qt::CaseInsensitive) != 0) return QStringLiteral("apagado");
    if (!i->activo) return QStringLiteral("desactivado");
    if (i->sql != p.sql || i->tipo != p.tipo || !i->simples) return QStringLiteral("alterado");
    return {};
}

// A rule (PostgreSQL) on a guarded table rewrites the statements the guard's triggers see: the
// program's own writes then fail, or another statement runs in their place. None belongs there.
constexpr int kRegra = -1; // Peca::tipo of a rule found (its name quoted, to be dropped)
constexpr int kFuncao = -2; // Peca::tipo of the annulment's function (made again)
constexpr int kFuncaoAntiga = -3; // Peca::tipo of an older form of it (dropped; nome: its signature)

// The annulment of a signed document (PostgreSQL), the owner's: the program's annulment calls
// it once it has given back the counters the document's postings moved; it writes the
// reversals of the document's till, account and stock rows (sqlEstornosAssinado), the
// reason's log row (under the operator whose proof gave the leave, never one the caller
// names) and the state together, only under the leave an operator's proof gave this
// transaction (kv_assinado_autoriza), and once. Gives the rows changed (0: the state was not
// the one given or the document is annulled already, and nothing is written).
const QString kAnula = QStringLiteral("kv_assinado_anula");
const QString kAnulaArgs = QStringLiteral("bigint, integer, text, numeric");
QString corpoAnulaPg()
{
    const QString numero = QStringLiteral("(SELECT d.%1::text FROM documento AS d WHERE d.iddocumento = doc)").arg(kNumero.toLower());
    return QStringLiteral("\nDECLARE n integer; o text;\nBEGIN\n"
                          "  IF coalesce(btrim(motivo), '') = '' THEN ")
         + raisePg(numero, kMotivo)
         + QStringLiteral("END IF;\n"
                          "  IF NOT kv_assinado_permitido(doc) THEN\n    ")
         + raisePg(numero, kEstornos)
         + QStringLiteral("\n  END IF;\n"
                          "  SELECT a.operador INTO o FROM pg_temp.kv_anulacoes AS a WHERE a.documento = doc AND NOT a.recibo;\n"
                          "  PERFORM 1 FROM documento AS d WHERE d.iddocumento = doc AND d.facturado = anterior AND d.facturado <> 2 FOR UPDATE;\n"
                          "  IF NOT FOUND THEN RETURN 0; END IF;\n  ")
         + sqlEstornosAssinado(Engine::PostgreSQL, QStringLiteral("doc")).join(QStringLiteral(";\n  ")) + QStringLiteral(";\n  ")
         + sqlRazaoAnulacao(QStringLiteral("infobase"), 1, QStringLiteral("doc"), 2)
         + QStringLiteral("\n  UPDATE documento SET exportdoc = 0, facturado = 2 WHERE iddocumento = doc AND facturado = anterior;\n"
                          "  GET DIAGNOSTICS n = ROW_COUNT;\n  RETURN n;\nEND\n");
}

// The function as made now, and any other of its name (the older one without the reason) to drop.
bool funcaoAnulaPg(Connection& cn, std::vector<std::pair<Peca, QString>>& diferentes, QString* erro)
{
    if (cn.engine() != Engine::PostgreSQL) return true;
    Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT prosrc, prosecdef, oidvectortypes(proargtypes), oid::regprocedure::text FROM pg_proc "
                                                         "WHERE proname = '%1' AND pronamespace = current_schema()::regnamespace ORDER BY oid")
                                              .arg(kAnula));
    if (!rs.ok()) {
        if (erro) *erro = rs.error();
        return false;
    }
    const QString corpo = corpoAnulaPg();
    bool feita = false;
    for (; !rs.Eof(); rs.MoveNext()) {
        if (rs.Text(2) != kAnulaArgs) {
            diferentes.emplace_back(Peca{QStringLiteral("Documento"), rs.Text(3), {}, {}, kFuncaoAntiga}, QStringLiteral("antiga"));
            continue;
        }
        feita = true;
        if (rs.Text(0) != corpo || (rs.Text(1) != u"t" && rs.Text(1) != u"true" && rs.Text(1) != u"1"))
            diferentes.emplace_back(Peca{QStringLiteral("Documento"), kAnula, corpo, {}, kFuncao}, QStringLiteral("alterada"));
    }
    if (!feita) diferentes.emplace_back(Peca{QStringLiteral("Documento"), kAnula, corpo, {}, kFuncao}, QStringLiteral("apagada"));
    return true;
}

bool regrasPg(Connection& cn, std::vector<std::pair<Peca, QString>>& diferentes, QString* erro)
{
    if (cn.engine() != Engine::PostgreSQL) return true;
    QStringList nomes{QStringLiteral("'infobase'"), QStringLiteral("'tipodocumento'")};
    for (const TabelaAssinada& t : tabelasAssinadas()) nomes << u'\'' + t.tabela.toLower() + u'\'';
    Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT quote_ident(r.rulename::text), c.relname::text FROM pg_rewrite AS r JOIN pg_class AS c ON c.oid = r.ev_class "
                                                   "WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind IN ('r', 'p') AND c.relname IN (%1) "
                                                   "ORDER BY 2, 1")
                                        .arg(nomes.join(u',')));
    if (!rs.ok()) {
        if (erro) *erro = rs.error();
        return false;
    }
    for (; !rs.Eof(); rs.MoveNext())
        diferentes.emplace_back(Peca{rs.Text(1), rs.Text(0), {}, {}, kRegra}, QStringLiteral("regra sobre %1").arg(rs.Text(1)));
    return true;
}

// The guard's triggers that are not as they would be made now, each with what differs.
bool comparaGuarda(Connection& cn, std::vector<std::pair<Peca, QString>>& diferentes, QString* erro)
{
    const Catalogo cat = leCatalogo(cn);
    QHash<QString, Existente> existentes;
    if (!cat.ok) {
        if (erro) *erro = cat.erro;
        return false;
    }
    if (!leExistentes(cn, existentes, erro)) return false;
    for (Peca& p : esperadas(cat, cn.engine()))
        if (QString f = falta(p, existentes); !f.isEmpty()) diferentes.emplace_back(std::move(p), std::move(f));
    return regrasPg(cn, diferentes, erro) && funcaoAnulaPg(cn, diferentes, erro);
}

bool corre(Connection& cn, const QString& sql, QString* erro)
{
    if (cn.Execute(sql) >= 0) return true;
    if (erro) *erro = cn.lastError() + QStringLiteral(" [") + sql.left(200) + u']';
    return false;
}

bool guardada(Connection& cn, const TabelaAssinada& t) { return guardada(leCatalogo(cn), t); }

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
            "RefIntDocumento"}),
         QStringLiteral("IdTipoDoc"), QStringLiteral("NumDocumento")},
        // What later documents and stock posting consumed of a line, and its order-line link.
        {QStringLiteral("LinhaDocumento"), QStringLiteral("IdLinhaDoc"), QStringLiteral("Documento"), QStringLiteral("IdDocumento"),
         S({"ProcLinhaDoc", "QuantGastaLinhaDoc", "DtFimEncLinhaDoc", "LinProcOrigem", "JaMovStockLinhaDoc", "FoiResLinhaDoc", "IdLinOrigem"})},
        // Settlement (paid, pending, discounts, exchange differences, situation and date), the
        // commission paid, printed and exported marks.
        {QStringLiteral("CCorrente"), QStringLiteral("IdCC"), {}, {},
         S({"SituacaoCC", "DataPagCC", "PagoDebCC", "PagoCreCC", "PagPendDebCC", "PagPendCreCC", "PagoDebCCMd", "PagoCreCCMd", "PagPendDebCCMd",
            "PagPendCreCCMd", "DescDebCC", "DescCreCC", "DescDebCCMd", "DescCreCCMd", "DifCambDeb", "DifCambCre", "PagasComiCC", "PrintDoc",
            "DataPrintDoc", "ExportDoc"}),
         QStringLiteral("IdTipoDocCC"), QStringLiteral("NumDocCC")},
        {QStringLiteral("LinhaCCorrente"), QStringLiteral("IdLinhaCC"), QStringLiteral("CCorrente"), QStringLiteral("IdCC"), {}},
    };
    return t;
}

bool assinado(const QString& assinatura)
{
    // SQLite's trim and PostgreSQL's btrim take spaces only: so does this.
    for (const QChar c : assinatura)
        if (c != u' ') return true;
    return false;
}

QString sqlAssinado(Engine motor, const QString& linha)
{
    const QString de = linha.isEmpty() ? QString() : linha + u'.';
    if (motor == Engine::PostgreSQL) return QStringLiteral("btrim(COALESCE(%1%2::text, '')) <> ''").arg(de, kAssinatura.toLower());
    return QStringLiteral("length(trim(COALESCE(%1\"%2\", ''))) > 0").arg(de, kAssinatura);
}

QString sqlAssinado(const Connection& cn, const QString& linha) { return sqlAssinado(cn.engine(), linha); }

namespace {
// INSERT INTO tabela (every column) SELECT each one from row X, or what trocas gives for it.
QString copia(const QString& tabela, const QStringList& colunas, const QHash<QString, QString>& trocas, const QString& resto)
{
    QStringList valores;
    for (const QString& c : colunas) valores << trocas.value(c, QStringLiteral("X.") + c);
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 AS X %4").arg(tabela, colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")), resto);
}
QString negado(const QString& c) { return QStringLiteral("-X.") + c; }
} // namespace

namespace {
QString hojeSql(bool pg)
{
    return pg ? QStringLiteral("to_char(LOCALTIMESTAMP, 'YYYY-MM-DD')") : QStringLiteral("strftime('%Y-%m-%d', 'now', 'localtime')");
}

// The till's and the bank's reversal: each movement again, its amounts negated, dated the day
// of the annulment, tied to no current-account entry (the entry's copies still read what it
// was paid with from its own movements); proprias: what the reversal says of its own (its
// description, the document it is tied to...).
QString estornoTesouraria(const QString& tabela, const QString& hoje, const QHash<QString, QString>& proprias, const QString& resto)
{
    static const QStringList colunas = S({"IdMovConta", "IdTipoMovInterno", "NumDocInterno", "DescMovInterno", "Banco", "Balcao", "DtMovConta",
                                          "DtBaseMov", "DtVencInterno", "DtValorConta", "TipoEntMovConta", "IdEntidade", "DebMovConta", "CreMovConta",
                                          "ObsMovConta", "IDTIPOMOVBANCO", "DescMovBanco", "NEXTRCONTA", "DTCONSCONTA", "VerificadoMov", "ActualizadoMov",
                                          "BloqueadoMov", "IdMovAss", "IdMovRef", "IdMovCC", "IdCCusto", "IdCategoria", "PendenteMov", "StatusLetraMov",
                                          "IdLetra", "SituacaoMov", "IdSessao", "TotalMov", "TrocoMov", "FlagImpMov", "IdMovOld", "OriTesMov", "IdDocTes",
                                          "IdLinDocTes", "RefIntMov", "RefExtMov", "IdContaDest", "IdAssTesMov", "DtStLetraMov", "IntegradoMov",
                                          "TesourariaIntMov", "Registo", "ControloData", "ControloUser"});
    QHash<QString, QString> trocas{{QStringLiteral("DtMovConta"), hoje}, {QStringLiteral("DtValorConta"), hoje}, {QStringLiteral("ControloData"), hoje},
                                   {QStringLiteral("DebMovConta"), negado(QStringLiteral("DebMovConta"))},
                                   {QStringLiteral("CreMovConta"), negado(QStringLiteral("CreMovConta"))},
                                   {QStringLiteral("TotalMov"), negado(QStringLiteral("TotalMov"))},
                                   {QStringLiteral("TrocoMov"), negado(QStringLiteral("TrocoMov"))},
                                   {QStringLiteral("VerificadoMov"), QStringLiteral("0")}, {QStringLiteral("IdMovAss"), QStringLiteral("0")},
                                   {QStringLiteral("IdMovRef"), QStringLiteral("0")}, {QStringLiteral("IdMovCC"), QStringLiteral("0")},
                                   {QStringLiteral("StatusLetraMov"), QStringLiteral("0")}, {QStringLiteral("IdLetra"), QStringLiteral("0")},
                                   {QStringLiteral("IntegradoMov"), QStringLiteral("0")}, {QStringLiteral("TesourariaIntMov"), QStringLiteral("0")}};
    trocas.insert(proprias);
    return copia(tabela, colunas, trocas, resto);
}
} // namespace

QStringList sqlEstornosAssinado(Engine motor, const QString& doc)
{
    const QString hoje = hojeSql(motor == Engine::PostgreSQL);
    const QString numero = QStringLiteral("(SELECT COALESCE(NULLIF(TRIM(D.%1), ''), TRIM(D.TxtNumDocumento)) FROM Documento AS D WHERE D.IdDocumento = %2)")
                               .arg(kNumero, doc);
    const QString descricao = QStringLiteral("SUBSTR('Anulação ' || COALESCE(%1, ''), 1, 50)").arg(numero);
    const QString daVenda = QStringLiteral("(SELECT C.IdCC FROM CCorrente AS C WHERE C.IdDocumento = %1)").arg(doc);

    // The current account's: each entry again, its amounts negated, dated the annulment's day,
    // both annulled (no settlement offers either).
    QStringList conta = S({"IdTipoDocCC", "IdClasseCC", "DatEmiDocCC", "DatVencDocCC", "NumDocCC", "TxtNumDocCC", "IdEntidade", "TipoEntidadeCC",
                           "NomeEntidade", "RefInternaCC", "RefExternaCC", "IdVendedorCC", "CodPaisCC", "NCtrEntidade", "SituacaoCC", "NumeroMesCC",
                           "AnoMesCC", "TipoLancCC", "TipoMovCC", "IdDocumento", "MoraEntidade", "LocaEntidade", "CPostalEntidade", "ObsDocCC",
                           "ValorRetidoCC", "CodDocCC", "DescDocCC", "DataPagCC", "IdRef", "MoedaDocumento", "IdMoedaDocumento", "CambioDocumento",
                           "TotalComiCC", "IdTipoRetencaoCC", "IdCCustoCC", "MercCEECC", "CodIIvaCC", "DataDocCC", "IdSessao"});
    QHash<QString, QString> cTrocas{{QStringLiteral("DatEmiDocCC"), hoje}, {QStringLiteral("DatVencDocCC"), hoje}, {QStringLiteral("DataDocCC"), hoje},
                                    {QStringLiteral("SituacaoCC"), QStringLiteral("-2")}, {QStringLiteral("DescDocCC"), descricao},
                                    {QStringLiteral("ValorRetidoCC"), negado(QStringLiteral("ValorRetidoCC"))},
                                    {QStringLiteral("TotalComiCC"), negado(QStringLiteral("TotalComiCC"))}};
    for (const char* v : {"ValorDebCC", "ValorCreCC", "ValorDebCCMd", "ValorCreCCMd", "PagoDebCC", "PagoCreCC", "PagoDebCCMd", "PagoCreCCMd",
                          "PagPendDebCC", "PagPendCreCC", "PagPendDebCCMd", "PagPendCreCCMd", "DescDebCC", "DescCreCC", "DescDebCCMd", "DescCreCCMd",
                          "DifCambDeb", "DifCambCre"}) {
        conta << QString::fromLatin1(v);
        cTrocas.insert(QString::fromLatin1(v), negado(QString::fromLatin1(v)));
    }

    // The stock's: each movement of the document's lines again, its quantities (and the
    // values that are the document's) negated, dated the annulment's day.
    const QStringList stock = S({"IdProduto", "TipoEntMov", "IdEntidade", "DataMov", "TipoOpMov", "QtInMov", "QtOutMov", "PvPMov", "ValInMov",
                                 "ValOutMov", "IdDocQtMov", "IdDocValMov", "IdLinDocQtMov", "IdLinDocValMov", "CustoVendaMov", "IntCTBMov",
                                 "ControloUser", "ControloData", "Registo", "ActCVMov", "ProcMov", "IdArmazemMov", "PCOpMov", "IdProdPaiMov", "IdLote"});
    const QString doDoc = QStringLiteral("CASE WHEN X.IdDocValMov = %1 THEN %2 ELSE 0 END").arg(doc);
    const QHash<QString, QString> sTrocas{{QStringLiteral("DataMov"), hoje}, {QStringLiteral("ControloData"), hoje},
                                          {QStringLiteral("QtInMov"), negado(QStringLiteral("QtInMov"))},
                                          {QStringLiteral("QtOutMov"), negado(QStringLiteral("QtOutMov"))},
                                          {QStringLiteral("CustoVendaMov"), negado(QStringLiteral("CustoVendaMov"))},
                                          {QStringLiteral("ValInMov"), doDoc.arg(negado(QStringLiteral("ValInMov")))},
                                          {QStringLiteral("ValOutMov"), doDoc.arg(negado(QStringLiteral("ValOutMov")))},
                                          {QStringLiteral("IdDocValMov"), doDoc.arg(QStringLiteral("X.IdDocValMov"))},
                                          {QStringLiteral("IdLinDocValMov"), doDoc.arg(QStringLiteral("X.IdLinDocValMov"))},
                                          {QStringLiteral("IntCTBMov"), QStringLiteral("0")}};

    // The till's and the bank's, in the same account and session, tied to the document alone.
    const QHash<QString, QString> tTrocas{{QStringLiteral("DescMovInterno"), descricao}, {QStringLiteral("IdDocTes"), doc}};
    return {estornoTesouraria(QStringLiteral("MovimentoContaB"), hoje, tTrocas, QStringLiteral("WHERE X.IdMovCC IN %1 ORDER BY X.IdMovBanco").arg(daVenda)),
            copia(QStringLiteral("CCorrente"), conta, cTrocas, QStringLiteral("WHERE X.IdDocumento = %1 ORDER BY X.IdCC").arg(doc)),
            QStringLiteral("UPDATE CCorrente SET SituacaoCC = -2 WHERE IdDocumento = %1 AND SituacaoCC <> -2").arg(doc),
            copia(QStringLiteral("Movimento"), stock, sTrocas,
                  QStringLiteral("WHERE X.IdLinDocQtMov IN (SELECT L.IdLinhaDoc FROM LinhaDocumento AS L WHERE L.IdDocumento = %1) ORDER BY X.IdMov").arg(doc))};
}

QString sqlEstornoRecibo(Engine motor, const QString& cc, const QString& sessao, const QString& esquema)
{
    const QString de = esquema.isEmpty() ? QString() : esquema + u'.';
    const QString numero = QStringLiteral("(SELECT COALESCE(NULLIF(TRIM(C.%1), ''), TRIM(COALESCE(C.CodDocCC, '') || ' ' || COALESCE(C.TxtNumDocCC, ''))) "
                                          "FROM %2CCorrente AS C WHERE C.IdCC = %3)")
                               .arg(kNumero, de, cc);
    // A receipt has no sales document: its reversals name its entry negated, as the document
    // list names receipts.
    const QHash<QString, QString> proprias{{QStringLiteral("DescMovInterno"), QStringLiteral("SUBSTR('Anulação ' || COALESCE(%1, ''), 1, 50)").arg(numero)},
                                           {QStringLiteral("IdDocTes"), QStringLiteral("-(%1)").arg(cc)},
                                           {QStringLiteral("IdSessao"), QStringLiteral("COALESCE(NULLIF(%1, 0), X.IdSessao)").arg(sessao)}};
    return estornoTesouraria(de + QStringLiteral("MovimentoContaB"), hojeSql(motor == Engine::PostgreSQL), proprias,
                             QStringLiteral("WHERE X.IdMovCC = %1 ORDER BY X.IdMovBanco").arg(cc));
}

namespace {
bool instalaComTexto(Connection& cn, QString* erro)
{
    std::vector<std::pair<Peca, QString>> diferentes;
    if (!comparaGuarda(cn, diferentes, erro)) return false;
    QString esquema;
    for (const auto& [p, falta] : diferentes) {
        if (p.tipo == kRegra) {
            if (!corre(cn, QStringLiteral("DROP RULE IF EXISTS %1 ON %2").arg(p.nome, p.tabela), erro)) return false;
            continue;
        }
        if (p.tipo == kFuncaoAntiga) {
            if (!corre(cn, QStringLiteral("DROP FUNCTION IF EXISTS %1").arg(p.nome), erro)) return false;
            continue;
        }
        if (p.tipo == kFuncao) {
            // Executed by the company's sale group alone (the rights' pass grants it again).
            if (esquema.isEmpty()) esquema = cn.Scalar(QStringLiteral("SELECT quote_ident(current_schema())")).toString();
            const QString assinatura = QStringLiteral("%1(%2)").arg(p.nome, kAnulaArgs);
            const QString venda = papeisEmpresa(databaseName(cn.params())).venda;
            if (!corre(cn, QStringLiteral("CREATE OR REPLACE FUNCTION %1(doc bigint, anterior integer, motivo text, valor numeric) RETURNS integer "
                                          "LANGUAGE plpgsql SECURITY DEFINER SET search_path = %3, pg_temp AS $kv$%2$kv$")
                               .arg(p.nome, p.sql, esquema),
                       erro)
                || !corre(cn, QStringLiteral("REVOKE ALL ON FUNCTION %1 FROM PUBLIC").arg(assinatura), erro)
                || !corre(cn, QStringLiteral("DO $kv$ BEGIN IF to_regrole('%2') IS NOT NULL THEN GRANT EXECUTE ON FUNCTION %1 TO %3; END IF; END $kv$")
                                  .arg(assinatura, venda, venda),
                          erro))
                return false;
            continue;
        }
        if (cn.engine() == Engine::SQLite) {
            if (!corre(cn, QStringLiteral("DROP TRIGGER IF EXISTS ") + p.nome, erro) || !corre(cn, p.sql, erro)) return false;
            continue;
        }
        if (esquema.isEmpty()) esquema = cn.Scalar(QStringLiteral("SELECT quote_ident(current_schema())")).toString();
        if (!corre(cn, QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql SET search_path = %3, pg_temp AS $kv$%2$kv$")
                           .arg(p.nome, p.sql, esquema),
                   erro)
            || !corre(cn, QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(p.nome, p.tabela.toLower()), erro)
            || !corre(cn, criaTriggerPg(p), erro))
            return false;
    }
    return true;
}

bool removeComTexto(Connection& cn, QString* erro)
{
    for (const TabelaAssinada& t : tabelasAssinadas()) {
        if (cn.engine() == Engine::SQLite) {
            for (const char* s : {"alt", "apg", "ins", "est", "imp", "sub", "chv", "nov", "anl", "mot", "mrc", "ref", "liq"})
                if (!corre(cn, QStringLiteral("DROP TRIGGER IF EXISTS ") + nomeTrigger(t, s), erro)) return false;
        } else if (cn.TableExists(t.tabela)) {
            for (const char* s : {static_cast<const char*>(nullptr), "nov"})
                if (!corre(cn, QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(nomeTrigger(t, s), t.tabela.toLower()), erro)) return false;
        }
    }
    if (cn.engine() == Engine::SQLite) {
        for (const Peca& p : triggersInfoSqlite())
            if (!corre(cn, QStringLiteral("DROP TRIGGER IF EXISTS ") + p.nome, erro)) return false;
        for (const char* t : {"movimento", "ccorrente", "movimentocontab"})
            for (const char* s : {"apg", "alt"})
                if (!corre(cn, QStringLiteral("DROP TRIGGER IF EXISTS kv_assinado_%1_mov_%2").arg(QLatin1String(t), QLatin1String(s)), erro)) return false;
    } else if (cn.TableExists(kInfo) && !corre(cn, QStringLiteral("DROP TRIGGER IF EXISTS kv_assinado_infobase ON infobase"), erro)) {
        return false;
    }
    if (cn.engine() == Engine::SQLite) {
        for (const char* s : {"num", "fch", "del", "sub", "chv", "nom"})
            if (!corre(cn, QStringLiteral("DROP TRIGGER IF EXISTS kv_assinado_tipodocumento_") + QLatin1String(s), erro)) return false;
    } else if (cn.TableExists(kSeries) && !corre(cn, QStringLiteral("DROP TRIGGER IF EXISTS kv_assinado_tipodocumento ON tipodocumento"), erro)) {
        return false;
    }
    return true;
}

bool faltasComTexto(Connection& cn, QStringList& faltas, QString* erro)
{
    faltas.clear();
    std::vector<std::pair<Peca, QString>> diferentes;
    if (!comparaGuarda(cn, diferentes, erro)) return false;
    for (const auto& [p, falta] : diferentes) faltas << p.nome + QStringLiteral(": ") + falta;
    return true;
}
} // namespace

platform::Resultado instalaProteccaoAssinados(Connection& cn)
{
    QString erro;
    return instalaComTexto(cn, &erro) ? platform::Resultado{} : falhaDoPasso(cn, erro);
}

platform::Resultado removeProteccaoAssinados(Connection& cn)
{
    QString erro;
    return removeComTexto(cn, &erro) ? platform::Resultado{} : falhaDoPasso(cn, erro);
}

platform::ResultadoDe<QStringList> faltasProteccaoAssinados(Connection& cn)
{
    QStringList faltas;
    QString erro;
    if (!faltasComTexto(cn, faltas, &erro)) return falhaDoPasso(cn, erro);
    return faltas;
}

namespace {
struct Conferida {
    QString mensagem;
    bool suspensa = false;
};
QMutex g_suspensas;
QHash<QString, Conferida>& suspensas()
{
    static QHash<QString, Conferida> h;
    return h;
}

QString baseDe(const Connection& cn)
{
    const ConnectionParams& p = cn.params();
    return p.engine == Engine::SQLite ? QFileInfo(p.file).absoluteFilePath()
                                      : QStringLiteral("%1:%2/%3").arg(p.host).arg(p.port).arg(p.database);
}

void conferida(const Connection& cn, const QString& mensagem, bool suspensa)
{
    QMutexLocker l(&g_suspensas);
    if (mensagem.isEmpty()) suspensas().remove(baseDe(cn));
    else suspensas().insert(baseDe(cn), {mensagem, suspensa});
}

QString resumo(const QStringList& faltas)
{
    // The first two named; the log has them all.
    QString s = faltas.mid(0, 2).join(QStringLiteral(", "));
    if (faltas.size() > 2) s += QStringLiteral(" e mais %1").arg(faltas.size() - 2);
    return s;
}
} // namespace

EstadoProteccao confereProteccaoAssinados(Connection& cn, QString* mensagem)
{
    QStringList faltas;
    QString erro;
    const auto diz = [&](const QString& m) {
        if (mensagem) *mensagem = m;
    };
    diz({});
    if (faltasComTexto(cn, faltas, &erro) && faltas.isEmpty()) {
        conferida(cn, {}, false);
        return EstadoProteccao::Inteira;
    }
    if (faltas.isEmpty()) faltas << erro;
    qWarning("%s", qPrintable(QStringLiteral("Protecção dos documentos assinados incompleta: ") + faltas.join(QStringLiteral("; "))));
    // Put back where this connection may: inside one unit, confirmed by reading it again.
    if (!cn.ReadOnly) {
        Transaccao t(cn);
        QStringList depois;
        if (t.ok() && instalaComTexto(cn, &erro) && faltasComTexto(cn, depois, &erro) && depois.isEmpty() && t.Commit()) {
            const QString m = QStringLiteral("Protecção dos documentos assinados reposta (%1).").arg(resumo(faltas));
            qWarning("%s", qPrintable(m));
            conferida(cn, m, false);
            diz(m);
            return EstadoProteccao::Reposta;
        }
    }
    const QString m = QStringLiteral("Protecção dos documentos assinados incompleta (%1): nenhum documento será assinado até o dono da base de dados a repor.")
                          .arg(resumo(faltas));
    qWarning("%s", qPrintable(m + QStringLiteral(" ") + erro));
    conferida(cn, m, true);
    diz(m);
    return EstadoProteccao::Incompleta;
}

QString assinaturaSuspensa(const Connection& cn)
{
    QMutexLocker l(&g_suspensas);
    const Conferida c = suspensas().value(baseDe(cn));
    return c.suspensa ? c.mensagem : QString();
}

QString avisoProteccao(const Connection& cn)
{
    QMutexLocker l(&g_suspensas);
    return suspensas().value(baseDe(cn)).mensagem;
}

namespace {
const QRegularExpression& padraoRecusa()
{
    static const QRegularExpression re([] {
        QStringList motivos;
        for (const QString& mt : {kAlterar, kAberto, kLinhas, kImpresso, kSerie, kAnulado, kMotivo, kMotivoGuardado, kMarca, kReferencia, kLiquidado, kEstornos, kMovimentos})
            motivos << QRegularExpression::escape(mt);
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
    const QString assinado = sqlAssinado(cn, QStringLiteral("D"));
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

namespace {
// A whole row written (INSERT, REPLACE) or a key moved (UPDATE OR REPLACE ... SET key = n): the
// signed document it reached, by the key it names, else the number it carries; empty when
// the text is not read so simply.
QString numeroDoEscrito(Connection& cn, const QString& sql)
{
    static const QRegularExpression ins(QStringLiteral("^\\s*(?:INSERT\\s+OR\\s+\\w+|INSERT|REPLACE)\\s+INTO\\s+\"?(\\w+)\"?\\s*\\(([^)]*)\\)\\s*VALUES\\s*\\(([^)]*)\\)"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression upd(QStringLiteral("^\\s*UPDATE\\s+OR\\s+\\w+\\s+\"?(\\w+)\"?\\s+SET\\s+(.*)$"),
                                        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // Only a whole number is looked up: a failed look-up must not spoil the caller's unit.
    const auto linha = [&](const TabelaAssinada& t, const QString& v) {
        bool ok = false;
        const qlonglong n = v.trimmed().toLongLong(&ok);
        return ok ? numeroDaLinha(cn, t, n) : QString();
    };
    if (const QRegularExpressionMatch c = ins.match(sql); c.hasMatch()) {
        const TabelaAssinada* t = procura(c.captured(1));
        const QStringList cols = c.captured(2).split(u','), vals = c.captured(3).split(u',');
        if (!t || cols.size() != vals.size()) return {};
        const auto valor = [&](const QString& coluna) {
            for (int i = 0; i < cols.size(); ++i)
                if (QString(cols[i]).remove(u'"').trimmed().compare(coluna, Qt::CaseInsensitive) == 0) {
                    const QString v = vals[i].trimmed();
                    return v.size() >= 2 && v.startsWith(u'\'') && v.endsWith(u'\'') ? v.mid(1, v.size() - 2) : v;
                }
            return QString();
        };
        QString n = linha(*t, valor(t->chave));
        if (n.isEmpty() && ehLinhas(*t)) n = linha(cabecalho(*t), valor(t->ligacao));
        if (n.isEmpty() && !ehLinhas(*t)) n = valor(kNumero).trimmed();
        return n;
    }
    if (const QRegularExpressionMatch c = upd.match(sql); c.hasMatch()) {
        const TabelaAssinada* t = procura(c.captured(1));
        if (!t) return {};
        const QRegularExpression k(QStringLiteral("\\b\"?%1\"?\\s*=\\s*(\\d+)").arg(t->chave), QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch v = k.match(c.captured(2));
        return v.hasMatch() ? linha(*t, v.captured(1)) : QString();
    }
    return {};
}
} // namespace

QString mensagemAssinadoComando(Connection& cn, const QString& erroMotor, const QString& sql)
{
    const QRegularExpressionMatch m = padraoRecusa().match(erroMotor);
    if (!m.hasMatch()) return erroMotor;
    if (const QString n = numeroDoEscrito(cn, sql); !n.isEmpty()) return mensagem(n == u"?" ? QString() : n, m.captured(2));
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
    const QString assinado = sqlAssinado(cn, QStringLiteral("D"));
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

QString marcaImpresso() { return QStringLiteral("PrintDoc = CASE WHEN COALESCE(PrintDoc, 0) = 0 THEN 1 ELSE PrintDoc END"); }

} // namespace db
