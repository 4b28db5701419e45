/*
 * Builds the data the current-account tests start from and reads the results back as comparable
 * text. novaEntidade inserts a customer or supplier, lancamento fills a posting for it, and lanca
 * writes that posting in a transaction of its own. entrada and entidade then fetch a row through
 * linha. A posting points at the fixture's ficha_ and pag_, so a test may still change them until
 * it is posted.
 */
#include "ContaCorrenteDb.h"
#include "config/Cls2004Empresa.h"
#include "db/Recordset.h"

#include <QRegularExpression>

namespace kvtest {

void ContaCorrenteDb::SetUp()
{
    TesourariaDb::SetUp();
    // A fatal failure or a skip in the base SetUp returns only from that function, so it has to be
    // checked here.
    if (HasFatalFailure() || IsSkipped()) return;
    config::empresa().MoedaBase = 2;
}

qint32 ContaCorrenteDb::novaEntidade(int tipo, const ValoresLinha& valores)
{
    // The default code counts both tables: with two customers and one supplier the next entity is
    // E4.
    ValoresLinha v{{QStringLiteral("CodEntidade"), QStringLiteral("E%1").arg(conta(QStringLiteral("SELECT COUNT(*) FROM Cliente")) +
                                                                             conta(QStringLiteral("SELECT COUNT(*) FROM Fornecedor")) + 1)}};
    for (const auto& [coluna, valor] : valores) {
        // A CodEntidade given by the caller, in any letter case, replaces the default, so the
        // column is not named twice in the insert.
        if (coluna.compare(v.front().first, Qt::CaseInsensitive) == 0) v.front().second = valor;
        else v.emplace_back(coluna, valor);
    }
    return insere(tipo == 1 ? QStringLiteral("Cliente") : QStringLiteral("Fornecedor"), QStringLiteral("IdEntidade"), v);
}

LancamentoCC ContaCorrenteDb::lancamento(int tipoEntidade, qint32 entidade, int k, Currency valor, qint32 numero, const QDate& d)
{
    LancamentoCC l;
    l.iTipoEntidade = int16_t(tipoEntidade);
    l.iIdEntidade = entidade;
    l.mIdTipoDoc = 1;
    l.mCodDoc = QStringLiteral("FT");
    l.mTxtNumDoc = QStringLiteral("FT A/%1").arg(numero);
    l.mDescDoc = QStringLiteral("Fatura");
    l.iNumDoc = numero;
    l.mDatEmi = l.mDataVenc = d;
    l.iValorDoc = l.iValorDocMd = valor;
    l.iTipoMovCC = int16_t(k);
    l.mFicha = &ficha_;
    l.DadosTesouraria = &pag_;
    l.MoedaDoc = 1;
    return l;
}

qint32 ContaCorrenteDb::lanca(const LancamentoCC& l)
{
    clsContaCorrente cc;
    cc.adoCC = &cn();
    db::Transaccao t(cn());
    // Returning before Commit leaves the transaction uncommitted; the 0 sends the test to erro_
    // for the reason.
    if (const platform::Resultado r = cc.LancarContaCorrente(l); !r) {
        erro_ = r.paraRegisto();
        return 0;
    }
    if (!t.Commit()) {
        erro_ = cn().lastError();
        return 0;
    }
    return cc.IDCC;
}

QString ContaCorrenteDb::linha(const QString& sql, const QStringList& colunas, const QVariantList& v)
{
    const db::Recordset rs = le(sql, v);
    // Keeps a missing row distinct from one whose columns are empty.
    if (rs.isEmpty()) return QStringLiteral("<none>");
    QStringList r;
    for (const QString& c : colunas) {
        static const QRegularExpression numero(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
        const QString t = rs.Text(c);
        // Plain numbers pass through Currency, so 100 and 100.0000 read the same whichever engine
        // wrote them. A date such as 2024-05-10 does not match the pattern and stays as text.
        r << c + u'=' + (numero.match(t).hasMatch() ? rs.Cur(c).toString() : t);
    }
    return r.join(u'|');
}

QString ContaCorrenteDb::entrada(qint32 idCC, const QStringList& colunas)
{
    return linha(QStringLiteral("SELECT * FROM CCorrente WHERE IdCC = ?"), colunas, {idCC});
}

QString ContaCorrenteDb::entidade(int tipo, qint32 id, const QStringList& colunas)
{
    return linha(QStringLiteral("SELECT * FROM %1 WHERE IdEntidade = ?").arg(tipo == 1 ? QStringLiteral("Cliente") : QStringLiteral("Fornecedor")),
                 colunas, {id});
}

CadaFalha ContaCorrenteDb::falhasCC(std::function<bool()> escrita)
{
    CadaFalha f = falhas([escrita] {
        try {
            // A plain false carries no reason, so it is reported as an engine failure; a DbError
            // keeps its own result.
            return escrita() ? platform::Resultado() : platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("falhou"));
        } catch (const db::DbError& e) { // a write of the fixture that lets a database error reach it
            return e.resultado();
        }
    });
    f.tabelas << QStringLiteral("Fornecedor") << QStringLiteral("LiquidaCC") << QStringLiteral("TipoDocumento") << QStringLiteral("Documento");
    // These hold generated ids and the insertion time, which depend on the run and not on the
    // posting.
    f.ignoradas << QStringLiteral("IdCC") << QStringLiteral("IdMovCC") << QStringLiteral("IdCCLiquidador") << QStringLiteral("IdLetra") << QStringLiteral("IdLiqCC") << QStringLiteral("InsertDate");
    return f;
}

} // namespace kvtest
