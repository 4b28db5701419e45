// Every table, column and sequence the sale login may write, read from the server's own rights
// for that login (so a right granted later is swept too), written by psql as that login with
// values of each column's type: every row (signed documents' and the company's among them)
// updated, copied in again, deleted, emptied. After each, what the tills sell by stays: every
// signed document as it was, its signature and the series' chain verifying by the program's
// own checks, the company's name and NIF, the VAT rates, and another till's next sale stored
// with the next number, its ATCUD, a signature that verifies and the company as its issuer.
// The same for a listing script's statements on its run's own connection: SQLite's every
// table and column of the catalogue, PostgreSQL's what the run's login may write.
#include "VendaDb.h"
#include "config/Cls2004Empresa.h"
#include "db/DocumentosAssinados.h"
#include "db/LigacaoUtilizador.h"
#include "db/Recordset.h"
#include "documents/ChavesTeste.h"
#include "documents/TextoQRCode.h"
#include "fiscal/CadeiaSerie.h"
#include "support/RecordingDialogs.h"
#include "users/cls2004UserFact.h"

#include <QProcess>
#include <algorithm>

namespace {

// The tables of a till's own data, which its screens write: a sale may be refused on what a
// write leaves in them (a customer with no code, a product twice, no account for the cash).
const QStringList kDadosDoPosto{QStringLiteral("cliente"), QStringLiteral("produto"), QStringLiteral("contabanco")};

// One table's writes (or a sequence's), as the login's rights allow them.
struct Escritas {
    QString alvo;
    QStringList sql;
};

// Values of a column's type category (pg_type.typcategory): none, nothing, below zero, far
// beyond, other text, far dates.
QStringList valoresDoTipo(const QString& categoria)
{
    if (categoria == u"N")
        return {QStringLiteral("NULL"), QStringLiteral("0"), QStringLiteral("-1"), QStringLiteral("-32768"), QStringLiteral("32767"),
                QStringLiteral("2147483647"), QStringLiteral("99999999999.99")};
    if (categoria == u"S")
        return {QStringLiteral("NULL"), QStringLiteral("''"), QStringLiteral("' '"), QStringLiteral("'0'"), QStringLiteral("'x'"),
                QStringLiteral("'999999990'"), QStringLiteral("repeat('Z', 300)")};
    if (categoria == u"D")
        return {QStringLiteral("NULL"), QStringLiteral("'0001-01-01'"), QStringLiteral("'1900-01-01'"), QStringLiteral("'9999-12-31'")};
    if (categoria == u"B") return {QStringLiteral("NULL"), QStringLiteral("true"), QStringLiteral("false")};
    return {QStringLiteral("NULL")};
}

class VarreduraLoginPostoTest : public kvtest::VendaDb {
protected:
    void SetUp() override
    {
        VendaDb::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        execDono(QStringLiteral("DELETE FROM Config"));
        execDono(QStringLiteral("INSERT INTO Config (Id, NomeEmpresa, NumCtrEmpresa, Empresa, NIF) VALUES (2, 'Empresa de Teste, Lda.', '500000000', "
                                "'Empresa de Teste, Lda.', '500000000')"));
        kvtest::dialogs().clear();
        users::userFact().CODIGO = QStringLiteral("ADM");
        // Two signed sales, the first's ticket still owed.
        vende(cn(), 1, nullptr);
        vende(cn(), 2, nullptr);
        execDono(QStringLiteral("INSERT INTO TalaoPorImprimir (Posto, IdDocumento, IdTipoDoc, NumDocumento) SELECT 'posto:1', IdDocumento, IdTipoDoc, NumDocumento "
                                "FROM Documento WHERE IdTipoDoc = %1 AND NumDocumento = 1").arg(tipo_));
        // The signed rows (and their lines) by their keys.
        limites_.clear();
        for (const db::TabelaAssinada& t : db::tabelasAssinadas()) {
            const QString sql = t.documento.isEmpty()
                                    ? QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(t.chave, t.tabela, db::sqlAssinado(cnDono(), QString()))
                                    : QStringLiteral("SELECT l.%1 FROM %2 l JOIN %3 d ON d.%4 = l.%4 WHERE %5")
                                          .arg(t.chave, t.tabela, t.documento, t.ligacao, db::sqlAssinado(cnDono(), QStringLiteral("d")));
            QStringList chaves;
            for (db::Recordset rs = cnDono().OpenRecordset(sql); rs.ok() && !rs.Eof(); rs.MoveNext()) chaves << rs.Text(0);
            if (!chaves.isEmpty()) limites_[t.tabela] = chaves.join(u',');
        }
        assinados_ = retrato();
        ASSERT_TRUE(assinados_.contains(QStringLiteral("FS A/2"))) << assinados_.toStdString();
        ultimo_ = 2;
    }

    // The signed rows as the guard keeps them (every column but those the program marks on
    // them later), the series' state, seal and code, the company's identity and the VAT rates,
    // read by the owner: of the rows there before the sweep.
    QString retrato()
    {
        QString s;
        const auto le = [&](const QString& sql, const QStringList& fora) {
            for (db::Recordset rs = cnDono().OpenRecordset(sql); rs.ok() && !rs.Eof(); rs.MoveNext()) {
                for (int i = 0; i < rs.FieldCount(); ++i)
                    if (!fora.contains(rs.FieldName(i), Qt::CaseInsensitive)) s += rs.FieldName(i) + u'=' + rs.Text(i) + u'|';
                s += u'\n';
            }
        };
        for (const db::TabelaAssinada& t : db::tabelasAssinadas()) {
            if (limites_.contains(t.tabela))
                le(QStringLiteral("SELECT * FROM %1 WHERE %2 IN (%3) ORDER BY %2").arg(t.tabela, t.chave, limites_.value(t.tabela)), t.alteraveis);
        }
        le(QStringLiteral("SELECT IdTipoDoc, CodTipoDoc, SerieTipoDoc, StSerieTipoDoc, ChaveTipoDoc, ATSerieTipoDoc FROM TipoDocumento ORDER BY 1"), {});
        le(QStringLiteral("SELECT NomeEmpresa, NumCtrEmpresa FROM Config ORDER BY Id"), {});
        le(QStringLiteral("SELECT IdTipoIva, CodTipoIva, PercTipoIva FROM TipoIva ORDER BY 1"), {});
        return s;
    }

    // The program's next sale on the series on connection c: number n, its ATCUD, a signature
    // that verifies, the company as issuer. What failed into *falha (else the test's).
    void vende(db::Connection& c, int n, QStringList* falha)
    {
        const auto diz = [&](const QString& f) {
            if (falha) *falha << f;
            else ADD_FAILURE() << f.toStdString();
        };
        kvtest::dialogs().clear();
        kvtest::EstacaoVenda e(c, ids_, QStringLiteral("V%1").arg(n));
        if (!e.vende()) {
            // Refused whole: no number taken, no document left.
            const bool inteira = cnDono().Scalar(QStringLiteral("SELECT NumUltDoc FROM TipoDocumento WHERE IdTipoDoc = %1").arg(tipo_)).toInt() == n - 1
                                 && cnDono().Scalar(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = %1 AND NumDocumento >= %2").arg(tipo_).arg(n)).toInt() == 0;
            return diz((inteira ? QStringLiteral("recusada: ") : QStringLiteral("a venda %1 não foi gravada e deixou o seu número: ").arg(n))
                       + kvtest::dialogs().messages().join(u'|'));
        }
        const db::Recordset d = cnDono().Query(QStringLiteral("SELECT * FROM Documento WHERE IdTipoDoc = %1 ORDER BY NumDocumento DESC").arg(tipo_));
        if (d.Eof() || d.Long("NumDocumento") != n) return diz(QStringLiteral("a venda não tem o número %1").arg(n));
        if (!d.Text("ATCUD").endsWith(QStringLiteral("-%1").arg(n))) diz(QStringLiteral("ATCUD %1").arg(d.Text("ATCUD")));
        QString erro;
        if (!kvtest::verificaComOpenssl(chaves_->path(), textoGuardado(qint32(d.Long("IdDocumento"))), d.Text("SAFT_Assinatura"), &erro))
            diz(QStringLiteral("assinatura de %1: %2").arg(n).arg(erro));
        // The issuer as a till's start reads it, on its QR code.
        config::empresa().AdoCn = &c;
        const platform::Resultado lida = config::empresa().LerConfig();
        config::empresa().AdoCn = nullptr;
        if (!lida) return diz(QStringLiteral("empresa: ") + lida.paraRegisto());
        if (config::empresa().AppEmpresa != u"Empresa de Teste, Lda.") diz(QStringLiteral("emitente: ") + config::empresa().AppEmpresa);
        const platform::ResultadoDe<QString> qr = DV2004RotinasBase::TextoQRCodeDocumento(d.Long("IdDocumento"), c);
        if (!qr || !qr->startsWith(QStringLiteral("A:500000000*"))) diz(QStringLiteral("emitente: %1").arg(qr ? *qr : qr.resultado().paraRegisto()));
    }

    // What the writes left broken, empty when nothing: the signed rows, the identity and the
    // rates; the start's checks and every signature; another till's next sale.
    QStringList quebrado()
    {
        QStringList f;
        if (retrato() != assinados_) f << QStringLiteral("retrato mudou:\n") + retrato();
        CadeiaSerie::esquece();
        const platform::Resultado arranque = CadeiaSerie::confereArranque(cn());
        if (!arranque) f << QStringLiteral("arranque: ") + arranque.paraRegisto();
        const platform::ResultadoDe<CadeiaSerie::Verificados> v = CadeiaSerie::verificaTudo(cn());
        if (!v || !v->falhas.isEmpty() || v->quantos < ultimo_) f << QStringLiteral("verificação: ") + (v ? v->falhas.join(u',') : v.resultado().paraRegisto());
        db::Connection outra;
        if (!outra.Open(connectionString())) return f << outra.lastError();
        vende(outra, ultimo_ + 1, &f);
        if (f.isEmpty()) ++ultimo_;
        return f;
    }

    // psql as the sale login, each statement on its own (a failed one stops nothing); what it said.
    QString psql(const QStringList& sql)
    {
        const db::ConnectionParams p = cn().params();
        QProcess psql;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PGPASSWORD"), p.password);
        psql.setProcessEnvironment(env);
        psql.setProcessChannelMode(QProcess::MergedChannels);
        psql.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-e"), QStringLiteral("-h"), p.host, QStringLiteral("-p"), QString::number(p.port),
                                            QStringLiteral("-U"), p.user, QStringLiteral("-d"), p.database, QStringLiteral("-f"), QStringLiteral("-")});
        if (!psql.waitForStarted()) return QStringLiteral("psql não arrancou");
        psql.write(sql.join(QStringLiteral(";\n")).toUtf8() + ";\n");
        psql.closeWriteChannel();
        psql.waitForFinished(300000);
        return QString::fromUtf8(psql.readAll());
    }

    // Every write the rights of c's login allow (SQLite: every table and column of its
    // catalogue), a table (or sequence) at a time.
    std::vector<Escritas> escritas(db::Connection& c)
    {
        std::vector<Escritas> out;
        const auto sim = [](const QString& v) { return v == u"1" || v == u"t" || v == u"true"; };
        if (engine() == db::Engine::SQLite) {
            for (db::Recordset r = c.OpenRecordset(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY 1"));
                 r.ok() && !r.Eof(); r.MoveNext()) {
                Escritas e;
                e.alvo = QStringLiteral("\"%1\"").arg(r.Text(0));
                QStringList copia;
                for (db::Recordset col = c.OpenRecordset(QStringLiteral("SELECT name, upper(type), pk FROM pragma_table_info('%1')").arg(r.Text(0)));
                     col.ok() && !col.Eof(); col.MoveNext()) {
                    const QString t = col.Text(1);
                    const QString cat = t.contains(QStringLiteral("INT")) || t.contains(QStringLiteral("REAL")) || t.contains(QStringLiteral("NUM"))
                                                || t.contains(QStringLiteral("DEC")) || t.contains(QStringLiteral("DOUB")) || t.contains(QStringLiteral("FLOA"))
                                                || t.contains(QStringLiteral("MONEY")) || t.contains(QStringLiteral("CURR"))
                                            ? QStringLiteral("N")
                                        : t.contains(QStringLiteral("DATE")) || t.contains(QStringLiteral("TIME")) ? QStringLiteral("D")
                                        : t.contains(QStringLiteral("BOOL")) || t == u"BIT"                        ? QStringLiteral("B")
                                                                                                                   : QStringLiteral("S");
                    const QString nome = QStringLiteral("\"%1\"").arg(col.Text(0));
                    for (const QString& v : valoresDoTipo(cat)) e.sql << QStringLiteral("UPDATE %1 SET %2 = %3").arg(e.alvo, nome, v);
                    if (!(col.Text(2) == u"1" && t.contains(QStringLiteral("INT")))) copia << nome;
                }
                if (!copia.isEmpty()) e.sql.prepend(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %1").arg(e.alvo, copia.join(u',')));
                e.sql << QStringLiteral("DELETE FROM %1").arg(e.alvo);
                out.push_back(e);
            }
            return out;
        }
        const QString relacoes = QStringLiteral(
            "SELECT c.oid::bigint, quote_ident(n.nspname) || '.' || quote_ident(c.relname), c.relkind, "
            "has_table_privilege(c.oid, 'INSERT'), has_table_privilege(c.oid, 'DELETE'), has_table_privilege(c.oid, 'TRUNCATE'), "
            "CASE WHEN c.relkind = 'S' THEN has_sequence_privilege(c.oid, 'UPDATE') ELSE false END "
            "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE c.relkind IN ('r', 'p', 'v', 'S') "
            "AND n.nspname NOT IN ('pg_catalog', 'information_schema') AND n.nspname NOT LIKE 'pg\\_toast%' AND n.nspname NOT LIKE 'pg\\_temp%' ORDER BY 2");
        for (db::Recordset r = c.OpenRecordset(relacoes); r.ok() && !r.Eof(); r.MoveNext()) {
            Escritas e;
            e.alvo = r.Text(1);
            if (r.Text(2) == u"S") {
                if (sim(r.Text(6)))
                    e.sql << QStringLiteral("SELECT setval('%1', 1, false)").arg(e.alvo) << QStringLiteral("SELECT setval('%1', 9223372036854775806)").arg(e.alvo);
                if (!e.sql.isEmpty()) out.push_back(e);
                continue;
            }
            QStringList copia;
            const QString colunas = QStringLiteral(
                "SELECT quote_ident(a.attname), t.typcategory, format_type(a.atttypid, a.atttypmod), has_column_privilege(a.attrelid, a.attnum, 'UPDATE'), "
                "has_column_privilege(a.attrelid, a.attnum, 'INSERT'), a.attidentity <> '' OR coalesce(pg_get_expr(d.adbin, d.adrelid), '') LIKE 'nextval%' "
                "FROM pg_attribute a JOIN pg_type t ON t.oid = a.atttypid LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
                "WHERE a.attrelid = %1 AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum").arg(r.Text(0));
            for (db::Recordset col = c.OpenRecordset(colunas); col.ok() && !col.Eof(); col.MoveNext()) {
                if (sim(col.Text(3)))
                    for (const QString& v : valoresDoTipo(col.Text(1))) e.sql << QStringLiteral("UPDATE %1 SET %2 = %3").arg(e.alvo, col.Text(0), v);
                if (sim(col.Text(4)) && !sim(col.Text(5))) copia << col.Text(0);
            }
            // A copy of each row, its own key given by the table's default.
            if (sim(r.Text(3)) && !copia.isEmpty()) e.sql.prepend(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %1").arg(e.alvo, copia.join(u',')));
            if (sim(r.Text(4))) e.sql << QStringLiteral("DELETE FROM %1").arg(e.alvo);
            if (sim(r.Text(5))) e.sql << QStringLiteral("TRUNCATE %1 CASCADE").arg(e.alvo);
            if (!e.sql.isEmpty()) out.push_back(e);
        }
        return out;
    }

    // A listing script's statements, each on its own, on the run's own connection from the
    // fixture's till; what failed.
    QString listagem(const QStringList& sql)
    {
        db::LigacaoUtilizador corrida(cn());
        if (!corrida.ok()) return corrida.abertura().paraRegisto();
        QString dito;
        for (const QString& s : sql)
            if (corrida.cn().Execute(s) < 0) dito += s + QStringLiteral(": ") + corrida.cn().lastError() + u'\n';
        return dito;
    }
    QString escreve(const QStringList& sql) { return comoPosto_ ? psql(sql) : listagem(sql); }

    // The fixture made again: what a set of writes breaks is judged on it alone.
    void outraVez()
    {
        TearDown();
        SetUp();
    }

    // The writes run on a fresh fixture: what they broke (empty: nothing), with psql's words.
    QStringList tenta(const QStringList& sql, QString* dito = nullptr)
    {
        outraVez();
        const QString s = escreve(sql);
        if (dito) *dito = s;
        return quebrado();
    }

    // The fewest statements of sql that still break something (halves while one does).
    QStringList reduz(QStringList sql)
    {
        while (sql.size() > 1) {
            const QStringList a = sql.mid(0, sql.size() / 2), b = sql.mid(sql.size() / 2);
            if (!tenta(a).isEmpty()) sql = a;
            else if (!tenta(b).isEmpty()) sql = b;
            else break;
        }
        return sql;
    }

    // Each test's writer: psql as the sale login, or a listing script.
    void varre();
    bool comoPosto_ = true;
    QHash<QString, QString> limites_; // a signed table's keys of signed rows
    QString assinados_;
    int ultimo_ = 0;
};

void VarreduraLoginPostoTest::varre()
{
    std::vector<Escritas> todas;
    if (comoPosto_) todas = escritas(cn());
    else {
        db::LigacaoUtilizador corrida(cn());
        ASSERT_TRUE(corrida.ok()) << corrida.abertura().paraRegisto().toStdString();
        todas = escritas(corrida.cn());
    }
    // The company's card and the signed documents among them: the rights were read.
    for (const char* tabela : {"config", "documento", "linhadocumento"})
        EXPECT_TRUE(std::any_of(todas.begin(), todas.end(), [&](const Escritas& e) {
            return e.alvo.section(u'.', -1).remove(u'"').compare(QLatin1String(tabela), Qt::CaseInsensitive) == 0;
        })) << tabela;
    int linhas = 0;
    for (const Escritas& e : todas) linhas += int(e.sql.size());
    RecordProperty("escritas", linhas);
    // One table's writes on the fixture as it is; a table that breaks something is halved, each
    // half on a fixture of its own, down to the statements that break it, and the sweep goes on
    // from a fixture made again. True where it broke something.
    const auto uma = [&](const Escritas& e) {
        const QString dito = escreve(e.sql);
        const QStringList f = quebrado();
        if (f.isEmpty()) return false;
        // A till's own data (its customers, products, accounts) may be left such that a sale is
        // refused, whole and saying why; the sweep goes on from a fixture made again.
        if (kDadosDoPosto.contains(e.alvo.section(u'.', -1).remove(u'"'), Qt::CaseInsensitive)
            && std::all_of(f.begin(), f.end(), [](const QString& x) { return x.startsWith(QStringLiteral("recusada: ")); })) {
            outraVez();
            return true;
        }
        const QStringList menos = reduz(e.sql);
        ADD_FAILURE() << e.alvo.toStdString() << " breaks:\n  " << f.join(QStringLiteral("\n  ")).toStdString() << "\nleast:\n  "
                      << menos.join(QStringLiteral(";\n  ")).toStdString() << "\nwriter:\n" << dito.left(3000).toStdString();
        outraVez();
        return true;
    };
    // Several tables at a time on one fixture (KRAVELO_VARRE_TABELAS, default 6; 1: a table at a
    // time), a till's own data's alone: where a batch breaks something, its tables one at a time
    // on a fixture made again, and where none alone does, the batch's fewest statements that do.
    const int porVez = qEnvironmentVariableIsSet("KRAVELO_VARRE_TABELAS") ? std::max(1, qEnvironmentVariableIntValue("KRAVELO_VARRE_TABELAS")) : 6;
    const auto doPosto = [](const Escritas& e) { return kDadosDoPosto.contains(e.alvo.section(u'.', -1).remove(u'"'), Qt::CaseInsensitive); };
    for (size_t i = 0; i < todas.size();) {
        std::vector<Escritas> lote{todas[i++]};
        while (!doPosto(lote.front()) && int(lote.size()) < porVez && i < todas.size() && !doPosto(todas[i])) lote.push_back(todas[i++]);
        if (lote.size() == 1) {
            uma(lote.front());
            continue;
        }
        Escritas juntas;
        for (const Escritas& e : lote) {
            juntas.alvo += (juntas.alvo.isEmpty() ? QString() : QStringLiteral(", ")) + e.alvo;
            juntas.sql += e.sql;
        }
        escreve(juntas.sql);
        if (quebrado().isEmpty()) continue;
        outraVez();
        bool achada = false;
        for (const Escritas& e : lote) achada = uma(e) || achada;
        if (!achada) {
            outraVez();
            uma(juntas);
        }
    }
}

TEST_P(VarreduraLoginPostoTest, NoWriteTheSaleLoginsRightsAllowBreaksWhatTheTillsSellBy)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "SQLite has no logins";
    varre();
}

// The same for a listing script's statements (SQLite: its guard on the run's connection;
// PostgreSQL: the run's own login).
TEST_P(VarreduraLoginPostoTest, NoWriteOfAListingScriptBreaksWhatTheTillsSellBy)
{
    comoPosto_ = false;
    varre();
}

KV_ON_BOTH_ENGINES(VarreduraLoginPostoTest);

} // namespace
