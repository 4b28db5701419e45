/*
 * Builds an accounting map in a work table and copies map definitions from one code to another. A
 * run opens one transaction, creates the table, writes a zero row per map line, adds a row for
 * each item with a value, then replaces those rows with one total per line. The steps share AdoCn,
 * the table name, the map code, the month limits and tipoGrupo_, so they depend on running in that
 * order. Private steps throw Falha, and ProcessarMapa rolls back and returns the result it
 * carries. The caller sets AdoCn first; the three callbacks are optional.
 */
#include "listings/Cls2019ListaCtb.h"
#include "db/TipoFalha.h"

#include "db/Direitos.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "listings/text/cls2004ListaDOS.h"
#include "users/cls2004UserFact.h"

#include <QRegularExpression>

namespace {

double numero(const db::Recordset& r, const char* coluna) { return cls2004ListaDOS::NumeroInicial(r.Text(QString::fromLatin1(coluna))); }

// SUM over no matching rows gives NULL. It becomes zero here, so a code without accounts adds
// nothing to the map and is not an error.
Currency moeda(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return Currency();
    return DV2004RotinasBase::TextoParaMoeda(db::Recordset::textOf(v));
}

// Periods run from 0 to 16 and de may not pass ate, so 3 to 1 is rejected. The balance methods
// then answer zero without a query, and somaPeriodos never names a column outside the range.
bool periodosValidos(int de, int ate) { return de >= 0 && ate <= 16 && de <= ate && ate >= 0 && de <= 16; }

} // namespace

bool Cls2019ListaCtb::NomeTabelaValido(const QString& tabela)
{
    // SQL cannot bind an identifier, so the table name is written into the statements as text and
    // must match this pattern first: a letter, then up to 63 letters, digits or underscores.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,63}$"));
    return re.match(tabela).hasMatch();
}

// C.DebConta with 1 to 3 gives (COALESCE(C.DebConta1, 0) + COALESCE(C.DebConta2, 0) +
// COALESCE(C.DebConta3, 0)). Without COALESCE one NULL period would make the account's whole sum
// NULL. An inverted range would give empty parentheses, which is why callers test periodosValidos
// first.
QString Cls2019ListaCtb::somaPeriodos(const QString& prefixo, int de, int ate)
{
    QStringList p;
    for (int n = de; n <= ate; ++n) p << QStringLiteral("COALESCE(%1%2, 0)").arg(prefixo).arg(n);
    return QLatin1Char('(') + p.join(QStringLiteral(" + ")) + QLatin1Char(')');
}

Currency Cls2019ListaCtb::resultado(Currency d, Currency c, int r)
{
    // With debit 100 and credit 130, r = 0 gives -30, 1 gives 100, 2 gives 130 and 3 gives the
    // size of the difference, 30. Other codes give zero.
    switch (r) {
    case 0: return d - c;
    case 1: return d;
    case 2: return c;
    case 3: return (d - c).toDouble() < 0 ? c - d : d - c;
    default: return Currency();
    }
}

// Sets tabela_, which GerarMapa and ResumirMapa write to, and drops a table already there under
// that name. It opens no transaction of its own and uses AdoCn unchecked; ProcessarMapa provides
// for both.
platform::Resultado Cls2019ListaCtb::CriarTabelaMapa(const QString& tabela)
{
    if (!NomeTabelaValido(tabela)) return platform::Resultado::recusada(QStringLiteral("CRIAR TABELA:Nome de tabela inválido: %1").arg(tabela));
    try {
        // A work table: named in the work schema where the login makes it there.
        tabela_ = db::tabelaTrabalho(*AdoCn, tabela);
        AdoCn->Exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(tabela_));
        // Ctr separates the two kinds of row: 0 for seeds and item values, 1 for the totals that
        // stay. Valor keeps the four decimals of the products.
        AdoCn->Exec(QStringLiteral("CREATE TABLE %1 (Codigo VARCHAR(20), Valor NUMERIC(19,4), Ctr SMALLINT)").arg(tabela_));
        return {};
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("CRIAR TABELA:"));
    }
}

// A missing connection, a transaction that does not start or a refused table returns without
// calling OnFim, because OnInicio is first called later, in GerarMapa.
platform::Resultado Cls2019ListaCtb::ProcessarMapa(const QString& codigoMapa, const QString& tabela, qint16 mesInicial, qint16 mesFinal)
{
    if (!AdoCn) return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("ENTRADA:sem ligação à base de dados"));
    mapa_ = codigoMapa;
    doMes_ = mesInicial;
    aoMes_ = mesFinal;
    db::Transaccao t(*AdoCn);
    if (!t.ok()) return db::falhaDe(AdoCn->ultimaFalha(), QStringLiteral("ENTRADA:"));
    platform::Resultado r;
    try {
        if (platform::Resultado feita = CriarTabelaMapa(tabela); !feita) return feita; // the guard undoes the drop
        GerarMapa();
        ResumirMapa();
        if (!t.Commit()) return db::falhaDe(AdoCn->ultimaFalha(), QStringLiteral("GERAR:"));
        // OnFim comes after the commit here and after the rollback below, so the callback runs
        // once the outcome is settled.
        if (OnFim) OnFim();
        return {};
    } catch (const Falha& f) {
        // Falha does not derive from std::exception and needs its own handler. It already holds
        // the tag of the step that failed, so no ENTRADA: is put on it.
        r = f.r;
    } catch (const std::exception& e) {
        r = db::falhaDe(e, QStringLiteral("ENTRADA:"));
    }
    t.Rollback();
    if (OnFim) OnFim();
    return r;
}

void Cls2019ListaCtb::GerarMapa()
{
    try {
        tipoGrupo_ = 0;
        const db::Recordset m = AdoCn->Query(QStringLiteral("SELECT NormaMapa FROM MapaSVAT WHERE CodMapa = ?"), {mapa_});
        if (!m.Eof()) {
            const double norma = numero(m, "NormaMapa");
            // Norm 4 selects group 1, other norms from 0 up select group 2, and a negative one
            // gives 0. A map without a MapaSVAT row also keeps 0. The tax queries bind this as
            // TipoTax, so it has to be set before the items are valued.
            tipoGrupo_ = norma == 4 ? 1 : norma >= 0 ? 2 : 0;
        }
        // Seeds a zero row per line, so a line with no items, or with items worth zero, still gets
        // a total in ResumirMapa.
        AdoCn->Exec(QStringLiteral("INSERT INTO %1 (Codigo, Valor, Ctr) SELECT CodRubrica, 0, 0 FROM MapaSVAT_Rubrica WHERE CodMapa = ?").arg(tabela_),
                    {mapa_});
        const db::Recordset itens = AdoCn->Query(
            QStringLiteral("SELECT CodRubrica, TipoItem, CodeItem, MInfItem, MSupItem, FuncaoItem, ResultadoItem, FactorItem "
                           "FROM MapaSVAT_Item WHERE CodMapa = ? ORDER BY CodRubrica"),
            {mapa_});
        // One step per item, plus the three that ResumirMapa reports.
        if (OnInicio) OnInicio(itens.RecordCount() + 3);
        for (db::Recordset i = itens; !i.Eof(); i.MoveNext()) {
            const int tipo = int(numero(i, "TipoItem"));
            int de = int(numero(i, "MInfItem")), ate = int(numero(i, "MSupItem"));
            // Limits 17 and 18 stand for the first and last month of the run. For a run of months
            // 1 to 6, an item from 0 to 18 covers 0 to 6. This must come before the balance calls,
            // whose range check rejects anything above 16.
            if (de == 17) de = doMes_;
            else if (de == 18) de = aoMes_;
            if (ate == 17) ate = doMes_;
            else if (ate == 18) ate = aoMes_;
            const int funcao = int(numero(i, "FuncaoItem"));
            const int res = int(numero(i, "ResultadoItem"));
            Currency valor;
            // Item type 0 reads CodeItem as a tax code joined through TaxMaster; other types read
            // it as an account code. In both branches function 0 nets the totals, 1 sums debit
            // balances, 2 sums credit balances, and another function gives zero.
            if (tipo == 0) {
                const qint32 codigo = qint32(numero(i, "CodeItem"));
                valor = funcao == 0 ? AcumuladoTax(codigo, de, ate, res) : funcao == 1 ? AcumuladoSaldosDB(codigo, de, ate)
                      : funcao == 2 ? AcumuladoSaldosCR(codigo, de, ate) : Currency();
            } else {
                const QString codigo = i.Text(QStringLiteral("CodeItem")).trimmed();
                valor = funcao == 0 ? AcumuladoConta(codigo, de, ate, res) : funcao == 1 ? AcumuladoSaldosDBConta(codigo, de, ate)
                      : funcao == 2 ? AcumuladoSaldosCRConta(codigo, de, ate) : Currency();
            }
            // Zero values need no row, since the seed already represents the line.
            if (!valor.isZero()) {
                Currency factor = DV2004RotinasBase::TextoParaMoeda(i.Text(QStringLiteral("FactorItem")));
                // A zero factor counts as 1, so it cannot cancel an item. A value of 250 with
                // factor -1 is stored as -250.
                if (factor.isZero()) factor = Currency::fromLongLong(1);
                // Money arithmetic: the exact product held to four decimals, halves to even.
                const Currency produto = valor * factor;
                const QString literal = produto.toString(); // the program's own number, "." as the point
                // The number is written into the statement instead of bound, so its text is
                // checked first and a bad one stops the map.
                if (!DV2004RotinasBase::NumeroSQLValido(literal)) throw db::DbError(-1, QStringLiteral("Valor inválido: %1").arg(literal));
                AdoCn->Exec(QStringLiteral("INSERT INTO %1 (Codigo, Valor, Ctr) VALUES (?, %2, 0)").arg(tabela_, literal),
                            {i.Text(QStringLiteral("CodRubrica")).trimmed()});
            }
            passo();
        }
    } catch (const Falha&) {
        // A failed balance keeps its own tag, such as AcTax:, which tells more than GERAR: would.
        throw;
    } catch (const std::exception& e) {
        throw Falha{db::falhaDe(e, QStringLiteral("GERAR:"))};
    }
}

void Cls2019ListaCtb::ResumirMapa()
{
    try {
        // Values 0, 250 and -100 on one line become a single row of 150 with Ctr 1. The totals
        // must be written before the delete below, which removes the rows they are summed from.
        AdoCn->Exec(QStringLiteral("INSERT INTO %1 (Codigo, Valor, Ctr) SELECT Codigo, SUM(Valor), 1 FROM %1 GROUP BY Codigo").arg(tabela_));
        passo();
        AdoCn->Exec(QStringLiteral("DELETE FROM %1 WHERE Ctr = 0").arg(tabela_));
        passo();
        // The column is added once the totals are in place, so a single UPDATE fills it for the
        // final rows.
        AdoCn->Exec(QStringLiteral("ALTER TABLE %1 ADD CodMapa VARCHAR(10)").arg(tabela_));
        AdoCn->Exec(QStringLiteral("UPDATE %1 SET CodMapa = ?").arg(tabela_), {mapa_});
        passo();
    } catch (const std::exception& e) {
        throw Falha{db::falhaDe(e, QStringLiteral("RESUMO:"))};
    }
}

// ---- balances -------------------------------------------------------------------------------

Currency Cls2019ListaCtb::AcumuladoTax(qint32 codigo, int de, int ate, int r)
{
    if (!periodosValidos(de, ate)) return {};
    try {
        const db::Recordset s = AdoCn->Query(
            QStringLiteral("SELECT SUM(%1) AS D, SUM(%2) AS C FROM Conta C INNER JOIN TaxMaster T ON C.TipoTax = T.TipoTax AND C.CodeTax = T.CodeTax "
                           "WHERE C.TipoConta = 2 AND T.TipoTax = ? AND T.CodeTax = ?")
                .arg(somaPeriodos(QStringLiteral("C.DebConta"), de, ate), somaPeriodos(QStringLiteral("C.CreConta"), de, ate)),
            {int(tipoGrupo_), codigo});
        if (s.Eof()) return {};
        return resultado(moeda(s.Value(0)), moeda(s.Value(1)), r);
    } catch (const std::exception& e) {
        throw Falha{db::falhaDe(e, QStringLiteral("AcTax:"))};
    }
}

// Keeps the accounts whose credit minus debit is negative, meaning a debit balance. The WHERE
// tests each account before SUM, so credit balances do not reduce the result.
Currency Cls2019ListaCtb::AcumuladoSaldosDB(qint32 codigo, int de, int ate)
{
    if (!periodosValidos(de, ate)) return {};
    try {
        const QString d = somaPeriodos(QStringLiteral("C.DebConta"), de, ate), c = somaPeriodos(QStringLiteral("C.CreConta"), de, ate);
        const db::Recordset s = AdoCn->Query(
            QStringLiteral("SELECT SUM(%2 - %1) FROM Conta C INNER JOIN TaxMaster T ON C.TipoTax = T.TipoTax AND C.CodeTax = T.CodeTax "
                           "WHERE C.TipoConta = 2 AND T.TipoTax = ? AND T.CodeTax = ? AND %2 - %1 < 0")
                .arg(d, c),
            {int(tipoGrupo_), codigo});
        const Currency v = s.Eof() ? Currency() : moeda(s.Value(0));
        // The filtered sum is negative, so the sign is turned to report a positive amount.
        return v.toDouble() < 0 ? Currency() - v : v;
    } catch (const std::exception& e) {
        throw Falha{db::falhaDe(e, QStringLiteral("AcSalDB:"))};
    }
}

// Mirror of AcumuladoSaldosDB with the subtraction reversed: accounts where debit minus credit is
// negative, reported as a positive total.
Currency Cls2019ListaCtb::AcumuladoSaldosCR(qint32 codigo, int de, int ate)
{
    if (!periodosValidos(de, ate)) return {};
    try {
        const QString d = somaPeriodos(QStringLiteral("C.DebConta"), de, ate), c = somaPeriodos(QStringLiteral("C.CreConta"), de, ate);
        const db::Recordset s = AdoCn->Query(
            QStringLiteral("SELECT SUM(%1 - %2) FROM Conta C INNER JOIN TaxMaster T ON C.TipoTax = T.TipoTax AND C.CodeTax = T.CodeTax "
                           "WHERE C.TipoConta = 2 AND T.TipoTax = ? AND T.CodeTax = ? AND %1 - %2 < 0")
                .arg(d, c),
            {int(tipoGrupo_), codigo});
        const Currency v = s.Eof() ? Currency() : moeda(s.Value(0));
        return v.toDouble() < 0 ? Currency() - v : v;
    } catch (const std::exception& e) {
        throw Falha{db::falhaDe(e, QStringLiteral("AcSalCR:"))};
    }
}

// Reads one exact account code, with neither the prefix range nor the TipoConta filter of the two
// methods below. GerarMapa passes the code already trimmed.
Currency Cls2019ListaCtb::AcumuladoConta(const QString& codigo, int de, int ate, int r)
{
    if (!periodosValidos(de, ate)) return {};
    try {
        const db::Recordset s = AdoCn->Query(QStringLiteral("SELECT SUM(%1), SUM(%2) FROM Conta WHERE CodConta = ?")
                                                 .arg(somaPeriodos(QStringLiteral("DebConta"), de, ate), somaPeriodos(QStringLiteral("CreConta"), de, ate)),
                                             {codigo});
        if (s.Eof()) return {};
        return resultado(moeda(s.Value(0)), moeda(s.Value(1)), r);
    } catch (const std::exception& e) {
        throw Falha{db::falhaDe(e, QStringLiteral("AcConta:"))};
    }
}

// Treats the code as a prefix. Padding with nines and cutting at 20 characters makes 21 cover 21
// up to 21 followed by eighteen nines, so 211 and 2119 fall inside. Of those accounts, the ones
// with more debit than credit are summed.
Currency Cls2019ListaCtb::AcumuladoSaldosDBConta(const QString& codigo, int de, int ate)
{
    const QString c = codigo.trimmed();
    // An empty code would make the upper limit twenty nines and take in accounts of every numeric
    // prefix, so it answers zero.
    if (c.isEmpty() || !periodosValidos(de, ate)) return {};
    try {
        const QString d = somaPeriodos(QStringLiteral("DebConta"), de, ate), k = somaPeriodos(QStringLiteral("CreConta"), de, ate);
        const db::Recordset s = AdoCn->Query(
            QStringLiteral("SELECT SUM(%1 - %2) FROM Conta WHERE TipoConta = 2 AND CodConta >= ? AND CodConta <= ? AND %1 - %2 > 0").arg(d, k),
            {c, (c + QStringLiteral("99999999999999999999")).left(20)});
        const Currency v = s.Eof() ? Currency() : moeda(s.Value(0));
        return v.toDouble() < 0 ? Currency() - v : v;
    } catch (const std::exception& e) {
        throw Falha{db::falhaDe(e, QStringLiteral("AcSaDB Cnt:"))};
    }
}

// Same prefix range as the debit version, with the opposite filter; the sum comes out negative and
// is turned positive below.
Currency Cls2019ListaCtb::AcumuladoSaldosCRConta(const QString& codigo, int de, int ate)
{
    const QString c = codigo.trimmed();
    if (c.isEmpty() || !periodosValidos(de, ate)) return {};
    try {
        const QString d = somaPeriodos(QStringLiteral("DebConta"), de, ate), k = somaPeriodos(QStringLiteral("CreConta"), de, ate);
        const db::Recordset s = AdoCn->Query(
            QStringLiteral("SELECT SUM(%1 - %2) FROM Conta WHERE TipoConta = 2 AND CodConta >= ? AND CodConta <= ? AND %1 - %2 < 0").arg(d, k),
            {c, (c + QStringLiteral("99999999999999999999")).left(20)});
        const Currency v = s.Eof() ? Currency() : moeda(s.Value(0));
        return v.toDouble() < 0 ? Currency() - v : v;
    } catch (const std::exception& e) {
        throw Falha{db::falhaDe(e, QStringLiteral("AcSaCR Cnt:"))};
    }
}

// ---- copying a map --------------------------------------------------------------------------

platform::Resultado Cls2019ListaCtb::DuplicarMapa(const QString& origem, const QString& destino)
{
    // Five steps: two existence checks and three table copies.
    if (OnInicio) OnInicio(5);
    db::Transaccao t(*AdoCn);
    if (!t.ok()) {
        if (OnFim) OnFim();
        return db::falhaDe(AdoCn->ultimaFalha(), QStringLiteral("DUPLICAR:"));
    }
    // Shared exit for refusals: it closes the transaction before OnFim and returns a refusal, not
    // a failure.
    const auto recusa = [&](const QString& texto) {
        passo();
        t.Rollback();
        if (OnFim) OnFim();
        return platform::Resultado::recusada(texto);
    };
    platform::Resultado r;
    try {
        // The destination is tested before the origin, so copying a map onto itself is refused as
        // already existing.
        if (AdoCn->Existe(QStringLiteral("SELECT 1 FROM MapaSVAT WHERE CodMapa = ?"), {destino}))
            return recusa(QStringLiteral("Mapa indicado como destino já existe..."));
        passo();
        if (!AdoCn->Existe(QStringLiteral("SELECT 1 FROM MapaSVAT WHERE CodMapa = ?"), {origem}))
            return recusa(QStringLiteral("Mapa indicado como origem não foi encontrado..."));
        passo();
        const QString hoje = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        const QString user = users::userFact().CODIGO;
        const struct {
            const char* tabela;
            const char* colunas;
        } copias[] = {
            {"MapaSVAT", "DescMapa, ObsMapa, VersaoMapa, DataMapa, ActivoMapa, NormaMapa, TipoMapa, ExportMapa, SysMapa, NumeroMapa"},
            {"MapaSVAT_Rubrica", "CodRubrica, DescRubrica, GrpRubrica, DivRubrica, AliRubrica, ValRubrica, SumRubrica, TotRubrica"},
            {"MapaSVAT_Item", "CodRubrica, TipoItem, CodeItem, MInfItem, MSupItem, FuncaoItem, ResultadoItem, FactorItem"},
        };
        try {
            for (const auto& c : copias) {
                // The same column list serves INSERT and SELECT, which keeps the positions
                // matched. CodMapa, ControloData and ControloUser get new values, while Registo is
                // carried over. A column added to one of these tables must also be added to its
                // list above, or the copy will lack its value.
                AdoCn->Exec(QStringLiteral("INSERT INTO %1 (CodMapa, %2, Registo, ControloData, ControloUser) "
                                           "SELECT ?, %2, Registo, ?, ? FROM %1 WHERE CodMapa = ?")
                                .arg(QString::fromLatin1(c.tabela), QString::fromLatin1(c.colunas)),
                            {destino, hoje, user, origem});
                passo();
            }
        } catch (const std::exception& e) {
            // Marks a failed copy with COPIAR:, so it can be told from a failed check or commit,
            // which carry DUPLICAR:.
            throw Falha{db::falhaDe(e, QStringLiteral("COPIAR:"))};
        }
        r = t.Commit() ? platform::Resultado() : db::falhaDe(AdoCn->ultimaFalha(), QStringLiteral("DUPLICAR:"));
        if (OnFim) OnFim();
        return r;
    } catch (const Falha& f) {
        r = f.r;
    } catch (const std::exception& e) {
        r = db::falhaDe(e, QStringLiteral("DUPLICAR:"));
    }
    t.Rollback();
    if (OnFim) OnFim();
    return r;
}
