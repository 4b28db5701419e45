/*
 * Breaks products, production sheets and production orders down into what they consume, by
 * recursive queries that write what they find into work tables. One walk writes a requirement tree
 * row by row, another totals equipment, people and materials, and three more list modules,
 * accessories and pieces below each row of a source table; a separate check tells whether a new
 * component would close a cycle. The table walks share ramo_, the products on the path being
 * walked, so they cannot run interleaved on one object. The requirement tree notes a cycle and
 * goes on; the summaries stop and refuse.
 */
#include "listings/cls2004ListaCalNec.h"

#include "config/ConfigBase.h"
#include "db/Direitos.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasEstrutura.h"
#include "db/RotinasSQL.h"
#include "db/TipoFalha.h"
#include "listings/ListaScriptComum.h"
#include "platform/Format.h"

#include <cmath>

using namespace listascript;
using DV2004RotinasBase::SQLTexto;

namespace {

QString n(long long v) { return QString::number(v); }
// A floating quantity as the statements write it: its text with "." as the decimal point.
QString qtd(double v) { return DV2004RotinasBase::SQLNumero(platform::CStr(v)); }
QString moeda(Currency c) { return c.toString(); }
Currency leMoeda(const QString& t) { return DV2004RotinasBase::TextoParaMoeda(t); }

} // namespace

QString cls2004ListaCalNec::ciclo(qint32 produto)
{
    return QStringLiteral("Ciclo na ficha técnica: o produto %1 consome-se a si próprio.").arg(produto);
}

// False leaves ramo_ untouched, so sai() is due only after a true. Just the current path is held:
// with 1 made of 2 and 3, and 2 made of 3, product 3 is entered twice, while 1 met below 2 is
// refused.
bool cls2004ListaCalNec::entra(qint32 produto)
{
    if (ramo_.contains(produto)) return false;
    ramo_.append(produto);
    return true;
}

// ---- requirements -------------------------------------------------------------------------

platform::ResultadoDe<QString> cls2004ListaCalNec::ChamadaListador(qint16 iTipo, const QString& codFl, qint32, QString& tabela)
{
    qint16 tipoTabela = 1;
    bool cria = true;
    return CalculoNecessidades(iTipo, 0, codFl, tipoTabela, tabela, cria);
}

// An empty name asks for a generated one, handed back through nome. Sets sTabela and tabela_, and
// the walk's inserts and leaf marks write through tabela_. Exceptions raised in here come back as
// a failed result.
platform::Resultado cls2004ListaCalNec::CriarTabelaNecessidades(QString& nome)
{
    db::Connection& cn = *AdoCn;
    try {
        if (nome.isEmpty()) {
            const platform::ResultadoDe<qint32> seq = config::configBase().NumSeqMapa();
            if (!seq) return seq.resultado();
            // The number must fit 16 bits: 32767 gives Z_NECESSIDADES32767, while 32768 throws and
            // is turned into the table's failure by the catch below.
            if (*seq > 32767 || *seq < -32768) throw platform::VbError::overflow();
            nome = QStringLiteral("Z_NECESSIDADES") + n(*seq);
        }
        // The script's name for it; the program's statements name it where it is made.
        sTabela = nome;
        tabela_ = db::tabelaTrabalho(cn, nome);
        const auto& m = cn.motor();
        const QString inteiro = m.TipoColuna(3), pequeno = m.TipoColuna(4);
        QString sql = QStringLiteral(" CREATE TABLE ") + tabela_ + QStringLiteral(" (  IdNecessidade ") + m.TipoColuna(0);
        // The key's column type may already carry PRIMARY KEY, and a second one would break the
        // statement. The inserts never give IdNecessidade, so the type has to number the rows
        // itself.
        if (!sql.contains(QStringLiteral("PRIMARY KEY"))) sql += QStringLiteral(" PRIMARY KEY ");
        const std::pair<const char*, QString> cols[] = {{"TipoRaiz", pequeno}, {"IdRaiz", inteiro},     {"IdNo", inteiro},
                                                        {"Nivel", pequeno},    {"IdComposto", inteiro}, {"IdCompoe", inteiro},
                                                        {"Item", pequeno},     {"Qt", m.TipoColuna(1)}};
        for (const auto& c : cols) sql += QStringLiteral(", ") + QString::fromLatin1(c.first) + u' ' + c.second + QStringLiteral(" NULL");
        sql += QStringLiteral(", DtNecessidade ") + m.TipoColuna(2, 10) + QStringLiteral(" NULL ") + QStringLiteral(", IdFase ") + inteiro +
               QStringLiteral(" NULL ") + QStringLiteral(", FaseMove ") + inteiro + QStringLiteral(" NULL )");
        cn.Exec(sql);
        return {};
    } catch (const std::exception& e) {
        return db::falhaSob(e, QStringLiteral("Falha ao criar tabela de necessidades !"));
    }
}

qint32 cls2004ListaCalNec::ObterIdRaiz(qint16 tipo, const QString& codigo)
{
    QString sql;
    if (tipo == 0)
        sql = QStringLiteral(" SELECT BFolha.IDFolha AS IDActual") + QStringLiteral(" FROM FolhaProducao AS BFolha") +
              QStringLiteral(" WHERE BFolha.CodFolha = ") + SQLTexto(codigo);
    else if (tipo == 1)
        sql = QStringLiteral(" SELECT BOrdem.IDOrdem AS IDActual") + QStringLiteral(" FROM OrdemProducao AS BOrdem") +
              QStringLiteral(" WHERE BOrdem.CodOrdem = ") + SQLTexto(codigo);
    else
        throw db::DbError(-1, QStringLiteral("Tipo de raiz inválido: %1 (0 folha de produção, 1 ordem de produção).").arg(tipo));
    db::Recordset rs = AdoCn->Query(sql);
    return rs.Eof() ? 0 : inteiro(rs.Text(QStringLiteral("IDActual")));
}

void cls2004ListaCalNec::InserirNecessidade(qint16 tipoRaiz, qint32 idRaiz, qint32 idNo, int nivel, qint32 idComposto, qint32 idCompoe, int item,
                                            double qt, const QDate& data, qint32 idFase, qint32 faseMove)
{
    if (nivel > 32767) throw platform::VbError::overflow();
    AdoCn->Exec(QStringLiteral(" INSERT INTO ") + tabela_ + QStringLiteral("(TipoRaiz,IdRaiz,IdNo,Nivel,IdComposto,IdCompoe,Item,Qt,DtNecessidade,IdFase,FaseMove)") +
                QStringLiteral(" VALUES (") + n(tipoRaiz) + u',' + n(idRaiz) + u',' + n(idNo) + u',' + n(nivel) + u',' + n(idComposto) + u',' +
                n(idCompoe) + u',' + n(item) + u',' + qtd(qt) + u',' + DV2004RotinasBase::SQLData(data) + u',' + n(idFase) + u',' + n(faseMove) +
                u')');
}

// No row id is kept from the insert, so the leaf is found again by its contents, quantity
// included. The arguments must be the ones InserirNecessidade was given, with qt put through the
// same qtd text, or the row is missed. Rows equal in all these columns are marked together.
void cls2004ListaCalNec::marcaFolha(qint16 tipo, qint32 idRaiz, qint32 raiz, int nivel, qint32 pai, qint32 produto, double qt)
{
    AdoCn->Exec(QStringLiteral(" UPDATE ") + tabela_ + QStringLiteral(" SET Item = 1 ") + QStringLiteral(" WHERE TipoRaiz = ") + n(tipo) +
                QStringLiteral(" AND IdRaiz = ") + n(idRaiz) + QStringLiteral(" AND IdNo = ") + n(raiz) + QStringLiteral(" AND Nivel = ") + n(nivel) +
                QStringLiteral(" AND IdComposto = ") + n(pai) + QStringLiteral(" AND IdCompoe = ") + n(produto) + QStringLiteral(" AND Qt = ") +
                qtd(qt) + u' ');
}

// With criaTab false no table is made: mId must then be the root's id and tabela_ must still name
// a table from an earlier call. With criaTab true mId is ignored and found from codigo.
platform::ResultadoDe<QString> cls2004ListaCalNec::CalculoNecessidades(qint16 iTipo, qint32 mId, const QString& codigo, qint16& tipoTabela,
                                                                       QString& nomeTabela, bool& criaTab)
{
    return calcula(iTipo, mId, codigo, tipoTabela, nomeTabela, criaTab, false);
}

// Always makes the table, and leaves sub-orders out: the antigo queries do not read TemSubOrdem.
platform::ResultadoDe<QString> cls2004ListaCalNec::CalculoNecessidadesOLD(qint16 iTipo, qint32 mId, const QString& codigo, qint16& tipoTabela,
                                                                          QString& nomeTabela)
{
    return calcula(iTipo, mId, codigo, tipoTabela, nomeTabela, true, true);
}

// A successful result carries a text: empty when no cycle was met, otherwise the message for the
// last one met, with the tree written all the same. Refused names and roots not found come back as
// results, while an unknown root type leaves as an exception.
platform::ResultadoDe<QString> cls2004ListaCalNec::calcula(qint16 iTipo, qint32 mId, const QString& codigo, qint16 tipoTabela, QString& nomeTabela,
                                                           bool criaTab, bool antigo)
{
    db::Connection& cn = *AdoCn;
    cicloVisto_.clear();
    if (criaTab) {
        if (tipoTabela == 1) {
            if (aparaBrancos(nomeTabela).isEmpty()) return platform::Resultado::recusada(QStringLiteral("Nome Tabela Inválido !"));
            sTabela = nomeTabela;
            tabela_ = db::tabelaTrabalho(cn, nomeTabela);
            DV2004RotinasBase::EliminaTabela(tabela_, cn);
            if (platform::Resultado feita = CriarTabelaNecessidades(nomeTabela); !feita) return feita;
        } else {
            QString gerado;
            if (platform::Resultado feita = CriarTabelaNecessidades(gerado); !feita) return feita;
            nomeTabela = gerado;
        }
        mId = ObterIdRaiz(iTipo, codigo);
        if (mId < 1)
            return platform::Resultado::recusada(iTipo == 0 ? QStringLiteral("Folha de Fabrico não encontrada !") : QStringLiteral("Produto Inexistente !"));
    }
    QString sql;
    // Lines are grouped by product, so one consumed in several phases becomes one root: 2 units in
    // phase 10 and 3 in phase 20 give a quantity of 5 with IdFase 20, the highest. Only lines with
    // Origem 0 count.
    if (iTipo == 1) {
        sql = (antigo ? QStringLiteral(" SELECT MAX(OFI.IdProduto) AS IdProdFinal ")
                      : QStringLiteral(" SELECT MAX(TemSubOrdem)AS TemSubOrdem, MAX(OFI.IdProduto) AS IdProdFinal ")) +
              QStringLiteral(", SUM(OFI.Qt)AS QtProdCompoe ") + QStringLiteral(", MAX(OFI.IdFase) AS IdFase, MAX(OFI.IdFaseIn) AS FaseMove ") +
              (antigo ? QStringLiteral(" FROM (OrdemFase AS OFASE ") + QStringLiteral(" LEFT JOIN OrdemFase_IN AS OFI ON OFASE.IdFase = OFI.IdFase) ")
                      : QStringLiteral(" FROM ((OrdemFase AS OFASE ") + QStringLiteral(" LEFT JOIN Ordemproducao AS OP ON OFASE.IdOrdem = OP.IdOrdem) ") +
                            QStringLiteral(" LEFT JOIN OrdemFase_IN AS OFI ON OFASE.IdFase = OFI.IdFase) ")) +
              QStringLiteral(" LEFT JOIN Produto AS P ON OFI.IdProduto = P.IdProduto ") + QStringLiteral(" WHERE OFI.Origem = 0 ") +
              QStringLiteral(" AND OFASE.IdOrdem = ") + n(mId) + QStringLiteral(" GROUP BY P.IdProduto ");
    } else if (iTipo == 0) {
        sql = (antigo ? QStringLiteral(" SELECT MAX(FFI.IdProduto) AS IdProdFinal ")
                      : QStringLiteral(" SELECT 0 AS TemSubOrdem, MAX(FFI.IdProduto) AS IdProdFinal ")) +
              QStringLiteral(", SUM(FFI.Qt)AS QtProdCompoe ") + QStringLiteral(", MAX(FFI.IdFase) AS IDFASE, MAX(FFI.IdFaseIn) AS FaseMove") +
              (antigo ? QStringLiteral(" FROM (FolhaFase AS FF ") + QStringLiteral(" LEFT JOIN FolhaFase_IN AS FFI ON FF.IdFase = FFI.IdFase) ")
                      : QStringLiteral(" FROM FolhaFase AS FF ") + QStringLiteral(" LEFT JOIN FolhaFase_IN AS FFI ON FF.IdFase = FFI.IdFase ")) +
              QStringLiteral(" LEFT JOIN Produto AS P ON FFI.IdProduto = P.IdProduto ") + QStringLiteral(" WHERE FFI.Origem = 0 ") +
              QStringLiteral(" AND FF.IdFolha = ") + n(mId) + QStringLiteral(" GROUP BY FFI.IdProduto ");
    } else {
        throw db::DbError(-1, QStringLiteral("Tipo de raiz inválido: %1 (0 folha de produção, 1 ordem de produção).").arg(iTipo));
    }
    db::Recordset raiz = cn.Query(sql);
    if (raiz.Eof()) return QString();
    const QDate dia = hoje();
    if (!antigo && inteiro(raiz.Text(QStringLiteral("TemSubOrdem"))) == 1) {
        db::Recordset sub = cn.Query(QStringLiteral(" SELECT IdOrdem FROM OrdemProducao ") + QStringLiteral(" WHERE IdOrdemRef = ") + n(mId) +
                                     QStringLiteral(" AND IdOrdem <> ") + n(mId));
        // A sub-order's input lines hold its own total quantities, as the root order's do.
        const double factor = 1.0;
        for (; !sub.Eof(); sub.MoveNext()) {
            const qint32 idSub = inteiro(sub.Text(QStringLiteral("IdOrdem")));
            // A sub-order gets a head row with node and product 0, told apart by its IdRaiz; the
            // walk starts from that row, with the quantities of the sub-order's own lines
            // multiplied by 1.
            InserirNecessidade(iTipo, idSub, 0, 0, 0, 0, 0, factor, QDate(), 0, 0);
            ExplodirNo(0, 0, 0, 0, iTipo, idSub, factor, true);
        }
    }
    for (; !raiz.Eof(); raiz.MoveNext()) {
        const qint32 p = inteiro(raiz.Text(QStringLiteral("IdProdFinal")));
        const double q = leMoeda(raiz.Text(QStringLiteral("QtProdCompoe"))).toDouble();
        InserirNecessidade(iTipo, mId, p, 0, p, p, 0, q, dia, inteiro(raiz.Text(QStringLiteral("IdFase"))), inteiro(raiz.Text(QStringLiteral("FaseMove"))));
        // The root goes onto the path before the walk, so a component equal to it is seen as a
        // cycle at the first level. No sai() follows: the next root clears the list.
        ramo_.clear();
        ramo_.append(p);
        ExplodirNo(p, p, p, 0, iTipo, mId, q, false);
    }
    return cicloVisto_;
}

// Expects this node's row to be already inserted, then inserts a row for each line it consumes and
// goes down into those that are produced. Quantities multiply along the path: a root of 2 with a
// line of 3, whose own sheet has a line of 0.5, gives 2, 6 and 3.
void cls2004ListaCalNec::ExplodirNo(qint32 raiz, qint32 produto, qint32 pai, int nivel, qint16 tipo, qint32 idRaiz, double qt, bool ordem)
{
    db::Connection& cn = *AdoCn;
    QString sql = QStringLiteral(" SELECT FFI.IdProduto AS IdProdCompoe, FFI.IdProduto AS IdProdFinal, FFI.Qt AS QtProdCompoe ") +
                  QStringLiteral(", FFI.IdFase, FFI.IdFaseIn AS FaseMove ");
    // With ordem the lines are the order's own, selected by idRaiz; otherwise they come from the
    // sheet the product names in IdFolhaRef. The recursion below passes false, so an order's lines
    // are read only at its head.
    if (ordem)
        sql += QStringLiteral(" FROM OrdemFase_IN AS FFI") + QStringLiteral(" LEFT JOIN Produto AS P ON FFI.IdProduto = P.IdProduto ") +
               QStringLiteral(" WHERE Origem = 0 ") + QStringLiteral(" AND IdFase IN (SELECT IdFase FROM OrdemFase ") + QStringLiteral(" WHERE IdOrdem = ") +
               n(idRaiz) + u')';
    else
        sql += QStringLiteral(" FROM FolhaFase_IN AS FFI") + QStringLiteral(" LEFT JOIN Produto AS P ON FFI.IdProduto = P.IdProduto ") +
               QStringLiteral(" WHERE Origem = 0 ") + QStringLiteral(" AND IdFase IN (SELECT IdFase FROM FolhaFase ") +
               QStringLiteral(" WHERE IdFolha IN ( SELECT IdFolhaRef FROM Produto ") + QStringLiteral(" WHERE IdProduto = ") + n(produto) +
               QStringLiteral("))");
    db::Recordset rs = cn.Query(sql);
    const int abaixo = nivel + 1;
    if (abaixo > 32767) throw platform::VbError::overflow();
    if (rs.Eof()) {
        marcaFolha(tipo, idRaiz, raiz, nivel, pai, produto, qt);
        return;
    }
    const QDate dia = hoje();
    for (; !rs.Eof(); rs.MoveNext()) {
        const qint32 c = inteiro(rs.Text(QStringLiteral("IdProdCompoe")));
        const double q = leMoeda(rs.Text(QStringLiteral("QtProdCompoe"))).toDouble() * qt;
        // Sets the column to itself: no value changes, and the count of rows reached tells whether
        // any sheet lists the product as an output.
        const bool produzido = cn.Exec(QStringLiteral(" UPDATE FolhaSaidas_FINAIS ") + QStringLiteral(" SET IdProduto = IdProduto WHERE IdProduto = ") + n(c)) > 0;
        InserirNecessidade(tipo, idRaiz, raiz, abaixo, produto, c, 0, q, dia, inteiro(rs.Text(QStringLiteral("IdFase"))),
                           inteiro(rs.Text(QStringLiteral("FaseMove"))));
        // entra runs only for produced items, so ramo_ grows just when the walk goes down and the
        // sai() below matches it.
        const bool desce = produzido && entra(c);
        if (produzido && !desce) cicloVisto_ = ciclo(c);
        if (desce) {
            ExplodirNo(raiz, c, produto, abaixo, tipo, idRaiz, q, false);
            sai();
        } else {
            // Bought material, or a product already on this branch (a cycle): not broken down.
            marcaFolha(tipo, idRaiz, raiz, abaixo, produto, c, q);
        }
    }
}

// True when idCompoe can become a component of idComposto without closing a cycle. The candidate
// pair is stored at level 0 in a work table made for this check, and the walk down from idCompoe
// must not meet idComposto. A product offered as its own component gives false without a walk.
bool cls2004ListaCalNec::ValidaComposicao(qint32 idComposto, qint32 idCompoe)
{
    db::Connection& cn = *AdoCn;
    const platform::ResultadoDe<qint32> seq = config::configBase().NumSeqMapa();
    // Failures already leave here as exceptions.
    if (!seq) throw db::DbError(-1, seq.resultado().paraRegisto());
    const QString tabela = db::tabelaTrabalho(cn, QStringLiteral("TMP") + n(*seq));
    const auto& m = cn.motor();
    cn.Exec(QStringLiteral("CREATE TABLE ") + tabela + QStringLiteral(" ( IdProduto ") + m.TipoColuna(3) + QStringLiteral(" , IdCompoe ") + m.TipoColuna(3) +
            QStringLiteral(" , Nivel ") + m.TipoColuna(4) + QStringLiteral(" ) "));
    bool r = false;
    try {
        if (idComposto != idCompoe &&
            cn.Exec(QStringLiteral(" INSERT INTO ") + tabela + QStringLiteral("(IdProduto,IdCompoe,Nivel) VALUES (") + n(idComposto) + QStringLiteral(" , ") +
                    n(idCompoe) + QStringLiteral(", 0 )")) > 0) {
            QSet<qint32> vistos;
            r = PercorrerComposicao(tabela, idCompoe, vistos);
        }
    } catch (...) {
        cn.ExecuteTolerant(QStringLiteral("DROP TABLE ") + tabela);
        throw;
    }
    cn.ExecuteTolerant(QStringLiteral("DROP TABLE ") + tabela);
    return r;
}

// Walks depth first and gives false as soon as the composite turns up. With candidate composite 1
// and component 2, where 2 is made of 3 and 3 of 1, the walk goes 2, 3, then meets 1 and refuses
// the pair. vistos is shared by the whole walk, so a component reached by two ways is expanded
// once.
bool cls2004ListaCalNec::PercorrerComposicao(const QString& tabela, qint32 produto, QSet<qint32>& vistos)
{
    // Compositions are kept in ProdutoComposto as (IdProduto: the composite, IdProdutoCompoe: a
    // component). A product is walked once, so a cycle elsewhere in the data cannot loop.
    if (vistos.contains(produto)) return true;
    vistos.insert(produto);
    db::Connection& cn = *AdoCn;
    db::Recordset rs = cn.Query(QStringLiteral(" SELECT RELCOMP.IdProdutoCompoe AS IdProdCompoe, RELCOMP.IdProduto AS IdProdFinal") +
                                QStringLiteral(" FROM ProdutoComposto AS RELCOMP") + QStringLiteral(" WHERE RELCOMP.IdProduto = ") + n(produto) +
                                QStringLiteral(" ORDER BY RELCOMP.IdProduto, RELCOMP.IdProdutoCompoe"));
    bool r = true;
    for (; r && !rs.Eof(); rs.MoveNext()) {
        const qint32 a = inteiro(rs.Text(QStringLiteral("IdProdCompoe")));
        const qint32 b = inteiro(rs.Text(QStringLiteral("IdProdFinal")));
        // Pairs met on the way are stored at level 1, which keeps them out of the test below: only
        // the candidate's composite has a level under 1.
        if (cn.Exec(QStringLiteral(" INSERT INTO ") + tabela + QStringLiteral("(IdProduto,IdCompoe,Nivel) VALUES ( ") + n(b) + QStringLiteral(", ") + n(a) +
                    QStringLiteral(", 1)")) <= 0)
            continue;
        // A cycle: the component met is the composite of the candidate pair (level 0).
        const bool ciclo = cn.Existe(QStringLiteral("SELECT IdProduto FROM ") + tabela + QStringLiteral(" WHERE Nivel < 1 AND IdProduto = ") + n(a));
        r = ciclo ? false : PercorrerComposicao(tabela, a, vistos);
    }
    return r;
}

// ---- summaries ----------------------------------------------------------------------------

platform::Resultado cls2004ListaCalNec::CriarResumoNecessidades(const QString& refProduto, Currency quantidade, QString& tabela)
{
    db::Connection& cn = *AdoCn;
    resumo_ = db::tabelaTrabalho(cn, tabela);
    try {
        DV2004RotinasBase::EliminaTabela(resumo_, cn);
        // Tipo tells apart the ids the table mixes: 0 for products, 1 for equipment, 2 for people.
        // The table is made anew, so the totals start from nothing.
        cn.Exec(cn.motor().TraduzScript(QStringLiteral("CREATE TABLE ") + resumo_ + QStringLiteral(" ( IDPROD INT, QTNEC MONEY, Tipo SmallInt) ")));
        db::Recordset rs = cn.Query(QStringLiteral("SELECT Idproduto FROM Produto WHERE RefProduto = ") + SQLTexto(refProduto));
        const qint32 id = rs.Eof() ? 0 : inteiro(rs.Text(0));
        // calcula leaves its last root on the path, and meeting that product here would be taken
        // for a cycle.
        ramo_.clear();
        return ExplodirRecursos(id, Currency::fromLongLong(1), quantidade);
    } catch (const std::exception& e) {
        return db::falhaSob(e, QStringLiteral("FALHA AO PROCESSAR NECESSIDADES"));
    }
}

// Finds the sheet that makes a product and the factor that turns units of it into runs of that
// sheet. False when the product does not exist or no sheet lists it as an output; ref is filled
// even then, for the refusal's text.
bool cls2004ListaCalNec::LerFichaTecnica(qint32 idProduto, QString& ref, QString& desc, QString& codFolha, Currency& factor)
{
    db::Connection& cn = *AdoCn;
    codFolha.clear();
    ref = QStringLiteral("ID=") + n(idProduto);
    desc = QStringLiteral("Produto N/Existe");
    db::Recordset p = cn.Query(QStringLiteral("SELECT RefProduto, DescProduto, IdFolhaRef ") + QStringLiteral(" FROM Produto ") +
                               QStringLiteral("WHERE Idproduto = ") + n(idProduto));
    if (p.Eof()) return false;
    ref = aparaBrancos(p.Text(QStringLiteral("RefProduto")));
    desc = aparaBrancos(p.Text(QStringLiteral("DescProduto")));
    const qint32 s = inteiro(p.Text(QStringLiteral("IdFolhaRef")));
    const QString base = QStringLiteral("SELECT FF.QT, FP.CodFolha ") + QStringLiteral(" FROM FolhaSaidas_Finais AS FF ") +
                         QStringLiteral(" INNER JOIN FolhaProducao AS FP ON FF.IdFolha = FP.IdFolha ");
    QString sql = base + QStringLiteral(" WHERE IdProduto = ") + n(idProduto);
    // The product's reference sheet is preferred, but only if it lists the product among its
    // outputs; the update of the column to itself is there for its row count. Otherwise the search
    // by product alone stands and its first row is used.
    if (s > 0 && cn.Exec(QStringLiteral("UPDATE FolhaSaidas_Finais SET Idproduto = Idproduto ") + QStringLiteral(" WHERE IdFolha = ") + n(s) +
                         QStringLiteral(" AND IdProduto = ") + n(idProduto)) > 0)
        sql = base + QStringLiteral(" WHERE FF.IdFolha = ") + n(s) + QStringLiteral(" AND IdProduto = ") + n(idProduto);
    db::Recordset f = cn.Query(sql);
    if (f.Eof()) return false;
    codFolha = aparaBrancos(f.Text(QStringLiteral("CodFolha")));
    Currency y = leMoeda(f.Text(0));
    if (y <= Currency()) y = Currency::fromLongLong(1);
    // The share of a run that one unit takes, to four decimals: an output of 8 gives 1250 / 10000
    // = 0.125, an output of 3 gives 0.3333. A zero or negative output was replaced by 1 above, so
    // the division is defined.
    factor = Currency::fromDouble(std::nearbyint(10000.0 / y.toDouble()) / 10000.0);
    return true;
}

// Adds one product's resources to the summary, then goes down into its produced materials. a is
// the quantity per run of the parent and b the parent's runs. A product without a sheet anywhere
// below refuses the whole breakdown, and nothing here takes back the rows already added.
platform::Resultado cls2004ListaCalNec::ExplodirRecursos(qint32 idProduto, Currency a, Currency b)
{
    QString ref, desc, folha;
    Currency factor;
    if (!LerFichaTecnica(idProduto, ref, desc, folha, factor))
        return platform::Resultado::recusada(QStringLiteral("(PN):O Produto [") + ref + QStringLiteral("] não tem ficha técnica "));
    if (!entra(idProduto)) return platform::Resultado::recusada(ciclo(idProduto));
    db::Connection& cn = *AdoCn;
    platform::Resultado r;
    try {
        // g is the units needed and m the runs of this sheet that yield them: 2 per run over 10
        // parent runs, from a sheet that yields 4, gives g = 20, factor 0.25 and m = 5.
        const Currency g = a * b;
        const Currency m = g * factor;
        const QString lit = SQLTexto(folha);
        const QString fases = QStringLiteral(" FROM FolhaProducao AS F ") + QStringLiteral(" INNER JOIN FolhaFase AS FA ON F.IdFolha = FA.IdFolha  ");
        db::Recordset eq = cn.Query(QStringLiteral("SELECT Tempo, Arranque, IdEquip ") + fases +
                                    QStringLiteral(" INNER JOIN FolhaFase_EQUIP AS FF ON FA.IdFase = FF.IdFase ") + QStringLiteral(" WHERE F.CodFolha = ") + lit +
                                    QStringLiteral(" ORDER BY FA.NumFase, FF.NumLinha "));
        // Tempo grows with the runs while Arranque is added once per visit: 3 and 1 over 5 runs
        // give 16.
        for (; r && !eq.Eof(); eq.MoveNext())
            r = RegistarNecessidade(inteiro(eq.Text(QStringLiteral("IdEquip"))),
                                    leMoeda(eq.Text(QStringLiteral("Tempo"))) * m + leMoeda(eq.Text(QStringLiteral("Arranque"))), 1);
        db::Recordset pe = cn.Query(QStringLiteral("SELECT Tempo, Quantidade, IdPessoa ") + fases +
                                    QStringLiteral(" INNER JOIN FolhaFase_PESSOA AS FF ON FA.IdFase = FF.IdFase ") + QStringLiteral(" WHERE F.CodFolha = ") + lit +
                                    QStringLiteral(" ORDER BY FA.NumFase, FF.NumLinha "));
        for (; r && !pe.Eof(); pe.MoveNext())
            r = RegistarNecessidade(inteiro(pe.Text(QStringLiteral("IdPessoa"))),
                                    (leMoeda(pe.Text(QStringLiteral("Tempo"))) * leMoeda(pe.Text(QStringLiteral("Quantidade")))) * m, 2);
        db::Recordset mat = cn.Query(QStringLiteral("SELECT P.RefProduto, P.IdProduto, P.DescProduto, ") + QStringLiteral("P.TipoProdProduto, FF.Qt ") +
                                     QStringLiteral(" FROM (( FolhaProducao AS F ") + QStringLiteral(" INNER JOIN FolhaFase AS FA ON F.IdFolha = FA.IdFolha ) ") +
                                     QStringLiteral(" INNER JOIN FolhaFase_IN AS FF ON FA.IdFase = FF.IdFase ) ") +
                                     QStringLiteral(" INNER JOIN Produto AS P ON FF.IdProduto = P.IdProduto ") + QStringLiteral(" WHERE F.CodFolha = ") + lit +
                                     QStringLiteral("  AND FF.Origem = 0 ") + QStringLiteral(" ORDER BY FA.NumFase, FF.NumLinha "));
        if (!r) {
        } else if (mat.Eof()) {
            r = RegistarNecessidade(idProduto, Currency(), 0);
        } else {
            r = RegistarNecessidade(idProduto, g, 0);
            for (; r && !mat.Eof(); mat.MoveNext()) {
                const Currency qt = leMoeda(mat.Text(QStringLiteral("Qt")));
                const qint32 id = inteiro(mat.Text(QStringLiteral("IdProduto")));
                // A non-zero type is broken down by its own sheet, with qt per run and m runs, and
                // gets its row in that call; the others end here as materials with qt * m.
                if (inteiro(mat.Text(QStringLiteral("TipoProdProduto"))) != 0) r = ExplodirRecursos(id, qt, m);
                else r = RegistarNecessidade(id, qt * m, 0);
            }
        }
    } catch (const std::exception& e) {
        // Exceptions become a result so that the sai() below runs on every way out once entra has
        // succeeded.
        r = db::falhaDe(e, QStringLiteral("(PN)/SYS="));
    }
    sai();
    return r;
}

// Adds to the row of this id and Tipo, or makes it when the update reached none: 4 and then 6 for
// one material leave a single row of 10, while equipment with the same id keeps its own.
platform::Resultado cls2004ListaCalNec::RegistarNecessidade(qint32 id, Currency valor, int tipo)
{
    db::Connection& cn = *AdoCn;
    try {
        if (cn.Exec(QStringLiteral("UPDATE ") + resumo_ + QStringLiteral(" SET QtNec = QtNec + ") + moeda(valor) + QStringLiteral(" WHERE Idprod = ") + n(id) +
                    QStringLiteral(" AND Tipo = ") + n(tipo)) > 0)
            return {};
        cn.Exec(QStringLiteral("INSERT INTO ") + resumo_ + QStringLiteral(" ( IdProd, QtNec, Tipo ) ") + QStringLiteral(" VALUES ( ") + n(id) +
                QStringLiteral(", ") + moeda(valor) + QStringLiteral(", ") + n(tipo) + QStringLiteral(" )"));
        return {};
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("(CN)/SYS="));
    }
}

namespace {
// Goes from a product through its reference sheet and phases to the input lines. The inner joins
// give no rows for a product without a reference sheet, which ends that branch of a tree walk. The
// conditions added to it rely on the aliases P and FI.
const QString deFolha = QStringLiteral(" FROM Produto AS P ") + QStringLiteral(" INNER JOIN FolhaProducao AS FP ON P.IdFolhaRef = FP.IdFolha ") +
                        QStringLiteral(" INNER JOIN FolhaFase AS FF ON FP.IdFolha = FF.IdFolha ") +
                        QStringLiteral(" INNER JOIN FolhaFase_IN AS FI ON FF.IdFase = FI.IdFase ");

// The tree summaries: a failing statement stops the walk, told by its text.
template <typename F>
platform::Resultado comErro(const QString& ultimo, F f)
{
    // ultimo is bound to the caller's sql variable, which the walks reassign before each
    // statement, so the failure carries the statement that was under way. They also count on no
    // std::exception leaving here, as they call sai() afterwards.
    try {
        return f();
    } catch (const std::exception& e) {
        return db::falhaSob(e, ultimo + QStringLiteral("\r\n"));
    }
}
} // namespace

// Each source row is the root of a walk of its own. The destination table must already exist: it
// is only inserted into here.
platform::Resultado cls2004ListaCalNec::CriarResumoModulos(QString& origem, QString& destino)
{
    QString sql = QStringLiteral("SELECT RefID, ProdID, QT ") + QStringLiteral(" FROM ") + origem;
    return comErro(sql, [&] {
        db::Recordset rs = AdoCn->Query(sql);
        platform::Resultado r;
        for (; r && !rs.Eof(); rs.MoveNext()) {
            ramo_.clear();
            const qint32 ref = inteiro(rs.Text(QStringLiteral("RefID"))), prod = inteiro(rs.Text(QStringLiteral("ProdID")));
            r = ExplodirModulos(destino, ref, prod, prod, leMoeda(rs.Text(QStringLiteral("QT"))), 0);
        }
        return r;
    });
}

// Writes the product's own row first, the root's included at level 0, then goes down its lines of
// type 4. nivel is passed by value, so it is the true depth and siblings share it. The Qt written
// is the line's own, not multiplied by the quantities above it.
platform::Resultado cls2004ListaCalNec::ExplodirModulos(const QString& destino, qint32 refId, qint32 prodId, qint32 produto, Currency qt, int nivel)
{
    QString sql;
    if (!entra(produto)) return platform::Resultado::recusada(ciclo(produto));
    const platform::Resultado r = comErro(sql, [&] {
        sql = QStringLiteral("INSERT INTO ") + destino + QStringLiteral(" (Nivel, RefID, ProdID, FilhoID, Qt ) ") + QStringLiteral(" VALUES ( ") + n(nivel) +
              QStringLiteral(", ") + n(refId) + QStringLiteral(", ") + n(prodId) + QStringLiteral(", ") + n(produto) + QStringLiteral(", ") + moeda(qt) +
              QStringLiteral(" ) ");
        AdoCn->Exec(sql);
        sql = QStringLiteral("SELECT FI.TipoFaseIN, FI.IdProduto, FI.QT") + deFolha + QStringLiteral(" WHERE P.IdProduto = ") + n(produto) +
              QStringLiteral(" AND FI.TabFaseIN = 0 AND FI.TipoFaseIN IN ( 4 ) ");
        db::Recordset rs = AdoCn->Query(sql);
        platform::Resultado ok;
        for (; ok && !rs.Eof(); rs.MoveNext())
            ok = ExplodirModulos(destino, refId, prodId, inteiro(rs.Text(QStringLiteral("IdProduto"))), leMoeda(rs.Text(QStringLiteral("QT"))), nivel + 1);
        return ok;
    });
    sai();
    return r;
}

platform::Resultado cls2004ListaCalNec::CriarResumoAcessorios(QString& origem, QString& destino)
{
    QString sql = QStringLiteral("SELECT RefID, ProdID, QT FROM ") + origem;
    return comErro(sql, [&] {
        db::Recordset rs = AdoCn->Query(sql);
        platform::Resultado r;
        for (; r && !rs.Eof(); rs.MoveNext()) {
            // Passed by reference and counted up through the whole walk, so it has to start anew
            // for each source row.
            int nivel = 0;
            ramo_.clear();
            r = ExplodirAcessorios(destino, inteiro(rs.Text(QStringLiteral("RefID"))), inteiro(rs.Text(QStringLiteral("ProdID"))),
                                   leMoeda(rs.Text(QStringLiteral("QT"))), nivel);
        }
        return r;
    });
}

// Writes the lines of type 3 and only passes through those of type 4, multiplying quantities on
// the way. nivel rises by one for each product that has such lines and never falls, so it numbers
// products in the order walked, not by depth: a root with two modules that each hold accessories
// gives 1, 2 and 3.
platform::Resultado cls2004ListaCalNec::ExplodirAcessorios(const QString& destino, qint32 refId, qint32 produto, Currency qt, int& nivel)
{
    QString sql;
    if (!entra(produto)) return platform::Resultado::recusada(ciclo(produto));
    const platform::Resultado r = comErro(sql, [&] {
        // Type 3 has to come before type 4: going down a module raises the shared nivel, and
        // accessories written after it would no longer carry this product's number.
        sql = QStringLiteral("SELECT FI.TipoFaseIN, FI.IdProduto, FI.QT") + deFolha + QStringLiteral(" WHERE P.IdProduto = ") + n(produto) +
              QStringLiteral(" AND FI.TabFaseIN = 0 AND FI.TipoFaseIN IN ( 3, 4 ) ") + QStringLiteral(" ORDER BY FI.TipoFaseIN ");
        db::Recordset rs = AdoCn->Query(sql);
        if (!rs.Eof()) ++nivel;
        platform::Resultado ok;
        for (; ok && !rs.Eof(); rs.MoveNext()) {
            const Currency q = leMoeda(rs.Text(QStringLiteral("QT"))) * qt;
            const qint32 id = inteiro(rs.Text(QStringLiteral("IdProduto")));
            const int tipo = inteiro(rs.Text(QStringLiteral("TipoFaseIN")));
            if (tipo == 3) {
                sql = QStringLiteral("INSERT INTO ") + destino + QStringLiteral(" (Nivel, IdTopo, IdPai, IdProd, Qt ) ") + QStringLiteral(" VALUES ( ") + n(nivel) +
                      QStringLiteral(", ") + n(refId) + QStringLiteral(", ") + n(produto) + QStringLiteral(", ") + n(id) + QStringLiteral(", ") + moeda(q) +
                      QStringLiteral(" ) ");
                AdoCn->Exec(sql);
            } else if (tipo == 4) {
                ok = ExplodirAcessorios(destino, refId, id, q, nivel);
            }
        }
        return ok;
    });
    sai();
    return r;
}

platform::Resultado cls2004ListaCalNec::CriarResumoPecas(QString& origem, QString& destino)
{
    QString sql = QStringLiteral("SELECT RefID, ProdID, QT FROM ") + origem;
    return comErro(sql, [&] {
        db::Recordset rs = AdoCn->Query(sql);
        platform::Resultado r;
        for (; r && !rs.Eof(); rs.MoveNext()) {
            int nivel = 0;
            ramo_.clear();
            r = ExplodirPecas(destino, inteiro(rs.Text(QStringLiteral("RefID"))), inteiro(rs.Text(QStringLiteral("ProdID"))), leMoeda(rs.Text(QStringLiteral("QT"))),
                              nivel);
        }
        return r;
    });
}

// Treats each line of type 0 as a piece that may have pieces of its own: one statement writes all
// such lines of the product, then a second reads them again to go down. A piece with none writes
// nothing and ends the branch.
platform::Resultado cls2004ListaCalNec::ExplodirPecas(const QString& destino, qint32 refId, qint32 produto, Currency qt, int& nivel)
{
    QString sql;
    if (!entra(produto)) return platform::Resultado::recusada(ciclo(produto));
    // Rises for every product walked, pieces without lines included, so the numbers written can
    // have gaps.
    ++nivel;
    const platform::Resultado r = comErro(sql, [&] {
        const QString onde = QStringLiteral(" WHERE P.IdProduto = ") + n(produto) + QStringLiteral(" AND FI.TabFaseIN = 0 AND FI.TipoFaseIN IN ( 0 ) ");
        // The rows point at the input line by IdFaseIN and hold the parent's quantity, not the
        // line's: with qt 2 and a line of 3, QtPai is 2 here and the walk goes on with 6.
        sql = QStringLiteral("INSERT INTO ") + destino + QStringLiteral(" ( IdFaseIN, IdTopo, Idpai, Nivel, QtPai )  ") + QStringLiteral(" SELECT FI.IdFaseIN, ") +
              n(refId) + QStringLiteral(" AS IdTopo, ") + n(produto) + QStringLiteral(" AS IdPai, ") + n(nivel) + QStringLiteral(" AS iNivel, ") + moeda(qt) +
              QStringLiteral(" AS QT ") + deFolha + onde + QStringLiteral("  ");
        AdoCn->Exec(sql);
        sql = QStringLiteral("SELECT FI.TipoFaseIN, FI.IdProduto, FI.QT") + deFolha + onde + QStringLiteral(" ORDER BY FI.TipoFaseIN ");
        db::Recordset rs = AdoCn->Query(sql);
        platform::Resultado ok;
        for (; ok && !rs.Eof(); rs.MoveNext())
            ok = ExplodirPecas(destino, refId, inteiro(rs.Text(QStringLiteral("IdProduto"))), leMoeda(rs.Text(QStringLiteral("QT"))) * qt, nivel);
        return ok;
    });
    // Reached after a failing statement too, since comErro gives it back as a result; a product
    // left on the path would look like a cycle when met again in another branch.
    sai();
    return r;
}
